/*
 * Play and Stop first cancel the routine behind fade_, so at most one fade moves the volume at a
 * time. The routines work on volume_, a linear position, which SetVolume turns into the source's
 * loudness. playing_, stopPending_ and fadingOut_ carry the state between calls: ArmStop asks for
 * a stop, ApplyPendingStop carries it out, and a Play or Stop in between withdraws it.
 */
#include "modules/audio_fade_channel.h"

#include "platform/core/time.h"
#include "platform/core/world.h"

namespace narravel::player {

using platform::AudioClip;
using platform::NextFrame;
using platform::Routine;

AudioFadeChannel::AudioFadeChannel(platform::Behaviour& host, platform::AudioSource& source)
    : host_(&host), world_(&host.GetWorld()), source_(&source) {
    source_->SetLoop(true);
}

float AudioFadeChannel::FrameTime() const { return world_->GetTime().DeltaTime(); }

bool AudioFadeChannel::FadeRunning() const { return fade_ && world_->Routines().IsRunning(fade_); }

void AudioFadeChannel::StopFade() {
    if (fade_) host_->StopRoutine(fade_);
    fade_ = {};
}

void AudioFadeChannel::SetVolume(float volume) {
    volume_ = volume;
    source_->SetVolume(volume * volume * volume);
}

void AudioFadeChannel::Play(const std::shared_ptr<AudioClip>& clip, float fadeTime) {
    StopFade();
    stopPending_ = false;
    fadingOut_ = false;
    if (!clip) {
        Stop(fadeTime * 0.5f);
        return;
    }
    const std::shared_ptr<AudioClip>& current = source_->clip();
    if (current && current->name() == clip->name()) {
        if (current != clip) {
            // The position is read before Stop and SetClip, so the new clip object takes over
            // where the old one was; clearing playing_ makes the block below start the source
            // again.
            const int64_t at = source_->timeSamples();
            source_->Stop();
            playing_ = false;
            source_->SetClip(clip);
            source_->SetTimeSamples(at);
        }
        if (!playing_) {
            source_->Play();
            playing_ = true;
        }
        if (volume_ < 1) {
            if (fadeTime < kInstantFade)
                SetVolume(1);
            else
                fade_ = host_->StartRoutine(FadeIn(fadeTime));
        }
        return;
    }
    if (fadeTime < kInstantFade) {
        source_->Stop();
        source_->SetClip(clip);
        source_->Play();
        SetVolume(1);
        playing_ = true;
        return;
    }
    if (playing_) {
        fade_ = host_->StartRoutine(Fade(clip, fadeTime));
        return;
    }
    source_->SetClip(clip);
    SetVolume(0);
    source_->Play();
    playing_ = true;
    fade_ = host_->StartRoutine(FadeIn(fadeTime * 0.5f));
}

void AudioFadeChannel::Stop(float fadeTime) {
    StopFade();
    stopPending_ = false;
    fadingOut_ = false;
    if (fadeTime < kInstantFade) {
        source_->Stop();
        source_->SetClip(nullptr);
        playing_ = false;
        return;
    }
    // Tells ArmStop to let this fade finish; a crossfade leaves the flag false, though its first
    // half fades out too.
    fadingOut_ = true;
    fade_ = host_->StartRoutine(FadeOut(fadeTime));
}

// The clip stays on the source, unlike after Stop, so a later Play of the same name restarts it
// through the same-name branch.
void AudioFadeChannel::ApplyPendingStop() {
    if (!stopPending_) return;
    source_->Stop();
    playing_ = false;
    stopPending_ = false;
}

void AudioFadeChannel::ArmStop() {
    // The last fade's handle, running or ended, spares the loop this once: a fade-out finishes on its own,
    // any other fade is stopped where it is and the loop goes on; only the next change of list can stop it.
    if (fade_) {
        if (!fadingOut_) StopFade();
        return;
    }
    if (playing_) stopPending_ = true;
}

std::optional<std::string> AudioFadeChannel::CurrentClipName() const {
    if (const auto& clip = source_->clip()) return clip->name();
    return std::nullopt;
}

Routine AudioFadeChannel::FadeIn(float t) {
    // t covers the whole range 0 to 1: with t = 2 s and 0.1 s frames a step is 0.05, so a fade-in
    // picked up at 0.5 takes about 1 s.
    while (volume_ < 1) {
        SetVolume(volume_ + FrameTime() / t);
        co_await NextFrame{};
    }
    SetVolume(1);
}

Routine AudioFadeChannel::FadeOut(float t) {
    while (volume_ > 0) {
        // The source limits its volume to 0 .. 1; the position itself may pass 0 on the last step.
        SetVolume(volume_ - FrameTime() / t);
        co_await NextFrame{};
    }
    SetVolume(0);
    source_->Stop();
    source_->SetClip(nullptr);
    playing_ = false;
}

// The clip is taken by value because the routine outlives the Play call. FadeOut ends by clearing
// the clip and playing_, so both are set again before the second half.
Routine AudioFadeChannel::Fade(std::shared_ptr<AudioClip> clip, float t) {
    co_await FadeOut(t * 0.5f);
    source_->SetClip(clip);
    source_->Play();
    SetVolume(0);
    playing_ = true;
    co_await FadeIn(t * 0.5f);
}

} // namespace narravel::player
