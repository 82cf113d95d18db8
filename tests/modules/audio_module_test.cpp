// The audio module heard through the loopback device: fades and crossfades, carrying a loop across
// command lists, late and repeated one-shots, settings to mixer decibels, reset, missing clips.
#include <cfloat>
#include <cmath>

#include "drama/commands/audio_commands.h"
#include "drama/playback_settings.h"
#include "modules/audio_module.h"
#include "modules/story_fixture.h"
#include "modules/video_player_facade.h"
#include "platform/audio/audio_device.h"
#include "support/sound_fixtures.h"

namespace narravel::test {
namespace {

namespace audio = player::commands::audio;
using platform::AudioDevice;
using platform::AudioFormat;
using platform::AudioOutput;

constexpr int kRate = 48000;
constexpr double kStep = 0.02;
// One frame is 48000 * 0.02 = 960 samples per channel, so the interleaved stereo chunk in Frame
// holds 1920 floats. Frame counts in the tests are seconds divided by kStep: 50 frames make one
// second.
constexpr size_t kChunk = size_t(kRate * kStep);

std::shared_ptr<audio::PlayBGM> Bgm(const std::string& id, float time, const std::string& name, float fade) {
    auto c = MakeCommand<audio::PlayBGM>(id, time);
    c->name = name;
    c->fadeTime = fade;
    return c;
}
std::shared_ptr<audio::PlaySFX> Sfx(const std::string& id, float time, const std::string& name) {
    auto c = MakeCommand<audio::PlaySFX>(id, time);
    c->name = name;
    return c;
}
// Gives a list a command with an id and a time, mostly as a jump target. No test here starts
// ambient sound, so running the command changes nothing that is heard.
std::shared_ptr<audio::StopAmbient> Marker(const std::string& id, float time) {
    return MakeCommand<audio::StopAmbient>(id, time);
}

class AudioModuleTest : public StoryFixture {
protected:
    AudioModuleTest() : StoryFixture(kStep) {
        AudioDevice::Open(AudioOutput::Loopback, kRate);
        // The facade's global volume is static and outlives a test, so a value set through
        // ApplySettings would otherwise carry over into the next one.
        player::VideoPlayerFacade::ResetStaticsForTesting();
        mixer = std::make_shared<platform::AudioMixer>("mixer");
        mixer->ExposeVolume("MasterVolume", mixer->master());
        module = world.CreateEntity("Audio")->AddComponent<player::Audio>();
        module->ambientAudioSource = std::make_shared<platform::AudioSource>();
        module->bgmAudioSource = std::make_shared<platform::AudioSource>();
        module->sfxAudioSource = std::make_shared<platform::AudioSource>();
        module->voiceAudioSource = std::make_shared<platform::AudioSource>();
        // All four sources feed the group behind "MasterVolume", so that one exposed value scales
        // loops and one-shots alike.
        for (auto* s :
             {&module->ambientAudioSource, &module->bgmAudioSource, &module->sfxAudioSource, &module->voiceAudioSource})
            (*s)->SetOutputAudioMixerGroup(mixer->master());
        module->mixer = mixer;
        module->mixerMaster = "MasterVolume";
        // The three levels differ so that a measured level tells which sound is heard: 0.5 is a,
        // 0.25 is b, 0.3 is s, and 0.8 is a and s together.
        AddSound("a.wav", 4, 0.5);
        AddSound("b.wav", 4, 0.25);
        AddSound("s.wav", 2, 0.3);
        // Inside this constructor the virtual call reaches this class's own Frame. It leaves one
        // entry in levels, so tests take levels.size() as their starting index instead of 0.
        Frame();
    }
    ~AudioModuleTest() override {
        // The entity goes first, so the module is destroyed while the device is still open. The
        // raw module pointer must not be used after this.
        world.DestroyImmediate(&module->GetEntity());
        AudioDevice::Close();
    }
    void AddSound(const std::string& name, double seconds, double level) {
        files->files[name] = Encode(Tone(0, seconds, kRate, 2, level), 2, kRate, AudioFormat::Wav);
    }
    // One frame, then the audio of that frame, measured at its end (gain changes ramp in at its start).
    void Frame() override {
        // The world ticks before the render, so a volume set in this frame is already heard in
        // this frame's chunk.
        world.Tick();
        std::vector<float> chunk(kChunk * 2);
        AudioDevice::Render(chunk);
        // Only the last quarter is measured, samples 720 to 960, to keep the gain ramp at the
        // start of the chunk out of the mean.
        levels.push_back(MeanLevel(chunk, kChunk * 3 / 4, kChunk));
    }
    // The result is an index into levels, not an offset from `from`. Check for -1 before passing
    // it on as size_t: it would become a huge start index and the next search would find nothing.
    int FirstAbove(double level, size_t from) const {
        for (size_t i = from; i < levels.size(); ++i)
            if (levels[i] > level) return int(i);
        return -1;
    }
    int FirstBelow(double level, size_t from) const {
        for (size_t i = from; i < levels.size(); ++i)
            if (levels[i] < level) return int(i);
        return -1;
    }
    // First chunk from `from` whose level is within tolerance of `level`; -1 when none.
    int FirstAt(double level, size_t from, double tolerance = 0.004) const {
        for (size_t i = from; i < levels.size(); ++i)
            if (std::fabs(levels[i] - level) <= tolerance) return int(i);
        return -1;
    }

