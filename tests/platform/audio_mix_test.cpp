// Sources, one-shots, streams and the mixer, heard through the loopback device.
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "support/sound_fixtures.h"

namespace narravel::platform {
namespace {

using test::LevelClip;
using test::MeanLevel;
using test::RenderSeconds;

constexpr int kRate = 48000;

class AudioMixTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AudioDevice::Open(AudioOutput::Loopback, kRate)); }
    void TearDown() override { AudioDevice::Close(); }
};

TEST_F(AudioMixTest, WholeClipPlaysAtItsLevelThenEnds) {
    AudioSource source;
    source.SetClip(LevelClip(0.5, 0.5));
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    const auto out = RenderSeconds(1.0);
    EXPECT_NEAR(MeanLevel(out, 1000, 23000), 0.5, 0.01);
    EXPECT_NEAR(MeanLevel(out, 25000, 48000), 0.0, 1e-4);
    AudioDevice::Update();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioMixTest, VolumeAndMasterDecibelsScaleTheMix) {
    AudioMixer mixer("mixer");
    mixer.ExposeVolume("MasterVolume", mixer.master());
    auto group = mixer.AddGroup("Music");
    AudioSource source;
    source.SetOutputAudioMixerGroup(group);
    source.SetClip(LevelClip(2, 0.8));
    source.SetLoop(true);
    source.SetVolume(0.5f);
    source.Play();
    EXPECT_NEAR(MeanLevel(RenderSeconds(0.2), 2000, 9600), 0.4, 0.01);
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -6.0206f)); // half
    EXPECT_NEAR(MeanLevel(RenderSeconds(0.2), 2000, 9600), 0.2, 0.01);
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -897.0f));
    EXPECT_NEAR(MeanLevel(RenderSeconds(0.2), 2000, 9600), 0.0, 1e-5);
    EXPECT_FALSE(mixer.SetFloat("NoSuchParameter", 0));
    source.SetVolume(7); // limited to 1
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
}

TEST_F(AudioMixTest, OneShotsOverlapAndStopEndsThemAll) {
    AudioSource source;
    source.PlayOneShot(LevelClip(1, 0.2));
    source.PlayOneShot(LevelClip(1, 0.3));
    EXPECT_EQ(source.OneShotCount(), 2u);
    EXPECT_NEAR(MeanLevel(RenderSeconds(0.2), 2000, 9600), 0.5, 0.01);
    source.Stop();
    EXPECT_EQ(source.OneShotCount(), 0u);
    EXPECT_NEAR(MeanLevel(RenderSeconds(0.1), 1000, 4800), 0.0, 1e-4);
}

TEST_F(AudioMixTest, PositionIsKeptAcrossAClipSwapAndWrapsInALoop) {
    auto first = LevelClip(1, 0.5, kRate, 2, "music");
    AudioSource source;
    source.SetClip(first);
    source.SetLoop(true);
    source.Play();
    RenderSeconds(0.25);
    const int64_t at = source.timeSamples();
    EXPECT_NEAR(double(at), 12000, 64);
    source.SetClip(LevelClip(1, 0.5, kRate, 2, "music"));
    source.SetTimeSamples(at);
    source.Play();
    EXPECT_NEAR(double(source.timeSamples()), double(at), 64);
    RenderSeconds(1.0); // past the end: a loop goes on from the start
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(double(source.timeSamples()), double(at), 128);
}

TEST_F(AudioMixTest, StreamedClipPlaysLoopsAndKeepsPosition) {
    const auto pcm = test::Tone(0, 1.0, kRate, 2, 0.5);
    auto bytes = std::make_shared<MemoryByteSource>(test::Encode(pcm, 2, kRate, AudioFormat::Wav));
    std::string error;
    auto clip = AudioClip::Stream(bytes, AudioFormat::Wav, "stream", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_EQ(clip->samples(), kRate);
    AudioSource source;
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
    std::vector<float> out;
    for (int i = 0; i < 45; ++i) { // 1.5 s in 1/30 s frames, as the host renders
        auto frame = RenderSeconds(1.0 / 30);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    EXPECT_NEAR(MeanLevel(out, 1000, 70000), 0.5, 0.01); // no gap at the wrap
    EXPECT_NEAR(double(source.timeSamples()), 24000, 1100);
    source.SetLoop(false);
    RenderSeconds(1.0);
    AudioDevice::Update();
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSilentTest, WithoutADeviceSourcesKeepTheirStateAndNothingFails) {
    AudioDevice::Open(AudioOutput::Silent);
    AudioSource source;
    source.SetClip(LevelClip(1, 0.5));
    source.SetTimeSamples(100);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 100);
    source.PlayOneShot(LevelClip(1, 0.5));
    EXPECT_EQ(source.OneShotCount(), 0u);
    std::vector<float> out(64, 1.0f);
    AudioDevice::Render(out);
    EXPECT_EQ(out[0], 0.0f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    AudioDevice::Close();
}

} // namespace
} // namespace narravel::platform
