// The sound track of a video through the loopback device: decoded at its own rate, queued while playing,
// the clock the frames follow, paused, flushed by a seek, scaled by the volume, looped; and without a
// device the video plays silently on its own clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gfx_test_support.h"
#include "platform/audio/audio_device.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/shader.h"
#include "platform/media/video_player.h"
#include "support/sound_fixtures.h"
#include "support/video_clips.h"

namespace narravel::test {
namespace {

using platform::AudioDevice;
using platform::AudioOutput;
using platform::VideoPlayer;

constexpr int kRate = 48000;
constexpr int kStep = 960; // frames of sound per 20 ms step
// Mean absolute value of the clip's sine: amplitude 1/8, made stereo at -3 dB a channel.
constexpr double kToneLevel = 0.125 * 0.70710678 * 2 / 3.14159265;

class VideoSoundTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        ASSERT_TRUE(AudioDevice::Open(AudioOutput::Loopback, kRate));
    }
    void TearDown() override {
        player.Close();
        AudioDevice::Close();
    }

    void Open(bool loop = false) {
        player.SetLooping(loop);
        ASSERT_TRUE(player.Open(VideoClip("tone")));
        ASSERT_TRUE(player.WaitForFrame());
        ASSERT_NE(player.Audio(), nullptr);
    }
    int64_t Unplayed() const { return player.Audio()->QueuedFrames() - player.Audio()->PlayedFrames(); }
    // Steps of 20 ms: the player's frame, then the device mixes it. Before each mix the decoder gets the
    // real time it needs to have the step's sound queued, so the run does not depend on its speed.
    std::vector<float> Run(double seconds) {
        std::vector<float> out;
        std::vector<float> block(size_t(kStep) * 2);
        for (int i = 0; i < int(seconds * 50 + 0.5); ++i) {
            player.Update(0.02);
            for (int wait = 0; wait < 2000 && player.IsPlaying() && Unplayed() < 2 * kStep; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                player.Update(0);
            }
            AudioDevice::Render(block);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }
    // Sign changes of the left channel over frames [from, to).
    static int Crossings(const std::vector<float>& stereo, size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i)
            n += (stereo[2 * i] >= 0) != (stereo[2 * i - 2] >= 0);
        return n;
    }
    int BarColumn() {
        if (!quad) {
            auto* e = world.CreateEntity("video");
            quad = e->AddComponent<platform::QuadRenderer>();
            quad->SetTexture(player.OutputTexture());
            quad->SetPixelsPerUnit(32);
            quad->SetSharedMaterial(std::make_shared<platform::Material>(platform::Shader::Find("Sprites/Default")));
        }
        EXPECT_TRUE(player.WaitForFrame());
        platform::Camera::RenderAll();
        auto px = platform::Graphics::ReadScreenPixels();
        for (int x = 0; x < kScreen; ++x)
            if (Near(At(px, kScreen, x, 10), {0, 255, 1, 255}, 12)) return x;
        return -1;
    }

    VideoPlayer player;
    platform::QuadRenderer* quad = nullptr;
};

TEST_F(VideoSoundTest, TheTrackIsQueuedAtItsRateAndIsTheClockOfTheFrames) {
    Open();
    EXPECT_EQ(player.Audio()->frequency(), kRate);
    EXPECT_EQ(player.Audio()->channels(), 2);
    player.Update(1); // not playing: nothing queued, the clock stands
    EXPECT_EQ(player.Audio()->QueuedFrames(), 0);
    player.Play();
    auto out = Run(0.8);
    EXPECT_NEAR(player.Time(), 0.8, 0.03);
    EXPECT_EQ(BarColumn(), 48); // frame 6 (0.75 .. 0.875 s)
    const auto more = Run(0.2);
    out.insert(out.end(), more.begin(), more.end());
    // A second heard: its frames were played, no more than the device's lead waits queued.
    const int64_t played = player.Audio()->PlayedFrames();
    EXPECT_NEAR(double(played), kRate, 2.0 * kStep);
    EXPECT_GE(player.Audio()->QueuedFrames(), played);
    EXPECT_LE(Unplayed(), int64_t(VideoPlayer::kDeviceLead * kRate) + 2048);
    EXPECT_NEAR(player.Time(), 1.0, 0.03);
    // The sine itself, at its pitch: 440 Hz is 440 sign changes in half a second.
    EXPECT_NEAR(test::MeanLevel(out, 4800, 48000), kToneLevel, 0.01);
    EXPECT_NEAR(Crossings(out, 12000, 36000), 440, 4);
}

