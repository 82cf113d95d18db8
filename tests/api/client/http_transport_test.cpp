/*
 * Sends requests through HttpTransport::Current() to the fixture's local test server and checks
 * what reaches the server and what comes back. A test sets up the server's replies, calls Send
 * with an Outcome that the callbacks fill, and pumps with Finish before it reads either side.
 * SetUp builds the client from limits, so a fixture that needs other limits has to change them
 * first. The tables cover the status header and the token reply; the single tests cover retries,
 * failed logins, parallel requests, header values and transfer limits.
 */
#include "api/client/http_transport.h"

#include <vector>

#include "api/client/routine_host.h"
#include "client_test_support.h"

namespace narravel::test {
namespace {

using api::HeaderMap;
using api::HttpTransport;
using api::ResponseStatus;

// Both callbacks raise calls, so calls == 1 proves that just one of them ran, and ran once. On
// success status and message keep their defaults, which is why tests look at ok first.
struct Outcome {
    int calls = 0;
    bool ok = false;
    ResponseStatus status = ResponseStatus::Ok;
    std::string message;
    bool hadHeaders = false;
    std::string body;
};

class HttpTransportTest : public ApiClientFixture {
protected:
    void SetUp() override {
        ApiClientFixture::SetUp();
        client = MakeClient(nullptr, limits);
    }

    // The callbacks hold out by reference, so the Outcome must live, at the same address, until
    // the request has ended.
    void Send(Outcome& out, std::shared_ptr<HeaderMap> headers = nullptr, std::string body = "\x90") {
        HttpTransport::Current()->SendRequest(
            std::move(headers), std::vector<uint8_t>(body.begin(), body.end()),
            [&out](std::vector<uint8_t> b, const api::ResponseHeaders&) {
                ++out.calls;
                out.ok = true;
                out.body.assign(b.begin(), b.end());
            },
            [&out](ResponseStatus s, std::string m, const api::ResponseHeaders* h) {
                ++out.calls;
                out.status = s;
                out.message = std::move(m);
                // Keeps only whether headers came with the failure; the pointer itself is not
                // stored for use after the callback.
                out.hadHeaders = h != nullptr;
            });
    }
    // Waits for the answer first and then for the running routines to end, so a second callback or
    // a late retry would already show in the counts a test checks next. If the answer never comes,
    // the second wait is skipped and the result is false.
    bool Finish(Outcome& out) {
        return Pump([&] { return out.calls > 0; }) && Pump([] { return api::RoutineHost::RunningCount() == 0; });
    }

