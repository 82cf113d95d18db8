/*
 * Commands pass through in two stages: Preload requests the clips, then the Apply handlers fetch
 * them and put closures on the timeline that act when their time comes. Loop commands end in Play
 * or Stop of a fade channel, while one-shot commands go through ScheduleOnce, which uses
 * playedCommands_ to ignore repeats. For loops carried over from the list before, Preload sets
 * armPending_, the first ApplyAll arms their stop, and UpdateModule carries it out unless a Play
 * event has withdrawn it. Every path that needs the channels calls EnsureChannels first, since the
 * scene may not have set the sources yet.
 */
#include "modules/audio_module.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "drama/playback_settings.h"
#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "modules/video_player_facade.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "resources/audio_clip_loader.h"

namespace narravel::player {

namespace audio = commands::audio;
using platform::AudioClip;

Audio::Audio() {
    handlers_.On<audio::PlayAmbient>(&Audio::ApplyPlayAmbient);
    handlers_.On<audio::StopAmbient>(&Audio::ApplyStopAmbient);
    handlers_.On<audio::PlayBGM>(&Audio::ApplyPlayBGM);
    handlers_.On<audio::StopBGM>(&Audio::ApplyStopBGM);
    handlers_.On<audio::PlaySFX>(&Audio::ApplyPlaySFX);
    handlers_.On<audio::StopAllSFX>(&Audio::ApplyStopAllSFX);
    handlers_.On<audio::PlayVoice>(&Audio::ApplyPlayVoice);
    handlers_.On<audio::StopAllVoices>(&Audio::ApplyStopAllVoices);
    handlers_.OnPreload<audio::PlayCommand>(&Audio::PreloadWhole);
    handlers_.OnPreload<audio::PlayBGM>(&Audio::PreloadStreamed);
    handlers_.OnPreload<audio::PlayAmbient>(&Audio::PreloadStreamed);
}

Audio::~Audio() { Engine::UnregisterModule(this); }

void Audio::OnEnable() { Engine::RegisterModule<Audio>(this, false, 0); }

void Audio::OnDisable() { Engine::UnregisterModule(this); }

void Audio::SetEnabled(bool enabled) {
    if (EntityOrNull()) GetEntity().SetActive(enabled);
}

// bgmChannel_ stands for all four: nothing is made until every source is set, then all are made
// together. The channels keep raw pointers to the sources of that moment, so a source assigned
// later does not reach them.
bool Audio::EnsureChannels() {
    if (bgmChannel_) return true;
    if (!ambientAudioSource || !bgmAudioSource || !sfxAudioSource || !voiceAudioSource) return false;
    bgmChannel_ = std::make_unique<AudioFadeChannel>(*this, *bgmAudioSource);
    ambientChannel_ = std::make_unique<AudioFadeChannel>(*this, *ambientAudioSource);
    sfxChannel_.source = sfxAudioSource.get();
    voiceChannel_.source = voiceAudioSource.get();
    return true;
}

// The per-list state is renewed before the channel check, so it is right for the new list even
// when the sources are not there yet.
void Audio::Preload(const CommandList& commands, AssetRequestSink& requests) {
    playedCommands_.clear();
    armPending_ = true;
    handlers_.Preload(*this, commands, requests);
    if (!EnsureChannels()) return;
    for (AudioFadeChannel* channel : {ambientChannel_.get(), bgmChannel_.get()})
        if (auto name = channel->CurrentClipName()) requests.Request<StreamingAudioClipLoader>(*name, {});
}

void Audio::PreloadStreamed(const std::shared_ptr<const audio::PlayCommand>& command, AssetRequestSink& requests) {
    requests.Request<StreamingAudioClipLoader>(command->name, {});
}

void Audio::PreloadWhole(const std::shared_ptr<const audio::PlayCommand>& command, AssetRequestSink& requests) {
    requests.Request<AudioClipLoader>(command->name, {});
}

bool Audio::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
    return handlers_.Apply(*this, timeline, command, assets);
}

void Audio::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) {
    // armPending_ is left set while the channels cannot be made, so a later ApplyAll of the same
    // list still arms the loops.
    if (!EnsureChannels() || !armPending_) return;
    armPending_ = false;
    ambientChannel_->ArmStop();
    bgmChannel_->ArmStop();
}

// Example: "theme" plays and ApplyAll has armed it. If the new list's PlayBGM "theme" fires before
// this call, Play clears the pending stop and the loop goes on; otherwise it ends here.
void Audio::UpdateModule(StoryTimeline&, float) {
    if (!EnsureChannels()) return;
    ambientChannel_->ApplyPendingStop();
    bgmChannel_->ApplyPendingStop();
}

void Audio::ApplySettings(const PlaybackSettings& settings) {
    // The lower bound keeps log10 away from 0, where it is minus infinity. A volume of 1 gives 0
    // dB, 0.5 about -6 dB and 0.1 gives -20 dB.
    const float v = std::clamp(settings.mainVolume, FLT_TRUE_MIN, 1.0f);
    if (mixer) mixer->SetFloat(mixerMaster, 20.0f * std::log10(v));
    VideoPlayerFacade::SetGlobalVolume(settings.mainVolume);
}