TEST_F(VideoSoundTest, PauseStopsQueuingAndSeekDropsWhatWasQueued) {
    Open();
    player.Play();
    Run(0.5);
    player.Pause();
    const int64_t queued = player.Audio()->QueuedFrames(), played = player.Audio()->PlayedFrames();
    const double time = player.Time();
    const auto paused = Run(0.5);
    EXPECT_EQ(player.Audio()->QueuedFrames(), queued);
    EXPECT_EQ(player.Audio()->PlayedFrames(), played);
    EXPECT_EQ(player.Time(), time);
    EXPECT_LT(test::MeanLevel(paused, 0, paused.size() / 2), 1e-4);

    player.Seek(1.5);
    EXPECT_EQ(player.Audio()->QueuedFrames(), 0);
    player.Play();
    const auto after = Run(0.2);
    EXPECT_NEAR(player.Time(), 1.7, 0.03);
    EXPECT_NEAR(double(player.Audio()->PlayedFrames()), 0.2 * kRate, 2.0 * kStep);
    EXPECT_NEAR(test::MeanLevel(after, 2000, after.size() / 2), kToneLevel, 0.015);

    player.Stop();
    EXPECT_EQ(player.Audio()->QueuedFrames(), 0);
    EXPECT_EQ(player.Time(), 0);
}

TEST_F(VideoSoundTest, TheVolumeScalesTheSound) {
    Open();
    player.Play();
    const auto full = Run(0.4);
    player.SetVolume(0.5);
    const auto half = Run(0.4);
    player.SetVolume(-1); // held at 0
    EXPECT_EQ(player.Volume(), 0);
    const auto none = Run(0.4);
    player.SetVolume(7);
    EXPECT_EQ(player.Volume(), 1);
    // Measured after the queued sound of the previous volume has been heard (gain applies at once).
    const double a = test::MeanLevel(full, 4800, full.size() / 2), b = test::MeanLevel(half, 4800, half.size() / 2);
    EXPECT_NEAR(b / a, 0.5, 0.03);
    EXPECT_LT(test::MeanLevel(none, 960, none.size() / 2), 1e-4);
}

TEST_F(VideoSoundTest, LoopingGoesOnWithSoundAndClosingReleasesIt) {
    Open(true);
    player.Play();
    const auto out = Run(2.5);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.Time(), 0.5, 0.05);
    EXPECT_NEAR(test::MeanLevel(out, 2 * kRate + 2400, out.size() / 2), kToneLevel, 0.015);
    player.Close();
    EXPECT_EQ(player.Audio(), nullptr);
    for (int i = 0; i < 4; ++i) { // closed while opening, decoding sound ahead, or waiting for room
        VideoPlayer p;
        p.SetLooping(true);
        ASSERT_TRUE(p.Open(VideoClip("tone")));
        if (i % 2) p.WaitForFrame();
        p.Play();
        p.Update(0.1);
    }
}

TEST_F(VideoSoundTest, WithoutADeviceTheVideoPlaysSilentlyOnItsOwnClock) {
    AudioDevice::Open(AudioOutput::Silent);
    player.SetLooping(false);
    ASSERT_TRUE(player.Open(VideoClip("tone")));
    ASSERT_TRUE(player.WaitForFrame());
    EXPECT_EQ(player.Audio(), nullptr);
    player.Play();
    for (int i = 0; i < 4; ++i) {
        player.Update(0.125);
        ASSERT_TRUE(player.WaitForFrame());
    }
    EXPECT_NEAR(player.Time(), 0.5, 1e-9);
    EXPECT_EQ(BarColumn(), 32); // frame 4
}

} // namespace
} // namespace narravel::test
