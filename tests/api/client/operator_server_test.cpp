// The API client against the operator stand-in: login, user state and language through real calls, and the
// stand-in's faults as the client must see them.
#include "operator_server.h"

#include <fstream>

#include <gtest/gtest.h>

#include "api/client/api_client.h"
#include "api/client/routine_host.h"
#include "platform/net/http_client.h"
#include "support/client_routines.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using api::ApiClient;

constexpr const char* kSecret = "operator-secret-setting";
constexpr const char* kUser = "0123456789abcdef0123456789abcdef";
constexpr const char* kPass = "fedcba9876543210fedcba9876543210";

// set runs after remaining is stored, and the fields it leaves alone keep their harmless defaults.
OperatorFault Fault(int remaining, const std::function<void(OperatorFault&)>& set) {
    OperatorFault f;
    f.remaining = remaining;
    set(f);
    return f;
}

class OperatorServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The HTTP client is shared by the whole process, so the certificate authority is set
        // before each test's first request.
        platform::HttpClient::Shared().SetCaFile(OperatorServer::CaFile());
        api::TransportLimits limits;
        // Must stay below the one second that noAnswer sleeps, or that fault would end in a normal
        // reply.
        limits.totalTimeoutMs = 500;
        client = std::make_unique<ApiClient>("com.example.story", op.ApiUrl(), op.TokenUrl(), "2", kSecret, kUser,
                                             kPass, "1.0.0", nullptr, ApiClient::AppType::Type0, limits);
    }
    void TearDown() override { op.Stop(); }

    bool Pump(const std::function<bool()>& done) { return PumpClientRoutines(done); }
    // Runs GetUserState and gives the failure message, or "" on a result.
    std::string UserState(api::UserStateResult* result = nullptr) {
        bool done = false;
        std::string failure;
        // The callbacks write to locals of this function, so they have to run before it returns;
        // that is what the Pump below waits for.
        client->GetUserState(
            [&](api::UserStateResult r) {
                done = true;
                if (result) *result = std::move(r);
            },
            [&](std::string m) {
                done = true;
                failure = std::move(m);
            });
        // A wait that gives up returns "" just like a result; this expectation is what tells them
        // apart.
        EXPECT_TRUE(Pump([&] { return done; }));
        return failure;
    }

    // The order matters: log exists before the other two, and client is destroyed before the
    // server it talks to.
    LogCapture log;
    OperatorServer op{kSecret};
    std::unique_ptr<ApiClient> client;
};

TEST_F(OperatorServerTest, LoginAndStateCallsCarryTheUsersState) {
    bool done = false;
    std::optional<api::LoginResponse> login;
    client->Login(
        "acct", "com.example.story", std::nullopt, "1", std::string("dev"), std::string("DE"),
        [&](api::LoginResponse r) {
            done = true;
            login = std::move(r);
        },
        [&](std::string) { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
    // The failure callback also sets done but leaves login empty, so a refused login fails here at
    // once and not through a long wait.
    ASSERT_TRUE(login && login->userState);
    // 5 is the ticket count every new OperatorUser starts with.
    EXPECT_EQ(login->userState->ticket, 5);
    EXPECT_EQ(login->userState->identifier, op.User(kUser).identifier);
    bool set = false;
    // 3 differs from the starting language 1, so finding it on the server proves that the call
    // arrived and was decoded.
    client->SetLanguage(
        3, [&](api::LanguageResponse) { set = true; }, [&](std::string) { set = true; });
    ASSERT_TRUE(Pump([&] { return set; }));
    EXPECT_EQ(op.User(kUser).lang, 3);
    auto calls = op.Calls();
    // Token requests are not logged as calls, so only the two API calls appear.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].endpoint, "LoginEndpoint");
    EXPECT_EQ(calls[1].endpoint, "LanguageEndpoint");
    EXPECT_EQ(calls[1].user, kUser);
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find(kSecret), std::string::npos);
        EXPECT_EQ(e.message.find(kPass), std::string::npos);
        EXPECT_EQ(e.message.find("op-token-"), std::string::npos);
    }
}

