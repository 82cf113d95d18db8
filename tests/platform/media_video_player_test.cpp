// The engine video player on the committed clips: frames at known times on pixels read back from the
// device, pause, loop, seek, and every kind of bad input ending in the error event with no texture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gfx_test_support.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/shader.h"
#include "platform/media/video_player.h"
#include "support/log_capture.h"
#include "support/video_clips.h"

namespace narravel::test {
namespace {

using platform::Color32;
using platform::VideoPlayer;

constexpr Color32 kRed{254, 0, 0, 255}, kBlue{0, 0, 254, 255}, kGreen{0, 255, 1, 255};

// bars.mp4 drawn over the whole 64 x 64 screen, one video pixel per screen pixel.
class VideoPlayerTest : public GfxTest {
protected:
    void Open(const std::string& clip, bool loop = false) { OpenFile(VideoClip(clip), loop); }
    void OpenFile(const std::string& path, bool loop) {
        player.SetLooping(loop);
        player.onPrepared = [this] { ++prepared; };
        player.onError = [this](const std::string& m) { errors.push_back(m); };
        ASSERT_TRUE(player.Open(path));
        ASSERT_TRUE(player.WaitForFrame());
        ASSERT_EQ(prepared, 1);
        auto* e = world.CreateEntity("video");
        quad = e->AddComponent<platform::QuadRenderer>();
        quad->SetTexture(player.OutputTexture());
        quad->SetPixelsPerUnit(32);
        quad->SetSharedMaterial(std::make_shared<platform::Material>(platform::Shader::Find("Sprites/Default")));
    }
    // Advances by `seconds` in steps of 1/8 s (one frame of the clip) and waits for the frame due then.
    void Advance(double seconds) {
        for (double left = seconds; left > 1e-9; left -= 0.125) {
            player.Update(std::min(0.125, left));
            ASSERT_TRUE(player.WaitForFrame());
        }
    }
    // Screen pixel (x, y), y = 0 at the bottom.
    Color32 Pixel(int x, int y) {
        platform::Camera::RenderAll();
        auto px = platform::Graphics::ReadScreenPixels();
        return At(px, kScreen, x, kScreen - 1 - y);
    }
    // The bar's left column on a row of the top half, or -1.
    int BarColumn() {
        platform::Camera::RenderAll();
        auto px = platform::Graphics::ReadScreenPixels();
        for (int x = 0; x < kScreen; ++x)
            if (Near(At(px, kScreen, x, 10), kGreen, 12)) return x;
        return -1;
    }

    VideoPlayer player;
    platform::QuadRenderer* quad = nullptr;
    int prepared = 0;
    std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, FirstFrameIsShownWhenPreparedTheRightWayUp) {
    Open("bars");
    EXPECT_TRUE(player.IsPrepared());
    EXPECT_EQ(player.Width(), 64);
    EXPECT_EQ(player.Height(), 64);
    EXPECT_NEAR(player.Duration(), 2.0, 0.01);
    EXPECT_TRUE(Near(Pixel(40, 50), kRed, 12));  // top half red
    EXPECT_TRUE(Near(Pixel(40, 10), kBlue, 12)); // bottom half blue
    EXPECT_TRUE(Near(Pixel(3, 50), kGreen, 12));
    EXPECT_EQ(BarColumn(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, PlayingMovesTheBarOneStepPerFrameAndPauseHoldsIt) {
    Open("bars");
    player.Update(1.0); // not playing: the clock stands
    ASSERT_TRUE(player.WaitForFrame());
    EXPECT_EQ(BarColumn(), 0);
    player.Play();
    Advance(0.5);
    EXPECT_NEAR(player.Time(), 0.5, 1e-9);
    EXPECT_EQ(BarColumn(), 32); // frame 4
    player.Pause();
    Advance(0.5);
    EXPECT_EQ(BarColumn(), 32);
    player.Play();
    Advance(0.25);
    EXPECT_EQ(BarColumn(), 48); // frame 6
}

TEST_F(VideoPlayerTest, WithoutLoopingTheLastFrameStays) {
    Open("bars");
    player.Play();
    Advance(2.5);
    EXPECT_EQ(BarColumn(), 56); // frame 15
    EXPECT_FALSE(player.IsPlaying());
    player.Play(); // from the start again
    Advance(0.125);
    EXPECT_EQ(BarColumn(), 8);
}

TEST_F(VideoPlayerTest, LoopingStartsOverAtTheEnd) {
    Open("bars", true);
    player.Play();
    Advance(2.25);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Time(), 0.25, 1e-6);
    EXPECT_EQ(BarColumn(), 16); // frame 2 of the second pass
    Advance(2.0);
    EXPECT_EQ(BarColumn(), 16); // and of the third
}

TEST_F(VideoPlayerTest, ACutShortVideoEndsAtItsLastWholeFrameOrLoopsFromThere) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        LogCapture log;
        VideoPlayer cut;
        cut.SetLooping(loop);
        ASSERT_TRUE(cut.Open(BadVideo("cut.mp4")));
        ASSERT_TRUE(cut.WaitForFrame());
        quad = world.CreateEntity("cut video")->AddComponent<platform::QuadRenderer>();
        quad->SetTexture(cut.OutputTexture());
        quad->SetPixelsPerUnit(32);
        quad->SetSharedMaterial(std::make_shared<platform::Material>(platform::Shader::Find("Sprites/Default")));
        cut.Play();
        std::vector<int> columns; // the bar at every frame of the clip's rate for 3 s
        for (int i = 0; i < 24; ++i) {
            cut.Update(0.125);
            cut.WaitForFrame();
            columns.push_back(BarColumn());
        }
        quad->GetEntity().Destroy();
        world.FlushDestroyed();
        EXPECT_EQ(columns[6], 56); // frame 7, the last whole one
        if (loop) {                // from the start again after the last whole frame, pass after pass
            EXPECT_TRUE(cut.IsPlaying());
            for (int i = 7; i < 24; ++i)
                EXPECT_EQ(columns[size_t(i)], 8 * ((i - 7) % 8)) << "frame " << i;
            EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, "stopped early"));
        } else {
            EXPECT_EQ(columns[7], 56);
            EXPECT_EQ(columns[23], 56);
            EXPECT_FALSE(cut.IsPlaying());
        }
        EXPECT_FALSE(cut.HasFailed());
    }
}

