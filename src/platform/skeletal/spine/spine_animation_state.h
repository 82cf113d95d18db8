#pragma once
// Animation state: tracks of playing animations layered in track order, each mixing out of the entry it
// replaced over the new entry's mix duration. Apply poses the skeleton from its setup pose each time, so
// the result depends only on the tracks' times.
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/skeletal/spine/spine_animation.h"

namespace narravel::platform::spine {

class TrackEntry {
public:
    const Animation& animation() const { return *animation_; }
    int trackIndex() const { return trackIndex_; }

    bool loop = false;
    float trackTime = 0;
    float timeScale = 1;
    float mixDuration = 0;
    float mixTime = 0;
    float alpha = 1;

    // The animation time the track time gives (wrapped when looping, held at the end otherwise).
    float AnimationTime() const;
    const std::shared_ptr<TrackEntry>& mixingFrom() const { return mixingFrom_; }

private:
    const Animation* animation_ = nullptr;
    int trackIndex_ = 0;
    std::shared_ptr<TrackEntry> mixingFrom_;
    friend class AnimationState;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    // Throws std::invalid_argument for an unknown animation or a track index out of range.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    std::shared_ptr<TrackEntry> SetAnimation(int track, const Animation& animation, bool loop);
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    void Update(float delta);
    // Poses the skeleton: setup pose, then every track over the ones below it.
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;
    static constexpr int kMaxTracks = 64;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
};

} // namespace narravel::platform::spine
