#pragma once
// A server-API fixture: a loopback HTTPS server with a token route and an API route, an API client pointed
// at it with made-up settings, and a pump that runs the routine host on a fake clock. The clock stands
// still while a request is in flight and moves in quarter seconds otherwise, so retry waits are exact.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "api/client/api_client.h"
#include "api/client/routine_host.h"
#include "platform/net/http_client.h"
#include "support/client_routines.h"
#include "support/https_test_server.h"
#include "support/log_capture.h"

namespace narravel::test {

inline constexpr const char* kTestClientId = "7";
inline constexpr const char* kTestSecret = "s3cr3t-client-value";
inline constexpr const char* kTestPassword = "device-pass-0123";
inline constexpr const char* kTestToken = "tok-abcdef-998877";

class ApiClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::HttpClient::Shared().SetCaFile(HttpsTestServer::CaFile());
        ServeToken(R"({"token_type":"Bearer","expires_in":3600,"access_token":")" + std::string(kTestToken) +
                   R"(","refresh_token":"r1"})");
    }
    void TearDown() override { server.Stop(); }

    void ServeToken(std::string json, int status = 200) {
        server.Serve("/oauth/token", std::move(json), status, {{"Content-Type", "application/json"}});
    }

    std::unique_ptr<api::ApiClient> MakeClient(std::shared_ptr<api::ApiClient::AnalyticsSink> sink = nullptr,
                                               api::TransportLimits limits = {}) {
        return std::make_unique<api::ApiClient>("com.example.story", server.Url("/api"), server.Url("/oauth/token"),
                                                kTestClientId, kTestSecret, "device-uuid-1", kTestPassword, "1.2.3",
                                                std::move(sink), api::ApiClient::AppType::Type0, limits);
    }

    // Steps the routine host until done() holds (or a bound of steps is reached).
    bool Pump(const std::function<bool()>& done, int maxSteps = 3000) { return PumpClientRoutines(done, maxSteps); }

    // No log line may hold a secret of the fixture.
    void ExpectNoSecretsLogged() const {
        for (const auto& e : log.Entries()) {
            for (const char* secret : {kTestSecret, kTestPassword, kTestToken, "Bearer"}) {
                EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
            }
        }
    }

    LogCapture log;
    HttpsTestServer server;
};

} // namespace narravel::test
