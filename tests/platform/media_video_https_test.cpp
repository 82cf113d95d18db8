// The video decoder's web streams trust the process's one CA setting, as the HTTP client does: a video
// served over HTTPS with a private CA plays once that CA is set (through the shared client's setting),
// and verification stays on for a server the setting does not vouch for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/tls_trust.h"
#include "platform/media/video_decoder.h"
#include "platform/net/http_client.h"
#include "support/https_test_server.h"
#include "support/video_clips.h"

namespace narravel::platform {
namespace {

using test::HttpsTestServer;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class VideoOverHttpsTest : public ::testing::Test {
protected:
    void SetUp() override { server.Serve("/v/bars.mp4", FileText(test::VideoClip("bars"))); }
    void TearDown() override { HttpClient::Shared().SetCaFile({}); }
    HttpsTestServer server;
};

TEST_F(VideoOverHttpsTest, PlaysFromAServerWithAPrivateCa) {
    HttpClient::Shared().SetCaFile(HttpsTestServer::CaFile());
    EXPECT_EQ(TlsTrust::CaFile(), HttpsTestServer::CaFile());
    VideoDecoder decoder;
    ASSERT_EQ(decoder.Open(server.Url("/v/bars.mp4")), "");
    EXPECT_EQ(decoder.width(), 64);
    VideoFrame frame;
    std::string error;
    EXPECT_EQ(decoder.Next(frame, error), VideoDecoder::Result::Frame) << error;
}

TEST_F(VideoOverHttpsTest, AServerTheSettingDoesNotVouchForIsRefused) {
    HttpClient::Shared().SetCaFile(HttpsTestServer::OtherCaFile());
    VideoDecoder decoder;
    EXPECT_NE(decoder.Open(server.Url("/v/bars.mp4")), "");
}

} // namespace
} // namespace narravel::platform
