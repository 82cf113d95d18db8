// Sources, one-shots, streams and the mixer, heard through the loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "support/sound_fixtures.h"

namespace narravel::platform {
namespace {

using test::LevelClip;
using test::MeanLevel;
using test::RenderSeconds;

// Frames per second of the loopback device. The frame windows and positions in the device tests
// are counted at this rate, so changing it means recalculating them.
constexpr int kRate = 48000;

// Opens the device anew for each test. TearDown runs after the test body has returned, so sources
// local to the body are destroyed while the device is still open.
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
    // The clip covers frames 0 to 24000 of the 48000 rendered. Both windows stay 1000 frames away
    // from its end, so the exact frame of the change does not matter.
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
    // Clip level 0.8 times source volume 0.5 gives 0.4. The first 2000 of the 9600 frames are left
    // out of each mean, so a short transition after a change does not count.
    EXPECT_NEAR(MeanLevel(RenderSeconds(0.2), 2000, 9600), 0.4, 0.01);
    // The parameter is in decibels: 10^(-6.0206 / 20) is 0.5, which takes the level from 0.4 to
    // 0.2. The source plays through the Music group, so this also shows that the master volume
    // reaches a group's output.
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
    // Overlapping one-shots add up: 0.2 + 0.3 = 0.5. Both last 1 s and only 0.2 s is rendered, so
    // they are still sounding when Stop is called.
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
    // 0.25 s at 48000 frames a second is 12000.
    EXPECT_NEAR(double(at), 12000, 64);
    source.SetClip(LevelClip(1, 0.5, kRate, 2, "music"));
    // The position is set after the new clip and before Play, and Play has to go on from it
    // instead of starting at 0.
    source.SetTimeSamples(at);
    source.Play();
    EXPECT_NEAR(double(source.timeSamples()), double(at), 64);
    RenderSeconds(1.0); // past the end: a loop goes on from the start
    EXPECT_TRUE(source.isPlaying());
    // The clip is 48000 frames long, so one more second leads from about 12000 to 60000, which
    // wraps back to 12000. The tolerance is doubled because the start value already had its own.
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
    // The wrap at frame 48000 lies inside this window. A silent gap of g frames would lower the
    // mean by 0.5 * g / 69000, so one longer than about 1380 frames fails the test.
    EXPECT_NEAR(MeanLevel(out, 1000, 70000), 0.5, 0.01); // no gap at the wrap
    // 72000 frames rendered minus one pass of 48000 leaves 24000.
    EXPECT_NEAR(double(source.timeSamples()), 24000, 1100);
    source.SetLoop(false);
    // About half of the clip remains, so a second without looping runs past its end.
    RenderSeconds(1.0);
    AudioDevice::Update();
    EXPECT_FALSE(source.isPlaying());
}

// Mean absolute sample of one channel of interleaved stereo frames [from, to).
double ChannelLevel(std::span<const float> stereo, int channel, size_t from, size_t to) {
    // Frame i holds its two samples at i * 2 and i * 2 + 1. The range must not be empty, since its
    // length is the divisor, and `to` frames must be present in the span.
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += std::fabs(stereo[i * 2 + size_t(channel)]);
    return sum / double(to - from);
}

// Sounds of more than two channels are heard, whole and streamed, at the left and right levels of
// ffmpeg's own downmix of the same file: a centre channel in both, a back-left one on the left only.
TEST_F(AudioMixTest, SurroundAndQuadFilesPlayDownmixedToStereo) {
    struct Case {
        const char* file;
        const char* channels;
        const char* layout;
        double left, right; // of ffmpeg's -ac 2 decode
    };
    const std::string dir = ::testing::TempDir();
    // The files ffmpeg writes go when the test ends, also when it stops at a failed assertion.
    struct Remove {
        // Declared ahead of the first ffmpeg run and released by its destructor, because a failed
        // ASSERT returns from the test at once and would skip clean-up code placed at the end.
        std::vector<std::string> files;
        ~Remove() {
            for (const auto& f : files)
                std::remove(f.c_str());
        }
    } made{{dir + "five_one.wav", dir + "quad.wav", dir + "downmix.raw"}};
    Case cases[] = {{"five_one.wav", "0|0|0.4|0|0|0", "5.1", 0, 0}, {"quad.wav", "0|0|0.4|0", "quad", 0, 0}};
    // Taken by reference: the measured left and right levels are stored in the array and compared
    // again after the loop.
    for (Case& c : cases) {
        const std::string in = dir + c.file, ref = dir + "downmix.raw";
        ASSERT_TRUE(test::RunFfmpeg("-f lavfi -i \"aevalsrc=" + std::string(c.channels) + ":c=" + c.layout +
                                    ":s=48000:d=1\" -c:a pcm_s16le " + in));
        ASSERT_TRUE(test::RunFfmpeg("-i " + in + " -ac 2 -f s16le -c:a pcm_s16le " + ref));
        const std::vector<uint8_t> theirs = test::ReadBytes(ref);
        ASSERT_GE(theirs.size(), 4u);
        // The expressions are constant, so the first stereo frame stands for the whole file. It is
        // four bytes, low byte first: left in 0 and 1, right in 2 and 3. The cast to int16_t
        // restores the sign before the division scales to 0..1.
        c.left = std::abs(int16_t(theirs[0] | theirs[1] << 8)) / 32768.0;
        c.right = std::abs(int16_t(theirs[2] | theirs[3] << 8)) / 32768.0;
        for (bool streamed : {false, true}) {
            auto bytes = std::make_shared<MemoryByteSource>(test::ReadBytes(in));
            std::string error;
            auto clip = streamed ? AudioClip::Stream(bytes, AudioFormat::Wav, c.file, error)
                                 : AudioClip::Decode(bytes, AudioFormat::Wav, c.file, error);
            ASSERT_TRUE(clip) << c.file << ": " << error;
            EXPECT_EQ(clip->channels(), 2) << c.file;
            AudioSource source;
            source.SetClip(clip);
            source.Play();
            const auto out = RenderSeconds(0.5);
            EXPECT_NEAR(ChannelLevel(out, 0, 1000, 20000), c.left, 2e-3) << c.file << (streamed ? " streamed" : "");
            EXPECT_NEAR(ChannelLevel(out, 1, 1000, 20000), c.right, 2e-3) << c.file << (streamed ? " streamed" : "");
        }
    }
    EXPECT_GT(cases[0].left, 0.1); // the centre is heard on both sides
    EXPECT_NEAR(cases[0].left, cases[0].right, 1e-4);
    EXPECT_GT(cases[1].left, 0.1); // back left on the left only
    EXPECT_NEAR(cases[1].right, 0, 1e-4);
}

// A reader placed at a frame reads what reading from the start gives from there, in every format, near
// the start and far into the file.
TEST(SoundFileReaderTest, SeekLandsOnTheFrameAReadFromTheStartReaches) {
    for (AudioFormat format : {AudioFormat::Wav, AudioFormat::Aiff, AudioFormat::OggVorbis, AudioFormat::Mp3}) {
        auto bytes =
            std::make_shared<MemoryByteSource>(test::Encode(test::Tone(440, 4, 44100, 2, 0.4), 2, 44100, format));
        std::string error;
        auto reader = SoundFileReader::Open(bytes, format, error);
        ASSERT_TRUE(reader) << ToString(format) << ": " << error;
        // Sizes count samples, two per frame. One second of spare room keeps frames beyond the
        // reported count, and the resize then cuts the buffer to what was really read.
        std::vector<int16_t> all(size_t(reader->Frames() + 44100) * 2);
        all.resize(size_t(reader->Read(all)) * 2);
        // The reader stands at the end of its data when the loop begins, so the seek to 0 goes
        // backwards. The tone has 4 * 44100 = 176400 frames, so even 150001 leaves room for the
        // 1000 frames read next.
        for (int64_t frame : {int64_t(0), int64_t(1234), int64_t(100000), int64_t(150001)}) {
            ASSERT_TRUE(reader->Seek(frame)) << ToString(format) << " at " << frame;
            std::vector<int16_t> part(2000);
            ASSERT_EQ(reader->Read(part), 1000) << ToString(format) << " at " << frame;
            EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + frame * 2))
                << ToString(format) << " at " << frame;
        }
    }
}

// Uses no fixture because it opens the device with the silent output itself. Clip, position and
// playing state are kept by the source, whereas a one-shot is simply dropped.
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
    // Filled with 1 beforehand, so a zero afterwards shows that Render wrote silence instead of
    // leaving the buffer alone.
    std::vector<float> out(64, 1.0f);
    AudioDevice::Render(out);
    EXPECT_EQ(out[0], 0.0f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    AudioDevice::Close();
}

} // namespace
} // namespace narravel::platform