    api::TransportLimits limits;
    std::unique_ptr<api::ApiClient> client;
};

TEST_F(HttpTransportTest, LoginSendsTheExactFormAndNoApiHeaders) {
    server.Serve("/api", "ok");
    Outcome out;
    Send(out);
    ASSERT_TRUE(Finish(out));
    EXPECT_TRUE(out.ok);
    auto requests = server.Requests();
    // One Send gives two requests because no token is held yet: the login goes first, then the
    // call that uses its token.
    ASSERT_EQ(requests.size(), 2u);
    const TestHttpRequest& login = requests[0];
    EXPECT_EQ(login.path, "/oauth/token");
    // Compared as one string, so the order of the fields and their escaping are fixed too; the
    // scope "*" has to arrive as %2A.
    EXPECT_EQ(login.body, "grant_type=password&client_id=7&client_secret=s3cr3t-client-value&username=device-uuid-1"
                          "&password=device-pass-0123&package_name=com.example.story&app_type_id=1&scope=%2A");
    EXPECT_FALSE(login.Header("Authorization"));
    // A missing Accept header passes, and so does another value; the first operand also keeps the
    // dereference off an empty result.
    EXPECT_FALSE(login.Header("Accept") && *login.Header("Accept") == "application/json");
    // rfind with position 0 matches at the start only: "X-Status" gives 0 and fails, "Accept"
    // gives npos and passes.
    for (const auto& [name, value] : login.headers)
        EXPECT_NE(name.rfind("X-", 0), 0u) << name;
    const TestHttpRequest& call = requests[1];
    EXPECT_EQ(call.Header("Authorization").value_or(""), std::string("Bearer ") + kTestToken);
    EXPECT_EQ(call.Header("Content-Type").value_or(""), "application/x-msgpack");
    EXPECT_EQ(call.Header("Accept").value_or(""), "application/json");
    EXPECT_EQ(call.body, "\x90");
    ExpectNoSecretsLogged();
}

// One row of the status table. message is compared for failures only, but status is read in
// successful rows as well, where Ok means that the token must be kept.
struct StatusCase {
    const char* name;
    const char* header; // null: no X-Status
    bool ok;
    ResponseStatus status;
    const char* message;
};

class XStatusTest : public HttpTransportTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(XStatusTest, ClassifiesTheAnswer) {
    const StatusCase& c = GetParam();
    TestHeaders headers;
    // A null header sends nothing, while "" sends X-Status with an empty value; the table has a
    // row for each.
    if (c.header) headers.emplace_back("X-Status", c.header);
    server.Serve("/api", "body", 200, headers);
    Outcome out;
    Send(out);
    ASSERT_TRUE(Finish(out));
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.ok, c.ok);
    // Counts requests to /api alone, so the login before it does not disturb the number.
    EXPECT_EQ(server.RequestCount("/api"), 1u) << "an answer with a status is never retried";
    if (!c.ok) {
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.message, c.message);
        EXPECT_TRUE(out.hadHeaders);
    } else {
        EXPECT_EQ(out.body, "body");
    }
    // Status 4 drops the token: the next call logs in again.
    EXPECT_EQ(HttpTransport::Current()->Token().has_value(), c.status != ResponseStatus::Unauthorized);
    ExpectNoSecretsLogged();
}

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters and digits. In the two InvalidResponse rows the raw header text ends the message: "5"
// gives "Incorrect X_RESPONSE_STATUS: 5".
INSTANTIATE_TEST_SUITE_P(
    Table, XStatusTest,
    ::testing::Values(
        StatusCase{"None", nullptr, true, ResponseStatus::Ok, ""},
        StatusCase{"Empty", "", true, ResponseStatus::Ok, ""}, StatusCase{"One", "1", true, ResponseStatus::Ok, ""},
        StatusCase{"Two", "2", false, ResponseStatus::Error, "X_RESPONSE_STATUS: Error"},
        StatusCase{"Three", "3", false, ResponseStatus::ForceUpdate, "X_RESPONSE_STATUS: ForceUpdate"},
        StatusCase{"Four", "4", false, ResponseStatus::Unauthorized, "X_RESPONSE_STATUS: Unauthorized"},
        StatusCase{"Hundred", "100", false, ResponseStatus::Maintenance, "X_RESPONSE_STATUS: Maintenance"},
        StatusCase{"Five", "5", false, ResponseStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: 5"},
        StatusCase{"Letters", "abc", false, ResponseStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: abc"}),
    [](const auto& param) { return std::string(param.param.name); });

// Records the host time at which each request's POST starts.
std::vector<double> StartTimes(Outcome& out, const std::function<bool(Outcome&)>& finished) {
    std::vector<double> times;
    // A POST that began before this line is not recorded, so the caller has to add it.
    int seen = api::RequestSender::StartedCount();
    // The round limit ends the loop even if finished never turns true; the caller must check the
    // outcome itself.
    for (int i = 0; i < 4000 && !finished(out); ++i) {
        if (api::RequestSender::StartedCount() != seen) {
            seen = api::RequestSender::StartedCount();
            times.push_back(api::RoutineHost::Time());
        }
        // Host time stands still while a transfer is active, since Step(0) adds nothing, and moves
        // by 0.25 only when none is. The recorded gaps thus hold the retry delay and not the time
        // the network took.
        if (api::RequestSender::Active() > 0) {
            platform::HttpClient::Shared().Wait(5);
            api::RoutineHost::Step(0);
        } else {
            api::RoutineHost::Step(0.25);
        }
    }
    return times;
}

TEST_F(HttpTransportTest, FailedTransfersAreTriedThreeTimesAfterOneAndTwoSeconds) {
    server.Serve("/api", "down", 500);
    // Logging in beforehand keeps the token request out of StartedCount, so the starts counted
    // below all belong to /api.
    HttpTransport::Current()->RequestOauth([] {});
    ASSERT_TRUE(Pump([] { return HttpTransport::Current()->Token().has_value(); }));
    Outcome out;
    int before = api::RequestSender::StartedCount();
    Send(out);
    std::vector<double> times = StartTimes(out, [](Outcome& o) { return o.calls > 0; });
    times.insert(times.begin(), 0.0); // the first POST started inside Send
    ASSERT_EQ(api::RequestSender::StartedCount() - before, 3);
    ASSERT_EQ(times.size(), 3u);
    // The clock moves in quarter seconds, so a start due at 1.0 may be noticed as late as 1.25;
    // 0.26 allows for one such step.
    EXPECT_NEAR(times[1] - times[0], 1.0, 0.26);
    EXPECT_NEAR(times[2] - times[1], 2.0, 0.26);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.status, ResponseStatus::NetworkError);
    EXPECT_FALSE(out.message.empty());
    // No headers are passed with a network error, unlike a failure read from X-Status.
    EXPECT_FALSE(out.hadHeaders);
    EXPECT_EQ(server.RequestCount("/api"), 3u);
}

TEST_F(HttpTransportTest, ThreeFailedLoginsEndInOauthFailedWithoutAnApiRequest) {
    ServeToken("nope", 500);
    // The API path would answer, so a count of 0 below shows that the call was held back for want
    // of a token.
    server.Serve("/api", "ok");
    Outcome out;
    Send(out);
    ASSERT_TRUE(Finish(out));
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.status, ResponseStatus::Unauthorized);
    EXPECT_EQ(out.message, "Oauth failed");
    EXPECT_EQ(server.RequestCount("/oauth/token"), 3u);
    EXPECT_EQ(server.RequestCount("/api"), 0u);
    ExpectNoSecretsLogged();
}

struct TokenCase {
    const char* name;
    std::string json;
    bool accepted;
};

class TokenReplyTest : public HttpTransportTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(TokenReplyTest, ReadsOrRejectsTheReply) {
    ServeToken(GetParam().json);
    bool finished = false;
    HttpTransport::Current()->RequestOauth([&] { finished = true; });
    // The callback runs whether or not the reply was accepted; only the presence of a token tells
    // the two apart.
    ASSERT_TRUE(Pump([&] { return finished; }));
    EXPECT_EQ(HttpTransport::Current()->Token().has_value(), GetParam().accepted);
    if (GetParam().accepted) {
        // The accepted reply has no is_init, so this checks the default. An accepted row that
        // carries another is_init would need its own expectation.
        EXPECT_EQ(HttpTransport::Current()->Token()->isInit, 0);
    }
    ExpectNoSecretsLogged();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TokenReplyTest,
    ::testing::Values(
        TokenCase{"WithoutIsInit",
                  R"({"token_type":"Bearer","expires_in":"60","access_token":"a","refresh_token":"r"})", true},
        TokenCase{
            "ErrorBesideToken",
            R"({"error":"invalid_client","token_type":"B","expires_in":1,"access_token":"tok-abcdef-998877","refresh_token":"r"})",
            false},
        TokenCase{"WithoutExpiresIn", R"({"token_type":"B","access_token":"tok-abcdef-998877","refresh_token":"r"})",
                  false},
        TokenCase{"NotJson", R"(access_token=tok-abcdef-998877)", false},
        TokenCase{"NotAnObject", R"(["tok-abcdef-998877"])", false},
        TokenCase{"WrongKind",
                  R"({"token_type":5,"expires_in":1,"access_token":"tok-abcdef-998877","refresh_token":"r"})", false},
        TokenCase{"TruncatedJson", R"({"token_type":"B","access_token":"tok-abcdef-998877)", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HttpTransportTest, TwoRequestsRunAtOnceAndTheThirdWaits) {
    // With a token in hand no login takes up one of the two places.
    HttpTransport::Current()->RequestOauth([] {});
    ASSERT_TRUE(Pump([] { return HttpTransport::Current()->Token().has_value(); }));
    server.Stall("/api");
    // Sized once and never grown, because the callbacks keep references to its elements.
    std::vector<Outcome> outs(3);
    for (auto& o : outs)
        Send(o);
    EXPECT_EQ(api::RequestSender::Active(), 2);
    // Gives the third request fifty rounds in which it could wrongly start while the server holds
    // back the first two.
    for (int i = 0; i < 50; ++i) {
        platform::HttpClient::Shared().Wait(5);
        api::RoutineHost::Step(0);
    }
    EXPECT_EQ(api::RequestSender::Active(), 2);
    server.Release();
    ASSERT_TRUE(Pump([&] { return outs[0].calls + outs[1].calls + outs[2].calls == 3; }));
    // The server's own count confirms that two requests really overlapped and that the third did
    // not join them.
    EXPECT_EQ(server.MaxInFlight(), 2);
    for (auto& o : outs)
        EXPECT_TRUE(o.ok);
    EXPECT_EQ(api::RequestSender::Active(), 0);
}

TEST_F(HttpTransportTest, HeaderValuesNeverCarryLineBreaks) {
    server.Serve("/api", "ok");
    auto headers = std::make_shared<HeaderMap>();
    (*headers)["X-deviceName"] = "Phone\r\nX-Injected: 1";
    Outcome out;
    Send(out, headers);
    ASSERT_TRUE(Finish(out));
    EXPECT_TRUE(out.ok);
    auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    // Sent raw, the line break would end X-deviceName and the server would read X-Injected as a
    // header of its own.
    EXPECT_FALSE(requests.back().Header("X-Injected"));
    // Sent URL-escaped (the test server decodes it back on receipt).
    EXPECT_EQ(requests.back().Header("X-deviceName").value_or("").rfind("Phone", 0), 0u);
}

class TransportBadInputTest : public HttpTransportTest {
protected:
    // The limits come first because the base SetUp builds the client from them. 64 << 10 is 65536
    // bytes, a sixteenth of the 1 << 20 bytes that /big serves.
    void SetUp() override {
        limits.totalTimeoutMs = 400;
        limits.maxReplyBytes = 64 << 10;
        HttpTransportTest::SetUp();
    }
};

TEST_F(TransportBadInputTest, AnOversizedReplyADripAndAWrongCaFailAsNetworkErrors) {
    server.Serve("/big", std::string(1 << 20, 'x'));
    server.Drip("/drip", "0123456789", 1.0);
    struct Case {
        const char* path;
        const char* ca;
    } cases[] = {{"/big", nullptr}, {"/drip", nullptr}};
    for (const Case& c : cases) {
        // Send takes no URL and goes to the current transport, so a new client is what points it
        // at the next path.
        client = std::make_unique<api::ApiClient>("p", server.Url(c.path), server.Url("/oauth/token"), kTestClientId,
                                                  kTestSecret, "u", kTestPassword, "1", nullptr,
                                                  api::ApiClient::AppType::Type0, limits);
        Outcome out;
        Send(out);
        ASSERT_TRUE(Finish(out)) << c.path;
        EXPECT_EQ(out.calls, 1) << c.path;
        EXPECT_EQ(out.status, ResponseStatus::NetworkError) << c.path;
    }
    // This applies to the login as well, which therefore fails before the call is sent; hence
    // Unauthorized with "Oauth failed" below and not NetworkError.
    platform::HttpClient::Shared().SetCaFile(HttpsTestServer::OtherCaFile());
    // Clears the logins of the two cases above, so that the 0 expected below counts this attempt
    // alone.
    server.ResetCounts();
    client = MakeClient(nullptr, limits);
    Outcome out;
    Send(out);
    ASSERT_TRUE(Finish(out));
    EXPECT_EQ(out.status, ResponseStatus::Unauthorized);
    EXPECT_EQ(out.message, "Oauth failed");
    EXPECT_EQ(server.RequestCount("/oauth/token"), 0u) << "no request passes an untrusted server";
    ExpectNoSecretsLogged();
}

} // namespace
} // namespace narravel::test
