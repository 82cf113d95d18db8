/*
 * Runs the web providers against a local test server and checks how addresses are resolved, how
 * many downloads and bytes may be under way, and what the cache folder keeps. A download finishes
 * only while frames are being run, so the tests call Frames until the callback has come; refused
 * addresses and cache hits must answer before LoadData returns. The callbacks write to locals of
 * the test, which therefore has to wait for them. Limits are static members of DownloadLimits and
 * are set before the requests they apply to.
 */
#include "resources/web_resource_provider.h"

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/text/base64.h"
#include "resources/cache_file.h"
#include "resources/download_limits.h"

namespace narravel::player {
namespace {

namespace fs = std::filesystem;
using Bytes = ResourceProvider::Bytes;

std::string Text(const std::optional<Bytes>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("<none>");
}

TEST(WebResourceProvider, ResolvesUnderTheBaseUrlOnly) {
    struct Case {
        const char* base;
        bool allowOther;
        const char* path;
        const char* expected;
    };
    // A relative path is joined with exactly one slash. An absolute one must match the base in
    // scheme, host and port and lie inside its folder, so "dramatic" does not pass for "drama".
    // Climbing out with ".." or starting at the root is refused too. The flag allowOther lifts the
    // rule, and a base that is no address sets no limit.
    const Case cases[] = {
        {"https://cdn.example.com/drama/", false, "img/a.png", "https://cdn.example.com/drama/img/a.png"},
        {"https://cdn.example.com/drama", false, "img/a.png", "https://cdn.example.com/drama/img/a.png"},
        {"https://cdn.example.com/drama", false, "https://cdn.example.com/drama/b.png",
         "https://cdn.example.com/drama/b.png"},
        {"https://cdn.example.com/drama", false, "https://cdn.example.com.evil.net/drama/b.png", ""},
        {"https://cdn.example.com/drama", false, "https://cdn.example.com/dramatic/b.png", ""},
        {"https://cdn.example.com/drama", false, "https://cdn.example.com:444/drama/b.png", ""},
        {"https://cdn.example.com/drama", false, "http://cdn.example.com/drama/b.png", ""},
        {"https://cdn.example.com/drama/", false, "../secret/key", ""},
        {"https://cdn.example.com/drama/", false, "/etc/passwd", ""},
        {"https://cdn.example.com/drama", true, "https://other.example.org/x.png", "https://other.example.org/x.png"},
        {"not a url", false, "https://any.example.org/x", "https://any.example.org/x"},
    };
    for (const Case& c : cases) {
        WebResourceProvider web(c.base, c.allowOther);
        // Starting from a non-empty value shows that a refusal really clears the output. The call
        // returns true even then, so the empty string is the only sign of refusal.
        std::string url = "stale";
        EXPECT_TRUE(ResourceProvider::TryGetFilePath(&web, c.path, url));
        EXPECT_EQ(url, c.expected) << c.base << " + " << c.path;
    }
}

TEST(WebResourceProvider, CacheNamesAreBase64WithSlashAsUnderscore) {
    EXPECT_EQ(CachedWebResourceProvider::CacheFileName("https://a/b.png"),
              platform::Base64Encode(std::string_view("https://a/b.png")));
    // Three bytes of 0x3F split into the 6-bit values 15, 51, 60 and 63, and 63 is written as a
    // slash. In a file name that would start a subfolder, so it is replaced.
    EXPECT_EQ(CachedWebResourceProvider::CacheFileName("???"), "Pz8_"); // Base64 "Pz8/"
}

class WebProviderTest : public NetFixture {};

TEST_F(WebProviderTest, LoadsFromTheServerAndRefusesForeignUrlsAtOnce) {
    server.Serve("/drama/a.txt", "alpha");
    WebResourceProvider web(server.Url("/drama/"), false);
    std::optional<Bytes> got;
    bool called = false;
    ResourceProvider::LoadData(&web, "a.txt", [&](std::optional<Bytes> b) {
        called = true;
        got = std::move(b);
    });
    ASSERT_TRUE(Frames([&] { return called; }));
    EXPECT_EQ(Text(got), "alpha");

    // Only the flag is reset. The old bytes stay in got, so finding it empty below shows that the
    // callback delivered none.
    called = false;
    // The host starts with the server's own address and then goes on, which a plain comparison of
    // prefixes could let through.
    ResourceProvider::LoadData(&web, "https://127.0.0.1.evil.test/drama/a.txt", [&](std::optional<Bytes> b) {
        called = true;
        got = std::move(b);
    });
    // No frame is run between the call and this check, so the refusal has to be delivered from
    // inside LoadData.
    EXPECT_TRUE(called);
    EXPECT_FALSE(got);
}

TEST_F(WebProviderTest, TenDownloadsWithLimitEightRunNineAtOnce) {
    // Without a base address, absolute addresses are accepted as they are.
    WebResourceProvider web;
    int done = 0;
    for (int i = 0; i < 10; ++i) {
        // A stalled reply is held back until Release, so the requests pile up and can be counted.
        server.Stall("/s" + std::to_string(i), "ok");
        ResourceProvider::LoadData(&web, server.Url("/s" + std::to_string(i)), [&](std::optional<Bytes> b) {
            EXPECT_EQ(Text(b), "ok");
            ++done;
        });
    }
    auto* host = WebResourceProvider::GetHost();
    // A new request may still start while eight are running, so the ninth starts and the tenth has
    // to wait.
    EXPECT_EQ(host->activeRequests(), 9);
    EXPECT_EQ(host->Waiting(), 1u);
    ASSERT_TRUE(Frames([&] { return server.InFlight() == 9; }));
    // A few more frames give the waiting request the chance to start too early, which the next
    // check would show.
    Frames(5);
    EXPECT_EQ(server.InFlight(), 9);
    server.Release();
    ASSERT_TRUE(Frames([&] { return done == 10; }));
    // The peak covers the whole run, so the tenth request started only after another had ended.
    EXPECT_EQ(server.MaxInFlight(), 9);
    EXPECT_EQ(host->activeRequests(), 0);
}

TEST_F(WebProviderTest, DestroyedHostCompletesPendingDownloadsWithNone) {
    server.Stall("/slow");
    WebResourceProvider web;
    int calls = 0;
    // Twelve is more than can run at once, so some requests are running and some still queued when
    // the host goes. Both groups must get their callback.
    for (int i = 0; i < 12; ++i) {
        ResourceProvider::LoadData(&web, server.Url("/slow"), [&](std::optional<Bytes> b) {
            EXPECT_FALSE(b);
            ++calls;
        });
    }
    Frames(2);
    world.Destroy(&WebResourceProvider::GetHost()->GetEntity());
    // One tick is enough for the destruction to take effect and all the callbacks to arrive.
    world.Tick(1.0 / 60);
    EXPECT_EQ(calls, 12);
    // A later download gets a fresh host with a fresh count.
    server.Serve("/fast", "f");
    std::optional<Bytes> got;
    ResourceProvider::LoadData(&web, server.Url("/fast"), [&](std::optional<Bytes> b) { got = std::move(b); });
    ASSERT_TRUE(Frames([&] { return got.has_value(); }));
    EXPECT_EQ(WebResourceProvider::GetHost()->activeRequests(), 0);
    // Lets go of the replies to /slow that the server is still holding.
    server.Release();
}

TEST_F(WebProviderTest, CachedProviderAnswersFromItsFileWithoutARequest) {
    // Three "?" in a row put one where Base64 writes "/": such a name is cached as well.
    const std::string path = "/f.png";
    // The server matches on the path alone, so the query only serves to shape the cache name. The
    // next line checks that the encoded address really contains a slash, since the test would
    // prove nothing without one.
    const std::string address = server.Url(path + "?v=???");
    ASSERT_NE(platform::Base64Encode(std::string_view(address)).find('/'), std::string::npos);
    server.Serve(path, "first");
    CachedWebResourceProvider cached((temp / "web").string());
    std::string url;
    ResourceProvider::TryGetFilePath(&cached, address, url);
    EXPECT_EQ(url, address);

    std::optional<Bytes> got;
    ResourceProvider::LoadData(&cached, address, [&](std::optional<Bytes> b) { got = std::move(b); });
    ASSERT_TRUE(Frames([&] { return got.has_value(); }));
    EXPECT_EQ(Text(got), "first");
    const fs::path file = temp / "web" / CachedWebResourceProvider::CacheFileName(address);
    EXPECT_EQ(ReadFile(file), "first");

    // From here a second request would bring back different bytes, so getting "first" again can
    // only come from the cached file.
    server.Serve(path, "changed");
    got.reset();
    bool called = false;
    ResourceProvider::LoadData(&cached, address, [&](std::optional<Bytes> b) {
        called = true;
        got = std::move(b);
    });
    // A cache hit answers within LoadData, with no frame run.
    EXPECT_TRUE(called);
    EXPECT_EQ(Text(got), "first");
    EXPECT_EQ(server.RequestCount(path), 1u);
}

TEST_F(WebProviderTest, FailedDownloadWritesNothingAndIsTriedAgain) {
    CachedWebResourceProvider cached((temp / "web").string());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        bool called = false;
        std::optional<Bytes> got;
        ResourceProvider::LoadData(&cached, server.Url("/missing"), [&](std::optional<Bytes> b) {
            called = true;
            got = std::move(b);
        });
        ASSERT_TRUE(Frames([&] { return called; }));
        EXPECT_FALSE(got);
        // The count goes up with each attempt: a failure is not remembered, and the server is
        // asked again.
        EXPECT_EQ(server.RequestCount("/missing"), static_cast<std::size_t>(attempt));
    }
    server.Drop("/cut", std::string(50000, 'x'), 1000);
    bool called = false;
    ResourceProvider::LoadData(&cached, server.Url("/cut"), [&](std::optional<Bytes>) { called = true; });
    ASSERT_TRUE(Frames([&] { return called; }));
    // A reply that breaks off part way must not leave a partial file, which would later be served
    // as a complete one. Note that is_empty throws when the folder does not exist, so the provider
    // must have created it.
    EXPECT_TRUE(fs::is_empty(temp / "web"));
}

// A 200 that cannot be the file (no body; an error page, by its type or by its text) is a failed download:
// nothing is cached, so once the server is mended the next load gets the real file.
TEST_F(WebProviderTest, AReplyThatCannotBeTheFileIsNotCached) {
    struct Case {
        const char* name;
        std::function<void(test::HttpsTestServer&, const std::string&)> arrange;
    };
    // The last case sends the same error page under a binary type, so it can be recognised by its
    // text alone.
    const Case cases[] = {
        {"empty", [](auto& s, const std::string& p) { s.ServeEmpty(p); }},
        {"html", [](auto& s, const std::string& p) { s.ServeErrorPage(p); }},
        {"html-as-binary", [](auto& s, const std::string& p) { s.ServeErrorPage(p, "application/octet-stream"); }},
    };
    for (const Case& c : cases) {
        // Each case has its own path and its own cache folder, so nothing kept by one can affect
        // the next.
        const std::string path = std::string("/drama/") + c.name + "/chapter1.dat";
        c.arrange(server, path);
        CachedWebResourceProvider cached((temp / c.name).string());
        bool called = false;
        std::optional<Bytes> got;
        ResourceProvider::LoadData(&cached, server.Url(path), [&](std::optional<Bytes> b) {
            called = true;
            got = std::move(b);
        });
        ASSERT_TRUE(Frames([&] { return called; })) << c.name;
        EXPECT_FALSE(got) << c.name;
        EXPECT_TRUE(fs::is_empty(temp / c.name)) << c.name;

        server.Serve(path, "records");
        got.reset();
        ResourceProvider::LoadData(&cached, server.Url(path), [&](std::optional<Bytes> b) { got = std::move(b); });
        ASSERT_TRUE(Frames([&] { return got.has_value(); })) << c.name;
        EXPECT_EQ(Text(got), "records") << c.name;
    }
}

// A cached copy its reader could not read is dropped, so the next load asks the server again.
TEST_F(WebProviderTest, ADiscardedCopyIsFetchedAgain) {
    server.Serve("/drama/a.png", "good");
    CachedWebResourceProvider cached((temp / "web").string(), server.Url("/drama/"));
    // The name is made from the full address, not from the relative path that is passed to
    // LoadData and Discard.
    const fs::path file = temp / "web" / CachedWebResourceProvider::CacheFileName(server.Url("/drama/a.png"));
    // Puts a bad copy in place directly, as if an earlier download had stored it.
    WriteFile(file, "<html>old error page</html>");
    // The result tells whether a stored copy was removed, so a name without one gives false.
    EXPECT_FALSE(ResourceProvider::Discard(&cached, "b.png")); // nothing stored under that name
    EXPECT_TRUE(ResourceProvider::Discard(&cached, "a.png"));
    EXPECT_FALSE(fs::exists(file));
    std::optional<Bytes> got;
    ResourceProvider::LoadData(&cached, "a.png", [&](std::optional<Bytes> b) { got = std::move(b); });
    ASSERT_TRUE(Frames([&] { return got.has_value(); }));
    EXPECT_EQ(Text(got), "good");
    EXPECT_EQ(ReadFile(file), "good");
}

// Each kind of file has its cap: a "picture" of 64 MiB fails early, declared or not, and nothing is kept.
TEST_F(WebProviderTest, OversizedFilesFailEarlyAndAreNotCached) {
    // The cap is lowered to 1 MiB, and the .png ending of the paths is what makes it apply.
    DownloadLimits::pictureMaxBytes = 1 << 20;
    // A declared length can be refused from the header, while a chunked reply has to be counted as
    // it arrives. Both must end in the same failure.
    for (bool declared : {true, false}) {
        const std::string path = declared ? "/declared.png" : "/chunked.png";
        server.ServeOversized(path, 64ull << 20, declared);
        CachedWebResourceProvider cached((temp / "web").string());
        bool called = false;
        std::optional<Bytes> got;
        ResourceProvider::LoadData(&cached, server.Url(path), [&](std::optional<Bytes> b) {
            called = true;
            got = std::move(b);
        });
        ASSERT_TRUE(Frames([&] { return called; })) << path;
        EXPECT_FALSE(got) << path;
        EXPECT_TRUE(fs::is_empty(temp / "web")) << path;
    }
    // The client stopped reading near the cap, not at 128 MiB (the server may have sent some ahead).
    EXPECT_LT(server.OversizedBytesSent(), 24ull << 20);
}

// Running requests hold their largest possible body against the bound on bytes in flight; the others
// wait for room, and all finish.
TEST_F(WebProviderTest, BytesInFlightStayWithinTheBound) {
    DownloadLimits::pictureMaxBytes = 1 << 20;
    // Room for three pictures of up to 1 MiB each. That is fewer than the limit on running
    // requests allows, so it is the bound on bytes that holds the others back.
    DownloadLimits::maxBytesInFlight = 3 << 20;
    WebResourceProvider web;
    int done = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".png";
        server.Stall(path, "ok");
        ResourceProvider::LoadData(&web, server.Url(path), [&](std::optional<Bytes> b) {
            EXPECT_EQ(Text(b), "ok");
            ++done;
        });
    }
    ASSERT_TRUE(Frames([&] { return server.InFlight() == 3; }));
    Frames(5);
    EXPECT_EQ(server.InFlight(), 3);
    // Each running request is counted at its full cap of 1 MiB, although the body is just the two
    // bytes of "ok": the real size is not known beforehand.
    EXPECT_EQ(HttpRequestHost::BytesInFlight(), 3u << 20);
    server.Release();
    ASSERT_TRUE(Frames([&] { return done == 6; }));
    EXPECT_EQ(server.MaxInFlight(), 3);
    // The reserved room has to be given back in full, or later downloads would wait for space that
    // never comes.
    EXPECT_EQ(HttpRequestHost::BytesInFlight(), 0u);
}

