// The tool's "video frame" subcommand: the frame at a time through each back end, written as PNG; files it
// cannot play give one line and a non-zero result.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gfx/render_device.h"
#include "platform/image/image_decoder.h"
#include "support/video_clips.h"
#include "tool_command.h"
#include "tool_test_fixture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class VideoCommandTest : public DrawingToolTest {
protected:
    VideoCommandTest() : DrawingToolTest({"video"}) {}
    // The green bar's first column on the written picture's top row band, or -1.
    int BarColumn() {
        auto decoded = Picture(dir / "out.png");
        if (!decoded) return -2;
        for (uint32_t x = 0; x < decoded->width; ++x) {
            const uint8_t* p = decoded->rgba.data() + (5 * decoded->width + x) * 4;
            if (p[1] > 200 && p[0] < 60 && p[2] < 60) return int(x);
        }
        return -1;
    }
};

TEST_F(VideoCommandTest, WritesTheFrameAtATime) {
    const std::string png = (dir / "out.png").string();
    ASSERT_EQ(Run({"frame", VideoClip("bars"), png, "--at", "0.5"}), 0) << err.str();
    EXPECT_EQ(BarColumn(), 32);
    ASSERT_EQ(Run({"frame", VideoClip("bars"), png, "--backend", "engine"}), 0) << err.str();
    EXPECT_EQ(BarColumn(), 0);
    ASSERT_EQ(Run({"frame", VideoClip("bars"), png, "--backend", "vlc"}), 0) << err.str();
    EXPECT_LE(BarColumn(), 16); // libvlc runs in real time: its first copied frame is one of the first few
    EXPECT_GE(BarColumn(), 0);
}

// Clips of each codec the back ends meet, at an even and an odd size, showing one still picture that
// makes a stretch, a crop or a shift visible (red grows along x, green along y, blue waves along x): each
// back end's frame is ffmpeg's own frame at the same time, at the clip's size.
TEST_F(VideoCommandTest, EveryBackEndShowsFfmpegsFrameAtTheClipsSize) {
    struct Case {
        const char* name;
        const char* encoder;
        const char* pixels;
        int width, height;
    } cases[] = {
        {"h264.mp4", "libx264", "yuv420p", 320, 240},     {"h264_odd.mp4", "libx264", "yuv444p", 161, 121},
        {"vp8.webm", "libvpx", "yuv420p", 320, 240},      {"vp8_odd.webm", "libvpx", "yuv420p", 161, 121},
        {"vp9.webm", "libvpx-vp9", "yuv420p", 320, 240},  {"vp9_odd.webm", "libvpx-vp9", "yuv420p", 161, 121},
        {"theora.ogv", "libtheora", "yuv420p", 320, 240}, {"theora_odd.ogv", "libtheora", "yuv420p", 161, 121},
        {"mpeg4.avi", "mpeg4", "yuv420p", 320, 240},      {"mpeg4_odd.avi", "mpeg4", "yuv420p", 161, 121},
    };
    const std::string png = (dir / "out.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::string clip =
            FfmpegClip(c.name, "-f lavfi -i \"nullsrc=s=" + size +
                                   ":r=10:d=1,format=gbrp,geq=r='X*255/(W-1)':g='Y*255/(H-1)':b='128+100*sin(X/9)'\" "
                                   "-c:v " +
                                   c.encoder + " -pix_fmt " + c.pixels + " -q:v 2 -b:v 4M");
        ASSERT_FALSE(clip.empty());
        const std::vector<uint8_t> want = FfmpegFrame(clip, 0);
        ASSERT_EQ(want.size(), size_t(c.width) * size_t(c.height) * 4);
        for (const char* backend : {"engine", "vlc"}) {
            SCOPED_TRACE(backend);
            ASSERT_EQ(Run({"frame", clip, png, "--backend", backend}), 0) << err.str();
            auto got = Picture(png);
            ASSERT_TRUE(got);
            ASSERT_EQ(int(got->width), c.width);
            ASSERT_EQ(int(got->height), c.height);
            // The worst row's mean difference: a few levels of colour conversion, not the 7 to 30 of a
            // stretched or shifted picture.
            double worst = 0;
            int worstRow = 0;
            for (int y = 0; y < c.height; ++y) {
                double sum = 0;
                for (size_t i = size_t(y) * size_t(c.width) * 4, end = i + size_t(c.width) * 4; i < end; ++i)
                    if (i % 4 != 3) sum += std::abs(int(got->rgba[i]) - int(want[i]));
                if (sum / (c.width * 3) > worst) worst = sum / (c.width * 3), worstRow = y;
            }
            EXPECT_LT(worst, 5.0) << "row " << worstRow;
        }
    }
}

TEST_F(VideoCommandTest, FilesItCannotPlayGiveOneLine) {
    const std::string png = (dir / "out.png").string();
    for (const char* name : {"missing.mp4", "text.mp4", "huge.y4m"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run({"frame", BadVideo(name), png}), 1);
        EXPECT_THAT(err.str(), StartsWith("narravel-tool: " + BadVideo(name) + ": "));
        const std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(fs::exists(png));
    }
    EXPECT_EQ(Run({"frame", VideoClip("bars"), png, "--backend", "qt"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("unknown back end"));
    EXPECT_EQ(Run({"frame", VideoClip("bars"), png, "--at", "-1"}), 1);
    EXPECT_EQ(Run({"frame"}), 1);
}

} // namespace
} // namespace narravel::test
