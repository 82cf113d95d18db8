/*
 * Drives HttpClient against a local HttpsTestServer over TLS and checks the one HttpResponse that
 * each request's callback receives. A request goes out with Send, and the tests then hand the
 * client time through Wait until the callback has stored its result; Fetch and Get wrap that cycle
 * for tests that need only the response. Failures are table driven: a FailureCase arranges the
 * server or the request, and one parameterized test checks the typed error, the body and the log
 * line. The last test needs no server and covers how Url compares, rejects and redacts addresses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/net/http_client.h"
#include "platform/net/url.h"
#include "support/https_test_server.h"
#include "support/log_capture.h"

namespace narravel::platform {
namespace {

using test::HttpsTestServer;

// Polls until `done` holds or five seconds pass (a guard against hangs, not a timing assertion).
template <class Pred> bool PollUntil(HttpClient& client, Pred done) {
    // The steady clock keeps the limit unaffected by changes of the system time. The predicate is
    // tested before the deadline, so a request that is already complete returns true without
    // waiting.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        client.Wait(10);
    }
    return true;
}

class HttpClientTest : public ::testing::Test {
protected:
    // The test server's certificate must be accepted before any request is sent; the Tls failure
    // case later replaces this file with another CA.
    HttpClientTest() { client.SetCaFile(HttpsTestServer::CaFile()); }

    // Sends one request and blocks until its callback has run. The check is EXPECT, since ASSERT
    // cannot be used in a function that returns a value; after five seconds without an answer the
    // caller gets a default HttpResponse and the test is already marked failed.
    HttpResponse Fetch(HttpRequest request) {
        std::optional<HttpResponse> out;
        client.Send(std::move(request), [&](HttpResponse r) { out = std::move(r); });
        EXPECT_TRUE(PollUntil(client, [&] { return out.has_value(); }));
        return out.value_or(HttpResponse{});
    }
    HttpResponse Get(const std::string& path) {
        HttpRequest r;
        r.url = server.Url(path);
        return Fetch(r);
    }

    // Declared before the client, so it is destroyed after it: requests still pending at the end
    // of a test are completed by the client while the server exists.
    HttpsTestServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyAndSendsRequestHeaders) {
    server.Serve("/a.txt", "hello", 200, {{"X-Custom", "v1"}});
    HttpRequest r;
    r.url = server.Url("/a.txt?x=1");
    r.headers = {{"X-One", "1"}, {"X-Empty", ""}};
    // Catches a callback that runs from within Send. Callers may rely on Send returning before the
    // response arrives.
    bool insideSend = true;
    std::optional<HttpResponse> res;
    client.Send(r, [&](HttpResponse got) {
        EXPECT_FALSE(insideSend);
        res = std::move(got);
    });
    insideSend = false;
    ASSERT_TRUE(PollUntil(client, [&] { return res.has_value(); }));
    EXPECT_TRUE(res->ok()) << res->errorText;
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(std::string(res->body.begin(), res->body.end()), "hello");
    // Served as X-Custom and asked for in lower case: header lookup ignores case.
    EXPECT_EQ(res->Header("x-custom"), "v1");
    const auto seen = server.Requests().at(0);
    EXPECT_EQ(seen.Header("X-One"), "1");
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, PostsFormFieldsAndBinaryBodies) {
    // Answers with the received content type, a bar and the received body, so one string
    // comparison covers both.
    server.Handle("/echo", [](const test::TestHttpRequest& req) {
        return test::TestHttpResponse{200, req.Header("Content-Type").value_or("") + "|" + req.body, {}, "text/plain"};
    });
    HttpRequest form;
    form.method = HttpMethod::PostForm;
    form.url = server.Url("/echo");
    form.formFields = {{"name", "a b&c"}, {"n", "1"}};
    auto res = Fetch(form);
    // The space becomes %20, not a plus sign, and the ampersand inside the value becomes %26, so
    // it cannot be taken for a field separator. The fields keep their order.
    EXPECT_EQ(std::string(res.body.begin(), res.body.end()), "application/x-www-form-urlencoded|name=a%20b%26c&n=1");

    HttpRequest bin;
    bin.method = HttpMethod::PostBinary;
    bin.url = server.Url("/echo");
    bin.body = {0x00, 0x01, 0xff};
    bin.contentType = "application/x-msgpack";
    res = Fetch(bin);
    // The length is given because the body contains a zero byte, at which a plain C string would
    // end: 21 characters of content type, the bar and 3 body bytes make 25.
    EXPECT_EQ(std::string(res.body.begin(), res.body.end()), std::string("application/x-msgpack|\x00\x01\xff", 25));
}

TEST_F(HttpClientTest, StreamsBodiesOfSuccessfulResponsesToTheReceiver) {
    std::string big(300000, 'q');
    server.Serve("/big", big);
    HttpRequest r;
    r.url = server.Url("/big");
    std::string streamed;
    // The receiver may be called with any number of pieces, so it appends. Its return value
    // decides whether the transfer goes on.
    r.onBodyData = [&](std::span<const std::uint8_t> piece) {
        streamed.append(piece.begin(), piece.end());
        return true;
    };
    auto res = Fetch(r);
    EXPECT_TRUE(res.ok());
    // A body handed to the receiver is not stored a second time in the response.
    EXPECT_TRUE(res.body.empty());
    EXPECT_EQ(streamed, big);

    // Refusing a piece ends the request as Cancelled, the same error that Cancel gives.
    r.onBodyData = [](std::span<const std::uint8_t>) { return false; };
    EXPECT_EQ(Fetch(r).error, HttpError::Cancelled);
    r.url = server.Url("/missing"); // an error body stays in the response
    r.onBodyData = [](std::span<const std::uint8_t>) { return true; };
    res = Fetch(r);
    EXPECT_EQ(res.status, 404);
    EXPECT_FALSE(res.body.empty());
}

TEST_F(HttpClientTest, SameOriginRedirectIsFollowedOtherOriginIsRefused) {
    server.Serve("/target", "there");
    server.Redirect("/here", "/target");
    server.Redirect("/away", "https://127.0.0.2:1/x");
    auto ok = Get("/here");
    EXPECT_TRUE(ok.ok()) << ok.errorText;
    EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), "there");
    // The target differs in host and port. The error must be Redirect; a failed connection to that
    // address would mean that the redirect had been followed.
    EXPECT_EQ(Get("/away").error, HttpError::Redirect);
    EXPECT_EQ(server.RequestCount("/x"), 0u);
}

// One row of the failure table. arrange runs after the URL has been set to /p, so it can set up
// that path on the server, tighten the request's limits or replace the URL altogether.
struct FailureCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(HttpsTestServer&, HttpRequest&)> arrange;
    HttpError expected;
};

class HttpClientFailures : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

// Untrusted servers: every bad answer is one typed failure with a log line, and no partial body.
TEST_P(HttpClientFailures, EndInATypedErrorWithALogLine) {
    test::LogCapture log;
    HttpRequest r;
    r.url = server.Url("/p");
    GetParam().arrange(server, r);
    // Chosen by the expected error, not by the row: any further case that expects Tls also runs
    // with the CA that did not sign the server's certificate.
    if (GetParam().expected == HttpError::Tls) client.SetCaFile(HttpsTestServer::OtherCaFile());
    auto res = Fetch(r);
    EXPECT_EQ(res.error, GetParam().expected) << Describe(res.error) << ": " << res.errorText;
    // An HTTP error status is a complete answer and may carry a body; the other failures must not
    // hand out what had arrived so far.
    if (res.error != HttpError::HttpStatus) {
        EXPECT_TRUE(res.body.empty());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "failed: " + std::string(Describe(GetParam().expected))));
}

INSTANTIATE_TEST_SUITE_P(
    Net, HttpClientFailures,
    ::testing::Values(
        FailureCase{"WrongCa", [](auto& s, auto&) { s.Serve("/p", "x"); }, HttpError::Tls},
        FailureCase{"NotFound", [](auto&, auto&) {}, HttpError::HttpStatus},
        FailureCase{"ServerError", [](auto& s, auto&) { s.Serve("/p", "oops", 503); }, HttpError::HttpStatus},
        FailureCase{"TruncatedBody", [](auto& s, auto&) { s.Drop("/p", std::string(100000, 'a'), 5000); },
                    HttpError::Data},
        FailureCase{"DeclaredBodyTooLarge",
                    [](auto& s, auto& r) {
                        // 5000 bytes against a limit of 4000.
                        s.Serve("/p", std::string(5000, 'a'));
                        r.maxBodyBytes = 4000;
                    },
                    HttpError::TooLarge},
        FailureCase{"EndlessHeaders", [](auto& s, auto&) { s.HugeHeaders("/p", 200 * 1024); }, HttpError::TooLarge},
        FailureCase{"StalledServer",
                    [](auto& s, auto& r) {
                        // The limit of 300 ms ends the request well before the five seconds of
                        // PollUntil.
                        s.Stall("/p");
                        r.totalTimeoutMs = 300;
                    },
                    HttpError::Timeout},
        FailureCase{"SlowDrip",
                    [](auto& s, auto& r) {
                        // One byte every 1.6 s leaves gaps longer than the stall limit of 1 s.
                        s.Drip("/p", "abcdef", 1.6);
                        r.stallTimeoutMs = 1000;
                    },
                    HttpError::Timeout},
        // 20 bytes a second passes a limit of 1 byte a second for ever; a minimum rate ends it.
        FailureCase{"DripUnderTheMinimumRate",
                    [](auto& s, auto& r) {
                        // At 0.05 s a byte the whole body would take 5000 s.
                        s.Drip("/p", std::string(100000, 'd'), 0.05);
                        r.stallTimeoutMs = 1000;
                        r.minBytesPerSecond = 1024;
                    },
                    HttpError::Timeout},
        // Fast enough for the minimum rate, but far more than the size it was expected to be.
        FailureCase{"PastTheSizeScaledDeadline",
                    [](auto& s, auto& r) {
                        // 0.01 s a byte is 100 bytes a second, five times the minimum, so the rate
                        // check does not end it. The full body would take 1000 s; the deadline
                        // derived from the expected 20 bytes has to.
                        s.Drip("/p", std::string(100000, 'd'), 0.01);
                        r.stallTimeoutMs = 1000;
                        r.minBytesPerSecond = 20;
                        r.expectedBytes = 20;
                        r.sizeDeadlineBaseMs = 300;
                    },
                    HttpError::Timeout},
        FailureCase{"NotHttp", [](auto&, auto& r) { r.url = "file:///etc/passwd"; }, HttpError::InvalidRequest},
        FailureCase{"Refused", [](auto& s, auto&) { s.Stop(); }, HttpError::Connection}),
    [](const auto& p) { return std::string(p.param.name); });

// One header line beyond curl's limit: curl calls it running out of memory; the failure says what it is.
TEST_F(HttpClientTest, AHeaderLineTooLongIsNamedAsSuch) {
    test::LogCapture log;
    // A single header value of 1048576 characters.
    server.Serve("/p", "x", 200, {{"X-Big", std::string(1 << 20, 'a')}});
    HttpRequest r;
    r.url = server.Url("/p");
    const auto res = Fetch(r);
    EXPECT_NE(res.error, HttpError::None);
    EXPECT_EQ(res.errorText, "response header too large");
    for (const auto& e : log.Entries())
        EXPECT_EQ(e.message.find("Out of memory"), std::string::npos) << e.message;
}

TEST_F(HttpClientTest, CancelAndDestructionCompletePendingRequestsOnce) {
    server.Stall("/slow");
    int calls = 0;
    HttpError seen = HttpError::None;
    HttpRequest r;
    r.url = server.Url("/slow");
    auto id = client.Send(r, [&](HttpResponse res) {
        ++calls;
        seen = res.error;
    });
    // Gives the request time to get under way, so that a running transfer is cancelled.
    client.Wait(50);
    EXPECT_TRUE(client.Cancel(id));
    // There is no Wait in between: Cancel itself runs the callback before it returns. The id is
    // spent after that, and a second Cancel reports false.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, HttpError::Cancelled);
    EXPECT_FALSE(client.Cancel(id));

    // Lives outside the block because the client's destructor runs the callback, which writes to
    // it.
    int lateCalls = 0;
    {
        HttpClient doomed;
        doomed.SetCaFile(HttpsTestServer::CaFile());
        doomed.Send(r, [&](HttpResponse res) {
            ++lateCalls;
            EXPECT_EQ(res.error, HttpError::Cancelled);
        });
        doomed.Wait(20);
    }
    EXPECT_EQ(lateCalls, 1);
    // Lets the stalled answer go after the cancel; it must not reach the callback a second time.
    server.Release();
    client.Wait(50);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, LogsNeitherQueriesNorRequestHeaders) {
    test::LogCapture log;
    HttpRequest r;
    r.url = server.Url("/missing?token=s3cr3t-query");
    r.headers = {{"Authorization", "Bearer s3cr3t-header"}};
    EXPECT_EQ(Fetch(r).status, 404);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    // Each captured entry must name the path, so the log stays useful, while the query and the
    // header value stay out of it.
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find("s3cr3t"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find("/missing"), std::string::npos) << e.message;
    }
}

TEST(Url, ContainsComparesOriginAndPathOnASlashBoundary) {
    const auto base = Url::Parse("https://cdn.example.com/drama");
    ASSERT_TRUE(base);
    struct Case {
        const char* url;
        bool inside;
    };
    // The origin is scheme, host and port: host case is ignored, 443 is the default for https, and
    // user info does not count. Paths are compared after dot segments are resolved, so
    // /drama/../secret is /secret and outside, and /dramatic only shares letters with /drama.
    for (const Case& c :
         {Case{"https://cdn.example.com/drama", true}, Case{"https://cdn.example.com/drama/a.png", true},
          Case{"https://CDN.example.com:443/drama/a.png", true}, Case{"https://cdn.example.com/dramatic/a.png", false},
          Case{"https://cdn.example.com.evil.net/drama/a.png", false},
          Case{"http://cdn.example.com/drama/a.png", false}, Case{"https://cdn.example.com:8443/drama/a.png", false},
          Case{"https://cdn.example.com/drama/../secret", false}, Case{"https://user@cdn.example.com/drama/x", true}}) {
        auto u = Url::Parse(c.url);
        ASSERT_TRUE(u) << c.url;
        EXPECT_EQ(base->Contains(*u), c.inside) << c.url;
    }
    EXPECT_FALSE(Url::Parse("img/a.png"));
    EXPECT_FALSE(Url::Parse("ftp://host/x"));
    // User info and query are dropped, and the default port is written out.
    EXPECT_EQ(Url::Redact("https://u:p@h.test/a?k=v"), "https://h.test:443/a");
}

} // namespace
} // namespace narravel::platform
