// "narravel-tool play --capture" over the sample's scene chapter, which plays a video in its background
// layer: the captures show the video's frames.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/image/image_decoder.h"
#include "play_tool_test.h"
#include "scene/scene_2d_data.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;

class PlayVideoCaptureTest : public PlayToolTest {
protected:
    void SetUp() override {
        PlayToolTest::SetUp();
        player::RegisterScene2DData();
        PackSample(dir);
    }
};

TEST_F(PlayVideoCaptureTest, TheSceneChapterShowsTheSeaVideo) {
    const fs::path frames = dir / "frames";
    ASSERT_EQ(Run({dir.string(), "--chapter", "ch2", "--frames", "200", "--capture", frames.string(), "--at", "5.5"}),
              0)
        << err.str();
    std::ifstream f(frames / "frame_5.50.png", std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), {});
    std::string why;
    auto picture = platform::ImageDecoder::Decode(png, why);
    ASSERT_TRUE(picture) << why;
    // Beside the title, a third of the way down: the video's dark sea (0x102850) under the storm light that
    // the chapter brings onto the background layer over a second (0.6, 0.6, 0.8 at half saturation; most of
    // the way there at this time), where the harbour picture is light without it.
    const uint8_t* p = picture->rgba.data() + (size_t(picture->height / 3) * picture->width + 10) * 4;
    EXPECT_NEAR(p[0], 16, 8);
    EXPECT_NEAR(p[1], 25, 8);
    EXPECT_NEAR(p[2], 52, 8);
}

} // namespace
} // namespace narravel::test
