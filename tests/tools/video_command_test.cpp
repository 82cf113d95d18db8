// The tool's "video frame" subcommand: the frame at a time through each back end, written as PNG; files it
// cannot play give one line and a non-zero result.
#include <unistd.h>

#include <algorithm>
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
