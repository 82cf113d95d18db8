#include "resources/web_resource_provider.h"

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/text/base64.h"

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
        std::string url = "stale";
        EXPECT_TRUE(ResourceProvider::TryGetFilePath(&web, c.path, url));
        EXPECT_EQ(url, c.expected) << c.base << " + " << c.path;
    }
}

TEST(WebResourceProvider, CacheNamesAreBase64WithSlashAsUnderscore) {
    EXPECT_EQ(CachedWebResourceProvider::CacheFileName("https://a/b.png"),
              platform::Base64Encode(std::string_view("https://a/b.png")));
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

    called = false;
    ResourceProvider::LoadData(&web, "https://127.0.0.1.evil.test/drama/a.txt", [&](std::optional<Bytes> b) {
        called = true;
        got = std::move(b);
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(got);
}

TEST_F(WebProviderTest, TenDownloadsWithLimitEightRunNineAtOnce) {
    WebResourceProvider web;
    int done = 0;
    for (int i = 0; i < 10; ++i) {
        server.Stall("/s" + std::to_string(i), "ok");
        ResourceProvider::LoadData(&web, server.Url("/s" + std::to_string(i)), [&](std::optional<Bytes> b) {
            EXPECT_EQ(Text(b), "ok");
            ++done;
        });
    }
    auto* host = WebResourceProvider::GetHost();
    EXPECT_EQ(host->activeRequests(), 9);
    EXPECT_EQ(host->Waiting(), 1u);
    ASSERT_TRUE(Frames([&] { return server.InFlight() == 9; }));
    Frames(5);
    EXPECT_EQ(server.InFlight(), 9);
    server.Release();
    ASSERT_TRUE(Frames([&] { return done == 10; }));
    EXPECT_EQ(server.MaxInFlight(), 9);
    EXPECT_EQ(host->activeRequests(), 0);
}

TEST_F(WebProviderTest, DestroyedHostCompletesPendingDownloadsWithNone) {
    server.Stall("/slow");
    WebResourceProvider web;
    int calls = 0;
    for (int i = 0; i < 12; ++i) {
        ResourceProvider::LoadData(&web, server.Url("/slow"), [&](std::optional<Bytes> b) {
            EXPECT_FALSE(b);
            ++calls;
        });
    }
    Frames(2);
    world.Destroy(&WebResourceProvider::GetHost()->GetEntity());
    world.Tick(1.0 / 60);
    EXPECT_EQ(calls, 12);
    // A later download gets a fresh host with a fresh count.
    server.Serve("/fast", "f");
    std::optional<Bytes> got;
    ResourceProvider::LoadData(&web, server.Url("/fast"), [&](std::optional<Bytes> b) { got = std::move(b); });
    ASSERT_TRUE(Frames([&] { return got.has_value(); }));
    EXPECT_EQ(WebResourceProvider::GetHost()->activeRequests(), 0);
    server.Release();
}

TEST_F(WebProviderTest, CachedProviderAnswersFromItsFileWithoutARequest) {
    // Three "?" in a row put one where Base64 writes "/": such a name is cached as well.
    const std::string path = "/f.png";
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

    server.Serve(path, "changed");
    got.reset();
    bool called = false;
    ResourceProvider::LoadData(&cached, address, [&](std::optional<Bytes> b) {
        called = true;
        got = std::move(b);
    });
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
        EXPECT_EQ(server.RequestCount("/missing"), static_cast<std::size_t>(attempt));
    }
    server.Drop("/cut", std::string(50000, 'x'), 1000);
    bool called = false;
    ResourceProvider::LoadData(&cached, server.Url("/cut"), [&](std::optional<Bytes>) { called = true; });
    ASSERT_TRUE(Frames([&] { return called; }));
    EXPECT_TRUE(fs::is_empty(temp / "web"));
}

} // namespace
} // namespace narravel::player
