// "narravel-tool play https://..." reads a served drama folder through the cached web provider, and
// plays it again from the cache once the server is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/net/http_client.h"
#include "play_tool_test.h"
#include "resources/download_limits.h"
#include "resources/web_resource_provider.h"
#include "support/https_test_server.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PlayWebTest : public PlayToolTest {
protected:
    void SetUp() override {
        PlayToolTest::SetUp();
        fs::create_directories(dir / "served");
        PackSample(dir / "served");
        server.ServeFolder("/drama/", (dir / "served").string());
    }
    void TearDown() override {
        platform::HttpClient::Shared().SetCaFile({});
        PlayToolTest::TearDown();
    }
    std::vector<std::string> Args(const std::string& ca) {
        return {server.Url("/drama/"),   "--chapter", "ch1", "--frames", "300", "--ca-file", ca, "--cache",
                (dir / "cache").string()};
    }

    HttpsTestServer server;
};

TEST_F(PlayWebTest, PlaysOverHttpsAndThenFromTheCacheWithTheServerStopped) {
    ASSERT_EQ(Run(Args(HttpsTestServer::CaFile())), 0) << err.str();
    const std::string first = out.str();
    EXPECT_THAT(first, HasSubstr("chapter \"ch1\" from \"chapter1.dat\": 6 states"));
    EXPECT_THAT(first, HasSubstr("variables: gold=\"0\" took_ferry=\"1\""));
    EXPECT_EQ(server.RequestCount("/drama/drama.dat"), 1u);
    EXPECT_EQ(server.RequestCount("/drama/chapter1.dat"), 1u);

    server.Stop();
    ASSERT_EQ(Run(Args(HttpsTestServer::CaFile())), 0) << err.str();
    // The story plays the same; sounds are fetched by URL and not cached, so the loading state may differ.
    EXPECT_THAT(out.str(), HasSubstr("chapter \"ch1\" from \"chapter1.dat\": 6 states"));
    EXPECT_THAT(out.str(), HasSubstr("variables: gold=\"0\" took_ferry=\"1\""));
}

// A drama record the server does not have: one request and one warning line naming the file and the
// reason, then the tool's own line.
TEST_F(PlayWebTest, AMissingDramaRecordIsOneRequestAndOneLine) {
    fs::remove(dir / "served" / "drama.dat");
    EXPECT_NE(Run(Args(HttpsTestServer::CaFile())), 0);
    EXPECT_EQ(server.RequestCount("/drama/drama.dat"), 1u);
    const std::string errors = err.str();
    size_t lines = 0;
    for (size_t at = errors.find("drama.dat failed"); at != std::string::npos;
         at = errors.find("drama.dat failed", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << errors;
    EXPECT_THAT(errors, HasSubstr("status 404"));
}

TEST_F(PlayWebTest, AnUntrustedCertificateIsRefused) {
    EXPECT_NE(Run(Args(HttpsTestServer::OtherCaFile())), 0);
    EXPECT_THAT(err.str(), HasSubstr("drama.dat"));
    EXPECT_FALSE(fs::exists(dir / "cache") && !fs::is_empty(dir / "cache"));
}

// A server that drips bytes holds the download no longer than the minimum rate allows: the run ends
// with an error naming the file (the limit's window shortened for the test).
TEST_F(PlayWebTest, ADrippingServerFailsTheDownloadWithAClearError) {
    player::DownloadLimits::minRateWindowMs = 1000;
    server.Drip("/drama/chapter1.dat", std::string(4096, 'x'), 0.5);
    EXPECT_NE(Run(Args(HttpsTestServer::CaFile())), 0);
    EXPECT_THAT(err.str(), HasSubstr("chapter1.dat"));
    EXPECT_THAT(err.str(), HasSubstr("time-out"));
}

// One bad 200 reply for a chapter does not stay: it is not cached, and once the server is mended the
// drama plays. A bad copy already in the cache is dropped when it cannot be read, and fetched again.
TEST_F(PlayWebTest, ABadReplyOrABadCachedCopyDoesNotBreakTheDrama) {
    const std::string chapter = "/drama/chapter1.dat";
    for (bool html : {true, false}) {
        if (html) {
            server.ServeErrorPage(chapter);
        } else {
            server.ServeEmpty(chapter);
        }
        EXPECT_NE(Run(Args(HttpsTestServer::CaFile())), 0) << (html ? "html" : "empty");
        server.Remove(chapter); // the folder's real file again
        ASSERT_EQ(Run(Args(HttpsTestServer::CaFile())), 0) << err.str();
        EXPECT_THAT(out.str(), HasSubstr("chapter \"ch1\" from \"chapter1.dat\": 6 states"));
        fs::remove_all(dir / "cache");
    }

    ASSERT_EQ(Run(Args(HttpsTestServer::CaFile())), 0) << err.str();
    const fs::path copy = dir / "cache" / player::CachedWebResourceProvider::CacheFileName(server.Url(chapter));
    ASSERT_TRUE(fs::exists(copy));
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << "<!DOCTYPE html><html>stale error page</html>";
    ASSERT_EQ(Run(Args(HttpsTestServer::CaFile())), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("chapter \"ch1\" from \"chapter1.dat\": 6 states"));
    EXPECT_EQ(server.RequestCount(chapter), 6u); // two a round, one, then the dropped copy's new fetch
}

// A chapter far beyond what a chapter can be fails at its cap, and no part of it is kept.
TEST_F(PlayWebTest, AnOversizedChapterFailsAndLeavesNothingInTheCache) {
    player::DownloadLimits::dataMaxBytes = 4 << 20;
    server.ServeOversized("/drama/chapter1.dat", 256ull << 20, false);
    EXPECT_NE(Run(Args(HttpsTestServer::CaFile())), 0);
    EXPECT_THAT(err.str(), HasSubstr("chapter1.dat"));
    EXPECT_FALSE(fs::exists(dir / "cache" /
                            player::CachedWebResourceProvider::CacheFileName(server.Url("/drama/chapter1.dat"))));
    EXPECT_LT(server.OversizedBytesSent(), 64ull << 20);
}

} // namespace
} // namespace narravel::test
