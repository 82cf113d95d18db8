#pragma once
// NetFixture: a world to run the download hosts, the local HTTPS test server trusted by the shared HTTP
// client, and a temporary folder, for the web and download provider tests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/world.h"
#include "platform/net/http_client.h"
#include "support/https_test_server.h"
#include "support/pump.h"

namespace narravel::player {

class NetFixture : public ::testing::Test {
protected:
    NetFixture() {
        world.MakeCurrent();
        platform::HttpClient::Shared().SetCaFile(test::HttpsTestServer::CaFile());
        temp =
            std::filesystem::temp_directory_path() / ("narravel-net-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(temp);
        std::filesystem::create_directories(temp);
    }
    ~NetFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
    }

    // Runs frames until `done` holds; false after five seconds (a guard against hangs, not a timing test).
    template <class Pred> bool Frames(Pred done) {
        return netFrames.Until(done, 1.0 / 60, {.realTime = std::chrono::seconds(5)});
    }
    void Frames(int n) { netFrames.Frames(n, 1.0 / 60); }

    static void WriteFile(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    platform::World world;
    // A frame ticks the world, then lets the HTTP client's replies in.
    const test::Pump netFrames{[this](double seconds) {
        world.Tick(seconds);
        platform::HttpClient::Shared().Wait(2);
    }};
    test::HttpsTestServer server;
    std::filesystem::path temp;
};

} // namespace narravel::player
