#pragma once
// A client of the API against the operator server serving the sample drama, with a pump that runs the
// routine host (the clock moves in quarter seconds only while no request is in flight, so retry waits
// pass without real waiting) and helpers that run one operation to its end.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "api/client/api_client.h"
#include "api/client/routine_host.h"
#include "operator_server.h"
#include "platform/net/http_client.h"
#include "support/client_routines.h"
#include "support/log_capture.h"
#include "support/pump.h"

namespace narravel::test {

inline constexpr const char* kOpSecret = "operator-secret-setting";
inline constexpr const char* kOpUser = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kOpPass = "fedcba9876543210fedcba9876543210";
inline constexpr const char* kOpPackage = "com.example.story";

inline OperatorServerOptions SampleOptions() {
    OperatorServerOptions o;
    o.clientSecret = kOpSecret;
    o.dramaFolder = std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama";
    return o;
}

class OperatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::HttpClient::Shared().SetCaFile(OperatorServer::CaFile());
        client = MakeClient(kOpUser, kOpPass);
    }
    void TearDown() override { op.Stop(); }

    std::unique_ptr<api::ApiClient> MakeClient(const std::string& user, const std::string& pass) {
        api::TransportLimits limits;
        limits.totalTimeoutMs = 500;
        return std::make_unique<api::ApiClient>(kOpPackage, op.ApiUrl(), op.TokenUrl(), "2", kOpSecret, user, pass,
                                                "1.0.0", nullptr, api::ApiClient::AppType::Type0, limits);
    }

    bool Pump(const std::function<bool()>& done) { return PumpClientRoutines(done); }

    // Runs one operation: `start` gets the result and failure callbacks; gives the result or the failure
    // text (in `failure`).
    template <class Response>
    std::optional<Response>
    Run(const std::function<void(std::function<void(Response)>, std::function<void(std::string)>)>& start,
        std::string* failure = nullptr) {
        bool done = false;
        std::optional<Response> result;
        std::string message;
        start(
            [&](Response r) {
                done = true;
                result = std::move(r);
            },
            [&](std::string m) {
                done = true;
                message = std::move(m);
            });
        EXPECT_TRUE(Pump([&] { return done; }));
        if (failure) *failure = message;
        return result;
    }

    std::optional<api::LoginResponse> Login(api::ApiClient& c) {
        return Run<api::LoginResponse>([&](auto ok, auto fail) {
            c.Login("player-1", kOpPackage, std::nullopt, "0", std::string("desk"), std::string("DE"), ok, fail);
        });
    }

    // The body of a GET, or none when it failed.
    std::optional<std::string> Fetch(const std::string& url) {
        platform::HttpRequest request;
        request.url = url;
        std::optional<platform::HttpResponse> got;
        platform::HttpClient::Shared().Send(request, [&](platform::HttpResponse r) { got = std::move(r); });
        const test::Pump replies([](double) { platform::HttpClient::Shared().Wait(10); });
        replies.Until([&] { return got.has_value(); }, {.frames = 500});
        if (!got || !got->ok()) return std::nullopt;
        return std::string(got->body.begin(), got->body.end());
    }

    LogCapture log;
    OperatorServer op{SampleOptions()};
    std::unique_ptr<api::ApiClient> client;
};

} // namespace narravel::test