TEST_F(OperatorServerTest, FaultsReachTheCallerAsTheirKind) {
    // The counts fit the transport's three tries. Two 500s leave the third try to succeed, and
    // three silent answers use up all tries. The spoiled replies and odd statuses are set for one
    // call, so a retry would succeed and hide the failure expected here.
    struct Case {
        const char* name;
        OperatorFault fault;
        std::string expected; // failure message prefix; "" for a result
    } cases[] = {
        {"TwoFailuresThenOk", Fault(2, [](auto& f) { f.httpStatus = 500; }), ""},
        {"Malformed", Fault(1, [](auto& f) { f.malformed = true; }), "Error: unable to decode server response: "},
        {"WrongTypes", Fault(1, [](auto& f) { f.wrongTypes = true; }), "Error: unable to decode server response: "},
        {"ExtraKeys", Fault(1, [](auto& f) { f.extraKeys = true; }), ""},
        {"NoAnswer", Fault(3, [](auto& f) { f.noAnswer = true; }), ""}, // three time-outs: the transport's own text
        {"Unauthorized", Fault(1, [](auto& f) { f.xStatus = "4"; }), "X_RESPONSE_STATUS: Unauthorized"},
        {"Junk", Fault(1, [](auto& f) { f.xStatus = "abc"; }), "Incorrect X_RESPONSE_STATUS: abc"},
    };
    for (Case& c : cases) {
        op.Inject("UserStateEndpoint", c.fault);
        std::string failure = UserState();
        // Only some message is required here, because its wording is the transport's own.
        if (std::string(c.name) == "NoAnswer") {
            EXPECT_FALSE(failure.empty()) << c.name;
            continue;
        }
        if (c.expected.empty()) {
            EXPECT_EQ(failure, "") << c.name;
        } else {
            // Compares the start only, since the decoder's own text follows the prefix.
            EXPECT_EQ(failure.rfind(c.expected, 0), 0u) << c.name << ": " << failure;
        }
    }
}

TEST_F(OperatorServerTest, RevokedTokensLogInAgainAndFailedLoginsAreCounted) {
    ASSERT_EQ(UserState(), "");
    // The client does not know of this and sends its old token once more. The X-Status 4 it gets
    // fails that call and drops the token, and only the next call logs in again.
    op.RevokeTokens();
    EXPECT_EQ(UserState(), "X_RESPONSE_STATUS: Unauthorized");
    EXPECT_EQ(UserState(), "");
    // One login for the first call and one after the revocation; the refused call in between made
    // none.
    EXPECT_EQ(op.LoginAttempts(), 2);
    op.RevokeTokens();
    EXPECT_EQ(UserState(), "X_RESPONSE_STATUS: Unauthorized");
    op.FailLogins(-1);
    EXPECT_EQ(UserState(), "Oauth failed");
    // The 2 logins from before plus the three tries of the failed one.
    EXPECT_EQ(op.LoginAttempts(), 5);
}

TEST_F(OperatorServerTest, MaintenanceHeadersReachTheHandler) {
    op.Inject("UserStateEndpoint", Fault(1, [](auto& f) {
                  f.xStatus = "100";
                  f.headers = {{"X-MaintenanceTill", "1767225600"}, {"X-MaintenanceVk", "vk"}};
              }));
    int32_t till = 0;
    std::optional<std::string> ru;
    bool called = false;
    // Set before the call, so it is in place when the answer comes. X-MaintenanceVk is expected in
    // the third argument.
    client->OnMaintenance() = [&](int32_t t, std::optional<std::string>, std::optional<std::string> r) {
        called = true;
        till = t;
        ru = std::move(r);
    };
    // Neither callback may run in maintenance, so the test waits for the handler instead.
    client->GetUserState([](api::UserStateResult) { FAIL(); }, [](std::string) { FAIL(); });
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_EQ(till, 1767225600);
    EXPECT_EQ(ru, "vk");
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

TEST(OperatorStoreTest, ServesTheSampleDramaFiles) {
    const std::string folder = std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama";
    // Uses the shared HTTP client directly, with no API client and no login, so the secret plays
    // no part.
    OperatorServer op("s", folder);
    platform::HttpClient::Shared().SetCaFile(OperatorServer::CaFile());
    platform::HttpRequest request;
    request.url = op.StoreUrl("drama.json");
    std::optional<platform::HttpResponse> got;
    platform::HttpClient::Shared().Send(request, [&](platform::HttpResponse r) { got = std::move(r); });
    // Wait is called until the callback fills got; the limit lets a dead server fail the test and
    // not hang it.
    for (int i = 0; i < 400 && !got; ++i)
        platform::HttpClient::Shared().Wait(10);
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->ok()) << got->errorText;
    // Binary mode keeps line ends as stored, so the comparison is byte for byte.
    std::ifstream in(folder + "/drama.json", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), expected);
    op.Stop();
}

} // namespace
} // namespace narravel::test
