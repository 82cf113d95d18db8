// Facade operations awaited through PendingCall in a routine, against the operator server: a list, a call
// without a value, one with several and a failure, each with what its callbacks would have given.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/client/pending_call.h"
#include "game_server_fixture.h"
#include "platform/core/lifetime.h"

namespace narravel::test {
namespace {

using api::Failure;
using api::GameServer;
using api::PendingCall;
using platform::Result;
using platform::Routine;

class PendingCallTest : public GameServerFixture {
protected:
    platform::Lifetime lifetime;
};

TEST_F(PendingCallTest, ALanguageThenALoginAwaitedOneAfterTheOther) {
    auto& gs = Server();
    std::vector<std::string> titles;
    std::optional<Failure> unknown;
    std::optional<api::UserStatus> loggedIn;
    bool ended = false;
    auto body = [&]() -> Routine {
        const Result<std::vector<std::string>, Failure> list =
            co_await PendingCall(gs, &GameServer::DownloadLanguageList);
        if (list) titles = list.Value();
        const Result<void, Failure> klingon =
            co_await PendingCall(gs, &GameServer::SetLanguage, std::string("Klingon"));
        if (!klingon) unknown = klingon.Error();
        const Result<void, Failure> english =
            co_await PendingCall(gs, &GameServer::SetLanguage, std::string("English"));
        EXPECT_TRUE(english);
        auto login = co_await PendingCall(gs, &GameServer::Login, std::string("player-1"), std::string(kGsPackage),
                                          std::optional<std::string>());
        if (login) {
            const auto& [loginDrama, loginConstants, loginBonus, loginStatus] = login.Value();
            EXPECT_TRUE(loginDrama);
            loggedIn = loginStatus;
        }
        ended = true;
    };
    lifetime.Start(body());
    ASSERT_TRUE(Pump([&] { return ended; }));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "English"), titles.end());
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->message, "Language not found: Klingon") << "the failure callback's text, as it was";
    ASSERT_TRUE(loggedIn);
    EXPECT_FALSE(loggedIn->identifier.empty());
}

TEST_F(PendingCallTest, AnOperationThatAnswersAtOnceLeavesItCompleteBeforeAnyAwait) {
    auto& gs = Server();
    // No call is sent for a login before a language: the failure comes inside the call.
    auto login = PendingCall(gs, &GameServer::Login, std::string("player-1"), std::string(kGsPackage),
                             std::optional<std::string>());
    ASSERT_TRUE(login.IsDone());
    EXPECT_EQ(login.Get().Error().message, "Language not set before login");
    EXPECT_TRUE(op.Calls().empty());
}

} // namespace
} // namespace narravel::test