    player::Audio* module = nullptr;
    std::shared_ptr<platform::AudioMixer> mixer;
    std::vector<double> levels; // per frame
};

TEST_F(AudioModuleTest, FadeInOnIdleThenCrossfadeHalfOutHalfIn) {
    Play({{"s1", {Bgm("m1", 0, "a.wav", 2), Bgm("m2", 3, "b.wav", 2)}}});
    const size_t start = levels.size();
    Frames(300);
    // Idle channel, 2 s fade: a fades in over 1 s (50 frames of 0.02 s).
    const int in = FirstAbove(1e-6, start);
    ASSERT_GE(in, 0);
    // The first audible frame is already step one of 50, so full level comes 49 frames later. That
    // step has volume 0.02, heard as 0.5 * 0.02^3 = 0.000004, just above the 0.000001 threshold.
    EXPECT_NEAR(FirstAt(0.5, size_t(in), 1e-3) - in, 49, 1);
    // The crossfade: 1 s out to silence, then 1 s in.
    const int out = FirstBelow(0.499, size_t(in) + 60);
    // The search began 60 frames after `in` because the fade-in itself stays below 0.499 until its
    // last step.
    ASSERT_GE(out, 0);
    // The tolerance also accepts the step before silence, 0.5 * 0.02^3 = 0.000004, so this index
    // may come a frame early.
    const int silent = FirstAt(0, size_t(out), 1e-5);
    EXPECT_NEAR(silent - out, 50, 2); // within two frames
    // Starting at the silence keeps the search off the falling side, where a passes through 0.25
    // as well.
    const int full = FirstAt(0.25, size_t(silent), 1e-3);
    EXPECT_NEAR(full - out, 100, 3);
    EXPECT_EQ(module->bgmAudioSource->clip()->name(), "b.wav");
}

TEST_F(AudioModuleTest, HalfwayThroughAFadeTheVolumeIsTheCube) {
    Frame();
    auto* channel = module->bgmChannel();
    ASSERT_TRUE(channel);
    channel->Play(LevelClip(4, 0.5, kRate, 2, "music"), 2); // idle: a 1 s fade-in
    // Repeated float steps of 0.02 may stop a hair under 0.5, hence the margin. The source then
    // gets 0.5^3 = 0.125, and the 0.5 clip is heard at 0.0625.
    while (channel->volume() < 0.5f - 1e-4f)
        Frame();
    EXPECT_NEAR(channel->volume(), 0.5f, 1e-4f);
    EXPECT_NEAR(module->bgmAudioSource->volume(), 0.125f, 1e-4f);
    EXPECT_NEAR(levels.back(), 0.5 * 0.125, 2e-3);
}

TEST_F(AudioModuleTest, TheSameClipContinuesAcrossCommandListsWithoutRestarting) {
    Play({{"s1", {Bgm("m1", 0, "a.wav", 0)}}, {"s2", {Bgm("m2", 0, "a.wav", 0.5)}}});
    Frames(25);
    const auto clip = module->bgmAudioSource->clip();
    const int64_t before = module->bgmAudioSource->timeSamples();
    // 25 frames are 24000 samples at most; half of that is enough to show the loop was well under
    // way before the jump.
    EXPECT_GT(before, kRate / 4);
    const size_t from = levels.size();
    player::Engine::Jump(Id("s2"), true);
    Frames(10);
    EXPECT_EQ(module->bgmAudioSource->clip(), clip); // the loaded clip was taken over by the new list
    EXPECT_GT(module->bgmAudioSource->timeSamples(), before);
    // The second command asks for a 0.5 s fade, yet the level must not dip: the clip is the same
    // and already at full volume.
    for (size_t i = from; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], 0.5, 1e-3) << "frame " << i;
}

TEST_F(AudioModuleTest, SameNameInAnotherObjectKeepsThePositionAndAFadeOutTurnsBack) {
    Frame();
    auto* channel = module->bgmChannel();
    ASSERT_TRUE(channel);
    auto first = LevelClip(4, 0.5, kRate, 2, "music");
    channel->Play(first, 0);
    Frames(25);
    const int64_t at = module->bgmAudioSource->timeSamples();
    auto second = LevelClip(4, 0.5, kRate, 2, "music");
    channel->Play(second, 0);
    // The source must hold the new object even though only the name matched, while the play
    // position carries over to within 64 samples.
    EXPECT_EQ(module->bgmAudioSource->clip(), second);
    EXPECT_NEAR(double(module->bgmAudioSource->timeSamples()), double(at), 64);

    channel->Stop(1);
    Frames(9); // ten steps of the fade-out, the first inside Stop
    EXPECT_NEAR(channel->volume(), 0.8f, 1e-4f);
    const int64_t during = module->bgmAudioSource->timeSamples();
    // Play takes its first step at once, so 0.8 becomes 0.82 before any frame runs. Nine more
    // steps of 0.02 reach 1.0, and the tenth frame must not overshoot.
    channel->Play(second, 1);
    EXPECT_TRUE(channel->playing());
    EXPECT_NEAR(channel->volume(), 0.82f, 1e-4f); // back up from where it was
    EXPECT_GE(module->bgmAudioSource->timeSamples(), during);
    Frames(10);
    EXPECT_FLOAT_EQ(channel->volume(), 1.0f);
}

TEST_F(AudioModuleTest, ALoopWhoseFadeEndedPlaysThroughTheNextListAndStopsAtTheOneAfter) {
    Play({{"s1", {Bgm("m1", 0, "a.wav", 1)}}, {"s2", {Marker("x", 0)}}, {"s3", {Marker("y", 0)}}});
    Frames(40); // the 0.5 s fade-in has ended
    // The finished fade is the precondition that separates this test from the next one, where the
    // list changes during the fade.
    ASSERT_FALSE(module->bgmChannel()->FadeRunning());
    ASSERT_TRUE(module->bgmAudioSource->isPlaying());
    player::Engine::Jump(Id("s2"), true);
    Frames(5);
    EXPECT_TRUE(module->bgmChannel()->playing());
    EXPECT_TRUE(module->bgmAudioSource->isPlaying());
    EXPECT_NEAR(levels.back(), 0.5, 0.004);
    player::Engine::Jump(Id("s3"), true);
    Frames(5);
    EXPECT_FALSE(module->bgmChannel()->playing());
    EXPECT_FALSE(module->bgmAudioSource->isPlaying());
    EXPECT_NEAR(levels.back(), 0, 1e-5);
}

TEST_F(AudioModuleTest, ALoopFadingInWhenTheListChangesGoesOnAtItsPresentVolume) {
    Play({{"s1", {Bgm("m1", 0, "a.wav", 2)}}, {"s2", {Marker("x", 0)}}});
    Frames(20); // part-way through the 1 s fade-in
    ASSERT_TRUE(module->bgmChannel()->FadeRunning());
    player::Engine::Jump(Id("s2"), true);
    Frames(5);
    // The exact volume depends on the frame in which the fade began, so it is only bracketed here
    // and then used as the reference. At 0.4, for example, the level heard would be 0.5 * 0.064 =
    // 0.032.
    const float volume = module->bgmChannel()->volume();
    EXPECT_GT(volume, 0.2f);
    EXPECT_LT(volume, 1.0f);
    EXPECT_FALSE(module->bgmChannel()->FadeRunning());
    Frames(10);
    EXPECT_TRUE(module->bgmAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(module->bgmChannel()->volume(), volume);
    EXPECT_NEAR(levels.back(), 0.5 * volume * volume * volume, 2e-3);
}

TEST_F(AudioModuleTest, OneShotsSkipWhenTooLateAndPlayOncePerList) {
    const player::CommandList list = {Sfx("fx", 0.5f, "s.wav"), Marker("at1", 1.5f), Marker("at3", 3.5f)};
    Play({{"s1", list}});
    Frame();
    player::Engine::Jump(Id("at3"), false); // the event is passed 3 s late for a 2 s sound
    Frames(5);
    EXPECT_EQ(module->sfxAudioSource->OneShotCount(), 0u);
    EXPECT_NEAR(levels.back(), 0, 1e-5);

    Play({{"s1", list}}); // a new list: the event may act again
    Frame();
    const size_t from = levels.size();
    // The search for the end starts at from + 1, since the first chunk may still be silent. Two
    // seconds at 0.02 s are 100 frames, and the 110 run here cover them.
    player::Engine::Jump(Id("at1"), false); // 1 s late: from its start, all 2 s of it
    Frames(5);
    EXPECT_EQ(module->sfxAudioSource->OneShotCount(), 1u);
    player::Engine::Jump(Id("at1"), false); // passing the event again plays nothing more
    Frames(5);
    EXPECT_EQ(module->sfxAudioSource->OneShotCount(), 1u);
    Frames(100);
    const int end = FirstAt(0, from + 1, 1e-5);
    EXPECT_NEAR(double(end - int(from)), 2.0 / kStep, 2);
    // One second in, a single copy gives 0.3; a second copy started by the repeated jump would add
    // up to 0.6.
    EXPECT_NEAR(levels[from + 50], 0.3, 1e-3);
}

TEST_F(AudioModuleTest, MainVolumeBecomesMasterDecibelsAndVideoVolume) {
    Play({{"s1", {Bgm("m1", 0, "a.wav", 0)}}});
    Frames(5);
    struct Case {
        float mainVolume, dB, heard;
    };
    // Half volume is 20 * log10(0.5) = -6.02 dB and halves the 0.5 clip to 0.25. Zero uses the
    // smallest positive float, which keeps the decibels finite. A volume of 2 is capped at 0 dB
    // for the mixer, while the video facade still receives 2.
    for (const Case c : {Case{0.5f, -6.0206f, 0.25f}, Case{0.0f, 20 * std::log10(FLT_TRUE_MIN), 0.0f},
                         Case{2.0f, 0.0f, 0.5f}, Case{1.0f, 0.0f, 0.5f}}) {
        player::PlaybackSettings settings;
        settings.mainVolume = c.mainVolume;
        module->ApplySettings(settings);
        // No case expects 1, so a value left unwritten cannot pass for a result.
        float dB = 1;
        ASSERT_TRUE(mixer->GetFloat("MasterVolume", dB));
        EXPECT_NEAR(dB, c.dB, 1e-3) << c.mainVolume;
        EXPECT_FLOAT_EQ(player::VideoPlayerFacade::GlobalVolume(), c.mainVolume);
        Frames(2);
        EXPECT_NEAR(levels.back(), c.heard, 1e-3) << c.mainVolume;
    }
    // The zero case computes its expectation with this same expression, so it is pinned to a plain
    // number here.
    EXPECT_NEAR(20 * std::log10(FLT_TRUE_MIN), -897.0f, 0.5f);
}

TEST_F(AudioModuleTest, AMissingClipFadesTheLoopOutAndTheStoryGoesOn) {
    Play({{"s1", {Bgm("m1", 0, "a.wav", 0), Bgm("m2", 0.5f, "missing.wav", 1), Sfx("fx", 1, "s.wav")}}});
    // About 1.2 s: the missing clip comes at 0.5 s and the effect at 1 s. A level of exactly 0.3
    // shows that the loop has gone silent and only the effect is left.
    Frames(60);
    EXPECT_FALSE(module->bgmChannel()->playing());
    EXPECT_EQ(module->sfxAudioSource->OneShotCount(), 1u);
    EXPECT_NEAR(levels.back(), 0.3, 1e-3);
}

TEST_F(AudioModuleTest, ResetStopsEveryChannelAtOnce) {
    Play({{"s1", {Bgm("m1", 0, "a.wav", 0), Sfx("fx", 0, "s.wav")}}});
    Frames(5);
    EXPECT_NEAR(levels.back(), 0.8, 2e-3);
    module->Reset();
    // Far too short for a fade to hide in; the loop's clip must be released as well, not just
    // paused.
    Frames(2);
    EXPECT_FALSE(module->bgmAudioSource->isPlaying());
    EXPECT_FALSE(module->bgmAudioSource->clip());
    EXPECT_EQ(module->sfxAudioSource->OneShotCount(), 0u);
    EXPECT_NEAR(levels.back(), 0, 1e-5);
}

} // namespace
} // namespace narravel::test