TEST_F(VideoPlayerTest, SeekAndStop) {
    Open("bars");
    player.Seek(0.75);
    ASSERT_TRUE(player.WaitForFrame());
    EXPECT_EQ(BarColumn(), 48);
    player.Play();
    Advance(0.25);
    EXPECT_EQ(BarColumn(), 0); // frame 8
    player.Stop();
    ASSERT_TRUE(player.WaitForFrame());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(BarColumn(), 0);
    EXPECT_EQ(player.Time(), 0);
}

TEST_F(VideoPlayerTest, BadInputEndsInTheErrorEventWithoutATexture) {
    for (const char* name : {"missing.mp4", "empty.mp4", "text.mp4", "truncated.mp4", "huge.y4m"}) {
        SCOPED_TRACE(name);
        VideoPlayer bad;
        std::vector<std::string> messages;
        bool preparedBad = false;
        bad.onError = [&](const std::string& m) { messages.push_back(m); };
        bad.onPrepared = [&] { preparedBad = true; };
        ASSERT_TRUE(bad.Open(BadVideo(name)));
        EXPECT_FALSE(bad.WaitForFrame());
        EXPECT_TRUE(bad.HasFailed());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_FALSE(messages[0].empty());
        EXPECT_FALSE(preparedBad);
        EXPECT_EQ(bad.OutputTexture(), nullptr);
        bad.Update(1); // nothing more happens
        EXPECT_EQ(messages.size(), 1u);
    }
    EXPECT_FALSE(VideoPlayer().Open(""));
}

TEST_F(VideoPlayerTest, OnlyVideoContainersOfAPlayableSizeAreOpened) {
    // A Matroska file whose track claims 65,535 pixels across: refused on the claim, before any frame.
    const std::string small = FfmpegClip("small.mkv", "-f lavfi -i color=red:s=320x240:r=8:d=1 -c:v libx264");
    ASSERT_FALSE(small.empty());
    std::ifstream in(small, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t width = bytes.find(std::string("\xB0\x82\x01\x40", 4)); // PixelWidth, 2 bytes: 320
    ASSERT_NE(width, std::string::npos);
    bytes[width + 2] = bytes[width + 3] = '\xFF';
    const std::string huge = small + ".huge.mkv";
    std::ofstream(huge, std::ios::binary) << bytes;
    struct Case {
        std::string path, reason;
    } cases[] = {
        {huge, "unsupported video size 65535 x 240"},
        {BadVideo("huge.y4m"), "not a video container played here (yuv4mpegpipe)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        VideoPlayer bad;
        std::string message;
        bad.onError = [&](const std::string& m) { message = m; };
        ASSERT_TRUE(bad.Open(c.path));
        EXPECT_FALSE(bad.WaitForFrame());
        EXPECT_EQ(message, c.reason);
    }
}

TEST_F(VideoPlayerTest, ClosingWhileDecodingEndsTheThread) {
    for (int i = 0; i < 5; ++i) {
        VideoPlayer p;
        p.SetLooping(true);
        ASSERT_TRUE(p.Open(VideoClip("bars")));
        if (i % 2) p.WaitForFrame();
        p.Play();
    } // each destructor joins its thread, whether it was opening, waiting for room or decoding
    SUCCEED();
}

} // namespace
} // namespace narravel::test
