// A "video" that is a playlist (HLS, saved under the video's name) naming a clip outside the drama, by a
// path that climbs out of it or by an absolute path: no road plays the outside clip. A local drama and a
// drama served over HTTPS go through "narravel-tool play"; the libvlc back end and the engine's player
// through "narravel-tool video frame".
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/image/image_decoder.h"
#include "platform/net/http_client.h"
#include "play_tool_test.h"
#include "scene/scene_2d_data.h"
#include "support/https_test_server.h"
#include "support/video_clips.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PlayVideoPlaylistTest : public PlayToolTest {
protected:
    void SetUp() override {
        PlayToolTest::SetUp();
        player::RegisterScene2DData();
        fs::create_directories(dir / "drama");
        fs::create_directories(dir / "outside");
        PackSample(dir / "drama");
        // A bright green clip where the playlist points, longer than the chapter.
        const std::string green =
            FfmpegClip("outside_green.ts", "-f lavfi -i color=lime:s=108x192:r=10:d=12 -c:v libx264 -pix_fmt yuv420p "
                                           "-f mpegts");
        ASSERT_FALSE(green.empty());
        fs::copy_file(green, dir / "outside" / "x.ts");
    }
    void TearDown() override {
        platform::HttpClient::Shared().SetCaFile({});
        PlayToolTest::TearDown();
    }
    // The drama's video replaced by a playlist with one entry.
    void WritePlaylist(const std::string& entry) {
        std::ofstream(dir / "drama" / "video" / "sea.mp4", std::ios::trunc)
            << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:12\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:12.0,\n"
            << entry << "\n#EXT-X-ENDLIST\n";
    }
    // The capture at 5.5 s of the scene chapter, a third of the way down beside the title (where the
    // sea video shows), is the outside clip's green.
    bool ShowsGreen(const fs::path& frames) {
        std::ifstream f(frames / "frame_5.50.png", std::ios::binary);
        std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), {});
        std::string why;
        auto picture = platform::ImageDecoder::Decode(png, why);
        EXPECT_TRUE(picture) << why;
        if (!picture) return false;
        const uint8_t* p = picture->rgba.data() + (size_t(picture->height / 3) * picture->width + 10) * 4;
        return p[1] > 200 && p[0] < 60 && p[2] < 60;
    }
    std::vector<std::string> Capture(const std::string& drama) {
        return {drama,  "--chapter", "ch2",  "--frames", "200", "--capture", (dir / "frames").string(),
                "--at", "5.5",       "--log"};
    }
};

TEST_F(PlayVideoPlaylistTest, ALocalDramaPlaysNothingOutsideItself) {
    for (const std::string& entry : {std::string("../../outside/x.ts"), (dir / "outside" / "x.ts").string()}) {
        SCOPED_TRACE(entry);
        WritePlaylist(entry);
        Run(Capture((dir / "drama").string()));
        EXPECT_FALSE(ShowsGreen(dir / "frames"));
        EXPECT_THAT(out.str() + err.str(), HasSubstr("not a video container played here (hls)"));
    }
}

TEST_F(PlayVideoPlaylistTest, ADramaOverHttpsPlaysNothingOutsideItself) {
    HttpsTestServer server;
    server.ServeFolder("/drama/", (dir / "drama").string());
    server.ServeFolder("/outside/", (dir / "outside").string());
    for (const std::string& entry : {std::string("../outside/x.ts"), (dir / "outside" / "x.ts").string()}) {
        SCOPED_TRACE(entry);
        WritePlaylist(entry);
        std::vector<std::string> args = Capture(server.Url("/drama/"));
        for (const char* extra : {"--ca-file", HttpsTestServer::CaFile().c_str(), "--cache"})
            args.push_back(extra);
        args.push_back((dir / ("cache" + std::to_string(entry.size()))).string());
        Run(args);
        EXPECT_FALSE(ShowsGreen(dir / "frames"));
        EXPECT_EQ(server.RequestCount("/outside/x.ts"), 0u);
        EXPECT_THAT(out.str() + err.str(), HasSubstr("not a video container played here (hls)"));
    }
}

TEST_F(PlayVideoPlaylistTest, NeitherBackEndOpensWhatAPlaylistNames) {
    WritePlaylist((dir / "outside" / "x.ts").string());
    const std::string video = (dir / "drama" / "video" / "sea.mp4").string();
    for (const char* backend : {"engine", "vlc"}) {
        SCOPED_TRACE(backend);
        std::ostringstream sink, problem;
        const std::vector<std::string> args = {"video",     "frame", video, (dir / "frame.png").string(),
                                               "--backend", backend};
        EXPECT_EQ(tools::RunTool(args, sink, problem), 1);
        EXPECT_THAT(problem.str(), HasSubstr("not a video container played here (hls)"));
        EXPECT_FALSE(fs::exists(dir / "frame.png"));
    }
}

} // namespace
} // namespace narravel::test
