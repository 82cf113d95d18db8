/*
 * Turns the facade's callback operations into plain calls a test can write one after the other.
 * The constructor starts the operator server and points the shared settings, HTTP client and
 * folders at this test; the facade itself is built on first use, after those settings are in
 * place. Run starts one operation, steps everything through Pump until a callback arrives, and
 * hands back the values or keeps the failure. LoginAs chains the operations a logged-in test
 * needs. The settings and folders are shared by the whole process, so two fixtures must not be
 * alive at once.
 */
#pragma once
// A game-server facade against the operator server, which serves a small built drama from a temporary
// folder: two episodes (E1: C1, C2, C3; E2: C4, C5), a picture listed twice and the remap file of C1. The
// app's files go to a temporary persistent-data folder; a world runs the downloaders' request host; the
// pump steps the routine host and the world until an operation ends.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unistd.h>

#include <gtest/gtest.h>

#include "api/client/game_server.h"
#include "api/client/routine_host.h"
#include "drama/file_store.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/core/folders.h"
#include "platform/core/world.h"
#include "platform/net/http_client.h"
#include "platform/services/device_info.h"
#include "support/client_routines.h"
#include "support/log_capture.h"
#include "support/operator_server/operator_server.h"
#include "support/pump.h"

namespace narravel::test {

// One constant serves both the operator's options and the client's settings, so the two sides
// agree.
inline constexpr const char* kGsSecret = "facade-client-secret";
inline constexpr const char* kGsUser = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kGsPass = "fedcba9876543210fedcba9876543210";
inline constexpr const char* kGsPackage = "com.example.story";

using SavePtr = api::GameServer::SavePtr;

// One folder per test and use. A parameterised test's name holds a '/' ("Case/0"), which would make the
// folder a subfolder of one that nothing removes; it becomes '_'.
inline std::filesystem::path GsTempFolder(const std::string& what) {
    // A test must be running here, since there is no current test info outside one. The
    // constructor and destructor of a fixture both run within the test, so they compute the same
    // path. The process id keeps parallel runs apart.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    return std::filesystem::temp_directory_path() /
           ("narravel-gs-" + std::to_string(::getpid()) + "-" + what + "-" + test);
}

inline std::shared_ptr<player::DramaData> SampleDrama(std::string defaultName = "") {
    auto drama = std::make_shared<player::DramaData>();
    drama->id = "sample-drama";
    drama->package = "sample";
    drama->defaultPlayerName = std::move(defaultName);
    // The order matters: the server numbers episodes and chapters by position from 1, and chapters
    // start again in each episode. C2 is story 1, chapter 2, and C4 is story 2, chapter 1.
    const std::vector<std::pair<std::string, std::vector<std::string>>> layout = {{"E1", {"C1", "C2", "C3"}},
                                                                                  {"E2", {"C4", "C5"}}};
    for (const auto& [id, chapters] : layout) {
        auto e = std::make_shared<player::DramaData::Episode>();
        e->id = id;
        e->name = "Episode " + id;
        for (const auto& c : chapters) {
            auto ch = std::make_shared<player::DramaData::Chapter>();
            ch->id = c;
            ch->path = "chapters/" + c + ".dat";
            e->chapters.push_back(ch);
        }
        drama->episodes.push_back(e);
    }
    return drama;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(p, std::ios::binary) << bytes;
}

// The drama folder the operator serves.
inline std::string MakeDramaFolder(const std::string& defaultName = "") {
    drama::RegisterDramaRecords();
    const auto folder = GsTempFolder("drama");
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(folder);
    const auto bytes = drama::RecordSerializer::Serialize(*SampleDrama(defaultName));
    WriteFile(folder / "drama.dat", std::string(bytes->begin(), bytes->end()));
    // The keys are command numbers with gaps between them, so that the conversion tests can ask
    // for numbers below, on, between and beyond them. The file's name is the chapter's path plus
    // ".remap".
    const std::map<int32_t, std::string> remap = {{3, "cmd3"}, {8, "cmd8"}, {12, "cmd12"}};
    const auto remapBytes = drama::RecordSerializer::Serialize(remap);
    WriteFile(folder / "chapters/C1.dat.remap", std::string(remapBytes->begin(), remapBytes->end()));
    WriteFile(folder / "pictures/bg.png", "picture-bytes");
    WriteFile(folder / "pictures/bg-copy.png", "picture-bytes");
    return folder.string();
}

struct GameServerSetup {
    std::string defaultName;
    std::string manifestXml;
    // Starts from the default, so a test appends its own entries or replaces a whole list.
    OperatorCatalogue catalogue = OperatorCatalogue::Default();
};

class GameServerFixture : public ::testing::Test {
protected:
    // The server is built in the initialiser list. Options writes the drama folder first, so the
    // files exist when the server starts, and later changes to a setup have no effect.
    explicit GameServerFixture(GameServerSetup setup = {}) : op(Options(setup)) {
        world.MakeCurrent();
        platform::HttpClient::Shared().SetCaFile(OperatorServer::CaFile());
        appFolder = GsTempFolder("app");
        std::filesystem::remove_all(appFolder);
        std::filesystem::create_directories(appFolder);
        platform::Folders::SetPersistentData(appFolder);
        auto& s = api::GameServerSettings::Current();
        s.apiUrl = op.ApiUrl();
        s.oauthUrl = op.TokenUrl();
        s.clientSecret = kGsSecret;
        // Well below the ten seconds Pump allows, so a stalled request ends with its own failure
        // before the guard steps in.
        s.transportLimits.totalTimeoutMs = 2000;
        // Each of the three sets has its own suffix and number, so a result shows which set it was
        // taken from.
        s.otherLinks = {"https://fb.example/f", "https://ig.example/f", "https://tw.example/f", "1001", "ig_f", "tw_f"};
        s.maleLinks = {"https://fb.example/m", "https://ig.example/m", "https://tw.example/m", "1002", "ig_m", "tw_m"};
        s.blLinks = {"https://fb.example/b", "https://ig.example/b", "https://tw.example/b", "1003", "ig_b", "tw_b"};
        s.vkGroupUrl = "https://vk.example/group";
        s.editionPrefix = "com.example.bl.";
    }
    ~GameServerFixture() override {
        // The order matters: the facade goes while the server still answers, and the folders are
        // removed after both are done with them. The error code overloads keep a failed removal
        // from throwing out of the destructor.
        server.reset();
        op.Stop();
        platform::Folders::Reset();
        std::error_code ec;
        std::filesystem::remove_all(appFolder, ec);
        std::filesystem::remove_all(GsTempFolder("drama"), ec);
    }

