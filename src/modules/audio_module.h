#pragma once
// Audio: the engine module that plays a chapter's sound on four channels: an ambient loop and a music loop
// (AudioFadeChannel: fades, crossfades, carried across command lists by name) and effects and voices
// (one-shots that overlap). It handles PlayAmbient, StopAmbient, PlayBGM, StopBGM, PlaySFX, StopAllSFX,
// PlayVoice and StopAllVoices; each becomes one timeline event at the command's start time.
//
// Preload asks the batch for every clip a list names: loops streamed, the rest decoded whole, and the two
// loops playing now again, so they stay loaded. A one-shot command acts at most once between two Preload
// or Reset calls, and a one-shot whose whole length lies before the moment its event fires is not played.
// A clip that failed to load leaves its channel silent (a loop stops over half the fade time).
// ApplySettings sets the mixer's exposed master volume in dB (20 log10 of the main volume, held to
// [smallest positive float, 1]) and the video volume; Reset stops every channel at once.
//
// The sources and the mixer come with the scene and are set before the first command list; the channels
// are made on first use. A behaviour; it registers with the engine (end of the list) while enabled.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "drama/commands/audio_commands.h"
#include "engine/command_handlers.h"
#include "engine/engine_module.h"
#include "modules/audio_fade_channel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"

namespace narravel::player {

class Audio : public platform::Behaviour, public EngineModule, public ISettingsReceiver, public IResettable {
public:
    Audio();
    ~Audio() override;

    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;
    const CommandHandlers* Handlers() const override { return &handlers_; }
    void ApplySettings(const PlaybackSettings& settings) override;
    void Reset() override;

    // Set with the scene.
    std::shared_ptr<platform::AudioSource> ambientAudioSource;
    std::shared_ptr<platform::AudioSource> bgmAudioSource;
    std::shared_ptr<platform::AudioSource> sfxAudioSource;
    std::shared_ptr<platform::AudioSource> voiceAudioSource;
    std::shared_ptr<platform::AudioMixer> mixer;
    std::string mixerMaster;

    // Null until the sources are set and the module is first used.
    AudioFadeChannel* bgmChannel() { return EnsureChannels() ? bgmChannel_.get() : nullptr; }
    AudioFadeChannel* ambientChannel() { return EnsureChannels() ? ambientChannel_.get() : nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    using Clip = std::shared_ptr<platform::AudioClip>;

    bool ApplyPlayAmbient(StoryTimeline& timeline, const std::shared_ptr<const commands::audio::PlayAmbient>& command,
                          AssetSource& assets);
    bool ApplyStopAmbient(StoryTimeline& timeline, const std::shared_ptr<const commands::audio::StopAmbient>& command,
                          AssetSource& assets);
    bool ApplyPlayBGM(StoryTimeline& timeline, const std::shared_ptr<const commands::audio::PlayBGM>& command,
                      AssetSource& assets);
    bool ApplyStopBGM(StoryTimeline& timeline, const std::shared_ptr<const commands::audio::StopBGM>& command,
                      AssetSource& assets);
    bool ApplyPlaySFX(StoryTimeline& timeline, const std::shared_ptr<const commands::audio::PlaySFX>& command,
                      AssetSource& assets);
    bool ApplyStopAllSFX(StoryTimeline& timeline, const std::shared_ptr<const commands::audio::StopAllSFX>& command,
                         AssetSource& assets);
    bool ApplyPlayVoice(StoryTimeline& timeline, const std::shared_ptr<const commands::audio::PlayVoice>& command,
                        AssetSource& assets);
    bool ApplyStopAllVoices(StoryTimeline& timeline,
                            const std::shared_ptr<const commands::audio::StopAllVoices>& command, AssetSource& assets);

    // Loops (music, ambience) stream; every other play command's clip is decoded whole.
    void PreloadStreamed(const std::shared_ptr<const commands::audio::PlayCommand>& command,
                         AssetRequestSink& requests);
    void PreloadWhole(const std::shared_ptr<const commands::audio::PlayCommand>& command, AssetRequestSink& requests);

    bool EnsureChannels();
    // Schedules the loop channel's Play of the clip at the command's time.
    void ScheduleLoop(StoryTimeline& timeline, const Command& command, Clip clip, float fadeTime, bool ambient);
    void ScheduleLoopStop(StoryTimeline& timeline, const Command& command, float fadeTime, bool ambient);
    // Schedules a one-shot action that runs at most once per command list.
    void ScheduleOnce(StoryTimeline& timeline, const std::shared_ptr<const Command>& command,
                      std::function<void(Audio&, float elapsed)> action);
    void PlayAudio(const Clip& clip, AudioOneShotChannel& channel, float elapsed);

    CommandHandlerTable<Audio> handlers_;
    std::unique_ptr<AudioFadeChannel> bgmChannel_;
    std::unique_ptr<AudioFadeChannel> ambientChannel_;
    AudioOneShotChannel sfxChannel_;
    AudioOneShotChannel voiceChannel_;
    // One-shot commands whose action has run in this command list (held, so an address is never reused).
    std::set<std::shared_ptr<const Command>> playedCommands_;
    // Set by Preload: the engine calls ApplyAll more than once for one prepared list, and only the first
    // call of a list arms the loops to stop.
    bool armPending_ = false;
};

} // namespace narravel::player
