#pragma once
// The animation player of an armature: states that play animation data a number of times and fade into
// each other. Playing with a fade time fades the new state in while every other state fades out over the
// same time; bones take the weighted sum of the states' moves. Display and z-order keys come from the
// heaviest state.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeletal/dragonbones/dragonbones_data.h"

namespace narravel::platform::dragonbones {

class Armature;

struct AnimationState {
    std::string name;
    const AnimationData* data = nullptr;
    int playTimes = 1;   // 0: endless
    float totalTime = 0; // one play, seconds
    float timeScale = 1;
    float fadeTotal = 0; // fade-in (or fade-out) length
    float fadeTime = 0;  // time since the fade began
    bool fadingOut = false;

    // Time within the current play (the end of the last play once complete).
    float currentTime() const;
    void SetCurrentTime(float t) { time_ = std::max(0.0f, t); }
    bool isCompleted() const { return playTimes > 0 && time_ >= totalTime * float(playTimes); }
    float weight() const;

private:
    friend class Animation;
    float time_ = 0;
};

class Animation {
public:
    explicit Animation(const ArmatureData* data = nullptr) : data_(data) {}

    bool HasAnimation(std::string_view name) const;
    // playTimes: -1 the data's own count, 0 endless, n that many. Fades in over the data's "fadeInTime".
    AnimationState* Play(std::string_view name, int playTimes = -1);
    AnimationState* FadeIn(std::string_view name, float fadeTime, int playTimes = -1);
    void Stop() { states_.clear(); }
    // The newest state that is not fading out, or null.
    AnimationState* lastState();
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    void Advance(float dt);
    // Poses bones (from the setup pose), slot colours, displays, deforms and draw order.
    void Apply(Armature& armature) const;

private:
    const ArmatureData* data_;
    std::vector<std::unique_ptr<AnimationState>> states_;
};

// The value of a key list at time t (channels n), or false when there are no keys.
bool Sample(const std::vector<ValueKey>& keys, float t, int n, float* out);

} // namespace narravel::platform::dragonbones