    static OperatorServerOptions Options(const GameServerSetup& setup) {
        OperatorServerOptions o;
        o.clientSecret = kGsSecret;
        o.dramaFolder = MakeDramaFolder(setup.defaultName);
        o.manifestXml = setup.manifestXml;
        o.catalogue = setup.catalogue;
        return o;
    }

    api::GameServer& Server(std::shared_ptr<api::AnalyticsService> analytics = nullptr) {
        // The analytics service counts only when the facade is created; later calls ignore the
        // argument. A test that needs one must pass it before LoginAs, or reset the facade first.
        if (!server) server = std::make_unique<api::GameServer>(kGsPackage, kGsUser, kGsPass, std::move(analytics));
        return *server;
    }

    // Runs frames and routine steps until done() holds; false after ten seconds (a guard against hangs).
    bool Pump(const std::function<bool()>& done) {
        const test::Pump frames([this](double seconds) {
            world.Tick(seconds);
            // While a request is under way the routines are stepped by 0, so their waits do not
            // run out merely because the network is slow. When idle they advance by 0.25 a frame,
            // which lets a wait of 2 pass in eight frames instead of in real time.
            if (api::RequestSender::Active() > 0) {
                platform::HttpClient::Shared().Wait(2);
                api::RoutineHost::Step(0);
            } else {
                platform::HttpClient::Shared().Wait(1);
                api::RoutineHost::Step(0.25);
            }
        });
        return frames.Until(done, 1.0 / 60, {.realTime = std::chrono::seconds(10)});
    }

    // Runs one operation to its end: `start` gets the success and failure callbacks.
    template <class... R>
    std::optional<std::tuple<R...>>
    Run(std::type_identity_t<std::function<void(std::function<void(R...)>, api::GameServer::OnFailure)>> start) {
        // The parameter type is wrapped so that it takes no part in deduction. Callers spell out
        // the result types, and their generic lambdas then convert to the function type.
        bool done = false;
        int calls = 0;
        std::optional<std::tuple<R...>> result;
        // Cleared before each operation, so a message left by an earlier one cannot satisfy the
        // next check.
        failure.reset();
        failureKind.reset();
        start(
            [&](R... r) {
                ++calls;
                done = true;
                // For Run<>() this stores an empty tuple, so success without values still tests
                // true.
                result.emplace(std::move(r)...);
            },
            [&](api::Failure f) {
                ++calls;
                done = true;
                failureKind = f.kind;
                failure = std::move(f.message);
            });
        EXPECT_TRUE(Pump([&] { return done; }));
        // Catches an operation that reports both success and failure in the same step, and one
        // that reports nothing. The result is then returned as it is, and the caller decides
        // whether to go on.
        EXPECT_EQ(calls, 1);
        return result;
    }

    // Sets the language and logs in; false when either failed.
    bool LoginAs(const std::string& language = "English", const std::string& package = kGsPackage) {
        auto& gs = Server();
        if (!gs.Languages()) {
            // Before the first login there is no list: it comes with the first download.
            Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); });
        }
        // The outcome of the list download above is not looked at; what decides is whether the
        // language could be set.
        if (!Run<>([&](auto ok, auto fail) { gs.SetLanguage(language, ok, fail); })) return false;
        auto r = Run<std::shared_ptr<player::DramaData>, api::GameConstants, api::LoginData, api::UserStatus>(
            [&](auto ok, auto fail) { gs.Login("player-1", package, std::nullopt, ok, fail); });
        if (!r) return false;
        drama = std::get<0>(*r);
        constants = std::get<1>(*r);
        loginData = std::get<2>(*r);
        status = std::get<3>(*r);
        return true;
    }

    std::vector<OperatorCall> CallsOf(const std::string& endpoint) const {
        // Copies, in the order the server recorded them, so a result does not change when more
        // calls follow.
        std::vector<OperatorCall> out;
        for (auto& c : op.Calls())
            if (c.endpoint == endpoint) out.push_back(c);
        return out;
    }

    // Members are built in this order and destroyed in reverse: the log is there before the server
    // starts, and the facade, declared after the server, goes before it.
    LogCapture log;
    platform::World world;
    std::filesystem::path appFolder;
    OperatorServer op;
    std::unique_ptr<api::GameServer> server;
    std::optional<std::string> failure;
    std::optional<api::FailureKind> failureKind;
    std::shared_ptr<player::DramaData> drama;
    api::GameConstants constants;
    api::LoginData loginData;
    api::UserStatus status;
};

} // namespace narravel::test