// A fade time of 0 is below kInstantFade, so both loops take the immediate branch of Stop, which
// also drops a running fade and a pending stop. With the played set empty, one-shot commands may
// act again.
void Audio::Reset() {
    playedCommands_.clear();
    if (!EnsureChannels()) return;
    ambientChannel_->Stop(0);
    bgmChannel_->Stop(0);
    sfxAudioSource->Stop();
    voiceAudioSource->Stop();
}

// The closure owns the clip and holds the module by Ref, so the event can fire after the asset
// source or the module is gone. No once-check is needed: a repeated Play of the same name lets the
// loop run on. A null clip is passed on too, and Play turns it into a stop.
void Audio::ScheduleLoop(StoryTimeline& timeline, const Command& command, Clip clip, float fadeTime, bool ambient) {
    timeline.AddEvent(command.id, command.startTime,
                      [self = platform::Ref<Audio>(this), clip = std::move(clip), fadeTime, ambient](float) {
                          Audio* module = self.Get();
                          if (!module || !module->EnsureChannels()) return;
                          (ambient ? module->ambientChannel_ : module->bgmChannel_)->Play(clip, fadeTime);
                      });
}

void Audio::ScheduleLoopStop(StoryTimeline& timeline, const Command& command, float fadeTime, bool ambient) {
    timeline.AddEvent(command.id, command.startTime, [self = platform::Ref<Audio>(this), fadeTime, ambient](float) {
        Audio* module = self.Get();
        if (!module || !module->EnsureChannels()) return;
        (ambient ? module->ambientChannel_ : module->bgmChannel_)->Stop(fadeTime);
    });
}

void Audio::ScheduleOnce(StoryTimeline& timeline, const std::shared_ptr<const Command>& command,
                         std::function<void(Audio&, float)> action) {
    timeline.AddEvent(command->id, command->startTime,
                      [self = platform::Ref<Audio>(this), command, action = std::move(action)](float elapsed) {
                          Audio* module = self.Get();
                          if (!module || !module->EnsureChannels()) return;
                          // The command is marked only after the module and channel checks, so a
                          // firing that could do nothing does not use it up.
                          if (!module->playedCommands_.insert(command).second) return;
                          action(*module, elapsed);
                      });
}

// Example with a 2 s clip: at elapsed 1.5 it plays, at 2.5 it does not. A null clip is passed
// over.
void Audio::PlayAudio(const Clip& clip, AudioOneShotChannel& channel, float elapsed) {
    // A sound whose whole length passed before its event fired is skipped; a later one plays from its start.
    if (clip && elapsed < clip->length()) channel.source->PlayOneShot(clip);
}

bool Audio::ApplyPlayAmbient(StoryTimeline& timeline, const std::shared_ptr<const audio::PlayAmbient>& command,
                             AssetSource& assets) {
    ScheduleLoop(timeline, *command, assets.Get<AudioClip>(command->name, {}), command->fadeTime, true);
    return true;
}

bool Audio::ApplyStopAmbient(StoryTimeline& timeline, const std::shared_ptr<const audio::StopAmbient>& command,
                             AssetSource&) {
    ScheduleLoopStop(timeline, *command, command->fadeTime, true);
    return true;
}

bool Audio::ApplyPlayBGM(StoryTimeline& timeline, const std::shared_ptr<const audio::PlayBGM>& command,
                         AssetSource& assets) {
    ScheduleLoop(timeline, *command, assets.Get<AudioClip>(command->name, {}), command->fadeTime, false);
    return true;
}

bool Audio::ApplyStopBGM(StoryTimeline& timeline, const std::shared_ptr<const audio::StopBGM>& command, AssetSource&) {
    ScheduleLoopStop(timeline, *command, command->fadeTime, false);
    return true;
}

bool Audio::ApplyPlaySFX(StoryTimeline& timeline, const std::shared_ptr<const audio::PlaySFX>& command,
                         AssetSource& assets) {
    // The clip is fetched while the list is applied, not when the event fires, and the closure
    // keeps it until then.
    ScheduleOnce(timeline, command, [clip = assets.Get<AudioClip>(command->name, {})](Audio& module, float elapsed) {
        module.PlayAudio(clip, module.sfxChannel_, elapsed);
    });
    return true;
}

bool Audio::ApplyStopAllSFX(StoryTimeline& timeline, const std::shared_ptr<const audio::StopAllSFX>& command,
                            AssetSource&) {
    // Stops go through the once-check as well: a second firing would cut off effects started since
    // the first.
    ScheduleOnce(timeline, command, [](Audio& module, float) { module.sfxAudioSource->Stop(); });
    return true;
}

bool Audio::ApplyPlayVoice(StoryTimeline& timeline, const std::shared_ptr<const audio::PlayVoice>& command,
                           AssetSource& assets) {
    // Voices have their own source, so StopAllSFX does not address them, nor StopAllVoices the
    // effects.
    ScheduleOnce(timeline, command, [clip = assets.Get<AudioClip>(command->name, {})](Audio& module, float elapsed) {
        module.PlayAudio(clip, module.voiceChannel_, elapsed);
    });
    return true;
}

bool Audio::ApplyStopAllVoices(StoryTimeline& timeline, const std::shared_ptr<const audio::StopAllVoices>& command,
                               AssetSource&) {
    ScheduleOnce(timeline, command, [](Audio& module, float) { module.voiceAudioSource->Stop(); });
    return true;
}

} // namespace narravel::player
