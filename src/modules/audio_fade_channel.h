#pragma once
// AudioFadeChannel: a looping sound (music or ambience) on one source, switched with cubic fades.
//
// Play(clip, t) keeps a clip of the same name going (swapping in a new clip object at the same frame) and
// fades it back up when it was fading; a new clip while one plays is a crossfade (t/2 out, t/2 in); on an
// idle channel it fades in over t/2; no clip stops the channel over t/2. Stop(t) fades out over t. Fade
// times below 0.05 s switch at once. Fades step once per rendered frame by the platform's frame time
// (their first step inside the call that starts them); the source volume is the fade position cubed.
//
// Across a change of command list: ArmStop (after the new list is applied) marks a playing loop to stop at
// the next ApplyPendingStop (the next frame update) unless the new list plays that name again first. A
// running fade-out is left to finish; another running fade is stopped where it is and the loop goes on.
// A fade that has already ended counts too (its handle is kept until Play, Stop or ArmStop clear it), so
// a loop that faded in keeps playing through one list that no longer plays it and stops at the next.
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace narravel::player {

class AudioFadeChannel {
public:
    static constexpr float kInstantFade = 0.05f;

    // host (on an entity) runs the fade routines; source must outlive the channel (both belong to the module).
    AudioFadeChannel(platform::Behaviour& host, platform::AudioSource& source);

    void Play(const std::shared_ptr<platform::AudioClip>& clip, float fadeTime);
    void Stop(float fadeTime);
    void ApplyPendingStop();
    void ArmStop();
    std::optional<std::string> CurrentClipName() const;

    bool playing() const { return playing_; }
    bool stopPending() const { return stopPending_; }
    bool fadingOut() const { return fadingOut_; }
    float volume() const { return volume_; }
    bool FadeRunning() const;

private:
    platform::Routine FadeIn(float t);
    platform::Routine FadeOut(float t);
    platform::Routine Fade(std::shared_ptr<platform::AudioClip> clip, float t);
    void StopFade();
    void SetVolume(float volume);
    float FrameTime() const;

    platform::Behaviour* host_;
    platform::World* world_;
    platform::AudioSource* source_;
    platform::RoutineHandle fade_;
    bool playing_ = false;
    bool stopPending_ = false;
    bool fadingOut_ = false;
    float volume_ = 1;
};

// AudioOneShotChannel: effects or voices, overlapping one-shots on one source.
struct AudioOneShotChannel {
    platform::AudioSource* source = nullptr;
};

} // namespace narravel::player
