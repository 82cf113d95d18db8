/*
 * Runs downloads against a local test server and checks what was sent, how often it was retried
 * and what the callback received. Most tests start a download, let frames pass until the callback
 * has run, then compare the server's request counts with the retries allowed. Others read the
 * captured log, or the host that limits how many requests run at once. The callback must come once
 * per download, with bytes on success and an empty optional on failure, also when that host is
 * destroyed midway.
 */
#include "resources/asset_download_transport.h"

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/crypto/md5.h"
#include "platform/text/base64.h"
#include "support/log_capture.h"

namespace narravel::player {
namespace {

using Bytes = ResourceProvider::Bytes;

class TransportTest : public NetFixture {
protected:
    // Turns the callback into a return value by running frames until it has fired. The lambda
    // writes to locals, so the wait has to come before the return; a second call while waiting
    // fails the test.
    std::optional<Bytes> Fetch(const std::string& path, int retries, std::optional<std::string> key = std::nullopt) {
        bool called = false;
        std::optional<Bytes> got;
        AssetDownloadTransport::Download(server.Url(path), retries, key, [&](std::optional<Bytes> b) {
            EXPECT_FALSE(called);
            called = true;
            got = std::move(b);
        });
        EXPECT_TRUE(Frames([&] { return called; }));
        return got;
    }
};

TEST_F(TransportTest, SendsTheCustomerKeyHeadersExactlyAndNoneWithoutAKey) {
    server.Serve("/f", "body");
    const std::string key = "0123456789abcdef0123456789abcdef";
    test::LogCapture log;
    ASSERT_TRUE(Fetch("/f", 0, key));
    // An empty key counts as no key, so this request must carry none of the headers checked below.
    ASSERT_TRUE(Fetch("/f", 0, std::string()));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The digest is taken over the key's text, and its raw bytes, not their hex form, go into the
    // header as base64.
    const auto digest = platform::Md5::Hash(std::string_view(key));
    EXPECT_EQ(requests[0].Header("x-amz-server-side-encryption-customer-algorithm"), "AES256");
    EXPECT_EQ(requests[0].Header("x-amz-server-side-encryption-customer-key"),
              platform::Base64Encode(std::string_view(key)));
    EXPECT_EQ(requests[0].Header("x-amz-server-side-encryption-customer-key-MD5"),
              platform::Base64Encode(std::span<const std::uint8_t>(digest)));
    for (const auto& [name, value] : requests[1].headers)
        EXPECT_EQ(name.find("x-amz"), std::string::npos) << name;

    // A key never travels over plain HTTP, and never reaches the log.
    bool called = false;
    // No frames run before the check below, so the refusal must arrive inside Download itself,
    // whatever the retry count.
    AssetDownloadTransport::Download("http://127.0.0.1:1/f", 4, key, [&](std::optional<Bytes> b) {
        called = true;
        EXPECT_FALSE(b);
    });
    EXPECT_TRUE(called);
    server.Serve("/bad", "x", 500);
    // A failing download with a key gives the log a reason to mention the request; both the plain
    // and the base64 form of the key are then searched for.
    EXPECT_FALSE(Fetch("/bad", 1, key));
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find(key), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find(platform::Base64Encode(std::string_view(key))), std::string::npos) << e.message;
    }
}

TEST_F(TransportTest, ChecksTheServerHashHeaderExactly) {
    const std::string body = "content";
    const std::string md5 = platform::Md5::HashHex(std::string_view(body));
    std::string upper = md5;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        std::optional<std::string> header;
        bool accepted;
    };
    // A missing header is accepted, but one that is present must equal the lower-case hex digest
    // character for character.
    for (const Case& c : {Case{"missing", std::nullopt, true}, Case{"right", md5, true}, Case{"upper", upper, false},
                          Case{"wrong", std::string(32, '0'), false}}) {
        const std::string path = std::string("/") + c.name;
        server.Serve(path, body, 200,
                     c.header ? test::TestHeaders{{"x-amz-meta-customhash", *c.header}} : test::TestHeaders{});
        auto got = Fetch(path, 1);
        EXPECT_EQ(got.has_value(), c.accepted) << c.name;
        // With one retry allowed, an accepted body takes one request and a refused one takes two.
        EXPECT_EQ(server.RequestCount(path), c.accepted ? 1u : 2u) << c.name; // a mismatch is retried
    }
}