// The cache folder keeps within its limit: the least recently used file goes, and a read is a use.
TEST_F(WebProviderTest, TheCacheEvictsTheLeastRecentlyUsedFiles) {
    // Two files of 1000 bytes fit, while a third makes 3000 and forces one out.
    DownloadLimits::cacheMaxBytes = 2500;
    CachedWebResourceProvider cached((temp / "web").string(), server.Url("/d/"));
    // Waits for each load to finish before the next begins, so the order of use is the order of
    // the calls.
    auto load = [&](const std::string& name) {
        std::optional<Bytes> got;
        ResourceProvider::LoadData(&cached, name, [&](std::optional<Bytes> b) { got = std::move(b); });
        EXPECT_TRUE(Frames([&] { return got.has_value(); })) << name;
    };
    // Looks at the folder directly. Asking through the provider would fetch a missing file again
    // and would itself count as a use.
    auto cachedNow = [&](const std::string& name) {
        return fs::exists(temp / "web" / CachedWebResourceProvider::CacheFileName(server.Url("/d/" + name)));
    };
    for (const char* name : {"a.dat", "b.dat", "c.dat"})
        server.Serve(std::string("/d/") + name, std::string(1000, name[0]));
    load("a.dat");
    load("b.dat");
    load("a.dat"); // from the cache: now the more recently used of the two
    load("c.dat");
    EXPECT_TRUE(cachedNow("a.dat"));
    // Without the second read of a.dat, that file would have been the oldest and would have gone
    // in place of this one.
    EXPECT_FALSE(cachedNow("b.dat"));
    EXPECT_TRUE(cachedNow("c.dat"));
    // A single request shows that the second load of a.dat was served from the cache, so it was
    // that read which kept the file.
    EXPECT_EQ(server.RequestCount("/d/a.dat"), 1u);
}

} // namespace
} // namespace narravel::player
