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

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class VideoCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (!platform::RenderDevice::Current()) device = platform::RenderDevice::CreateHeadless(16, 16);
    }
    static void TearDownTestSuite() { device.reset(); }
    void SetUp() override {
        dir = fs::temp_directory_path() / ("narravel_video_tool_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), "video");
        return tools::RunTool(args, out, err);
    }
    // The green bar's first column on the written picture's top row band, or -1.
    int BarColumn() {
        std::ifstream f(dir / "out.png", std::ios::binary);
        std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), {});
        std::string why;
        auto decoded = platform::ImageDecoder::Decode(png, why);
        if (!decoded) return -2;
        for (uint32_t x = 0; x < decoded->width; ++x) {
            const uint8_t* p = decoded->rgba.data() + (5 * decoded->width + x) * 4;
            if (p[1] > 200 && p[0] < 60 && p[2] < 60) return int(x);
        }
        return -1;
    }

    static inline std::unique_ptr<platform::RenderDevice> device;
    fs::path dir;
    std::ostringstream out, err;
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