TEST_F(TransportTest, RetriesAsOftenAsAllowed) {
    server.Serve("/err", "no", 500);
    for (int retries : {0, 4}) {
        // Both rounds use the same path, so counts from the first would spoil the second.
        server.ResetCounts();
        EXPECT_FALSE(Fetch("/err", retries));
        // Retries come on top of the first attempt: 0 gives 1 request, 4 gives 5.
        EXPECT_EQ(server.RequestCount("/err"), static_cast<std::size_t>(retries + 1));
    }
    // The resource list's hash is checked as well, and a mismatch is retried.
    server.Serve("/listed", "abc");
    bool called = false;
    AssetDownloadTransport::Download(
        server.Url("/listed"), 2, std::nullopt,
        [&](std::optional<Bytes> b) {
            called = true;
            EXPECT_FALSE(b);
        },
        std::string(32, 'f'));
    ASSERT_TRUE(Frames([&] { return called; }));
    // The body "abc" cannot match the listed hash, so the first attempt and both retries are
    // spent.
    EXPECT_EQ(server.RequestCount("/listed"), 3u);
}

// The app's content downloads keep the download limits: a dripping server fails each attempt at the
// minimum rate, and a reply far beyond the list's size for the file fails at once; every attempt is made,
// and the last failure says why.
TEST_F(TransportTest, HostileServersFailEachAttemptWithinTheLimits) {
    // This limit is shared by downloads in general, not set per request. One second keeps the slow
    // case short.
    DownloadLimits::minRateWindowMs = 1000;
    struct Case {
        const char* name;
        std::function<void(test::HttpsTestServer&)> arrange;
        std::uint64_t listedBytes;
        const char* reason;
    };
    const Case cases[] = {
        {"/drip.png", [](auto& s) { s.Drip("/drip.png", std::string(4096, 'x'), 0.5); }, 0, "time-out"},
        {"/big.png", [](auto& s) { s.ServeOversized("/big.png", 64ull << 20, true); }, 2048, "response too large"},
    };
    // The oversized case offers 64 MiB where the list says 2048 bytes.
    for (const Case& c : cases) {
        c.arrange(server);
        test::LogCapture log;
        bool called = false;
        std::optional<Bytes> got;
        AssetDownloadTransport::Download(
            server.Url(c.name), 1, std::nullopt,
            [&](std::optional<Bytes> b) {
                called = true;
                got = std::move(b);
            },
            std::nullopt, c.name, c.listedBytes);
        ASSERT_TRUE(Frames([&] { return called; })) << c.name;
        EXPECT_FALSE(got) << c.name;
        EXPECT_EQ(server.RequestCount(c.name), 2u) << c.name;
        // The text ends inside the open bracket, so the log may add detail after the reason.
        EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no attempts left (" + std::string(c.reason))) << c.name;
    }
}

TEST_F(TransportTest, SixRequestsWithLimitFourRunFiveAtOnce) {
    int done = 0;
    int countSeenByCallback = -1;
    for (int i = 0; i < 6; ++i) {
        server.Stall("/s" + std::to_string(i), "ok");
        AssetDownloadTransport::Download(
            server.Url("/s" + std::to_string(i)), 0, std::nullopt, [&](std::optional<Bytes> b) {
                EXPECT_TRUE(b);
                // Only the first request to finish records the count, while the other callbacks
                // merely add to done.
                if (done++ == 0) countSeenByCallback = AssetDownloadTransport::GetRequestHost()->activeRequests();
            });
    }
    // Checked without running a frame: five requests start inside Download and the sixth waits.
    EXPECT_EQ(AssetDownloadTransport::GetRequestHost()->activeRequests(), 5);
    ASSERT_TRUE(Frames([&] { return server.InFlight() == 5; }));
    // Extra frames give the sixth request the chance to start too early, which the next line would
    // catch.
    Frames(3);
    EXPECT_EQ(server.InFlight(), 5);
    server.Release();
    ASSERT_TRUE(Frames([&] { return done == 6; }));
    // The peak stays at five even after the release, so the sixth started only once a place was
    // free.
    EXPECT_EQ(server.MaxInFlight(), 5);
    EXPECT_EQ(countSeenByCallback, 5); // the finishing request still counts inside its callback
}

TEST_F(TransportTest, DestroyedHostFailsItsRequestsOnceWithoutRetrying) {
    server.Stall("/slow");
    int calls = 0;
    // Seven is more than the five that run at once, so both running and waiting requests meet the
    // destruction.
    for (int i = 0; i < 7; ++i) {
        AssetDownloadTransport::Download(server.Url("/slow"), 4, std::nullopt, [&](std::optional<Bytes> b) {
            EXPECT_FALSE(b);
            ++calls;
        });
    }
    Frames(2);
    world.Destroy(&AssetDownloadTransport::GetRequestHost()->GetEntity());
    world.Tick(1.0 / 60);
    // One call each: a lost request would give fewer than seven, a double report more.
    EXPECT_EQ(calls, 7);
    server.Release();
}

} // namespace
} // namespace narravel::player
