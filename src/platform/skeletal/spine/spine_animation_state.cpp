/*
 * Plays animations on numbered tracks and turns their clocks into a pose. SetAnimation keeps the
 * replaced entry as the source of a fade, Update advances the clocks of both and drops the source
 * when the fade ends, and Apply layers the tracks from index zero up. Update touches no skeleton
 * and Apply moves no time, so a frame calls Update and then Apply.
 */
#include "platform/skeletal/spine/spine_animation_state.h"

#include <cmath>
#include <string>

namespace narravel::platform::spine {

float TrackEntry::AnimationTime() const {
    float duration = animation_->duration;
    if (duration <= 0) return 0;
    if (loop) {
        float t = std::fmod(trackTime, duration);
        // fmod keeps the sign: with a duration of 2, 2.5 gives 0.5 but -0.5 stays negative and is
        // lifted to 1.5.
        return t < 0 ? t + duration : t;
    }
    return std::fmin(std::fmax(trackTime, 0.0f), duration);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = data_->FindAnimation(name);
    if (!animation) throw std::invalid_argument("Animation not found: " + std::string(name));
    return SetAnimation(track, *animation, loop);
}

// The entry stores only a pointer, so the animation must outlive it.
std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
    if (track < 0 || track >= kMaxTracks) throw std::invalid_argument("Track index out of range");
    if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation_ = &animation;
    entry->trackIndex_ = track;
    entry->loop = loop;
    auto& slot = tracks_[size_t(track)];
    if (slot) {
        // Mixing out of an entry that was itself mixing keeps only the newer pose.
        slot->mixingFrom_.reset();
        entry->mixingFrom_ = slot;
    }
    slot = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    return track >= 0 && size_t(track) < tracks_.size() ? tracks_[size_t(track)] : nullptr;
}

void AnimationState::ClearTrack(int track) {
    if (track >= 0 && size_t(track) < tracks_.size()) tracks_[size_t(track)].reset();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::Update(float delta) {
    // A NaN or infinity added to a clock would never leave it.
    if (!std::isfinite(delta)) return;
    delta *= timeScale;
    for (auto& entry : tracks_) {
        if (!entry) continue;
        entry->trackTime += delta * entry->timeScale;
        if (auto& from = entry->mixingFrom_) {
            from->trackTime += delta * from->timeScale;
            entry->mixTime += delta;
            if (entry->mixTime >= entry->mixDuration) from.reset();
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    skeleton.SetToSetupPose();
    for (const auto& entry : tracks_) {
        if (!entry) continue;
        float mix = 1;
        if (const auto& from = entry->mixingFrom_) {
            mix = entry->mixDuration > 0 ? std::fmin(entry->mixTime / entry->mixDuration, 1.0f) : 1;
            // The source is applied at its full alpha, not faded down; the new entry then covers
            // it by its mix. At 0.1 of a 0.4 fade that mix is 0.25.
            ApplyAnimation(from->animation(), skeleton, from->AnimationTime(), from->alpha);
        }
        ApplyAnimation(entry->animation(), skeleton, entry->AnimationTime(), mix * entry->alpha);
    }
}

} // namespace narravel::platform::spine
