#pragma once
// EasingTable: the particle eases by name (Penner's equations in the four-argument form t, b, c, d: time
// elapsed, start value, change, duration). Unknown, empty and differently cased names give linear.
#include <string_view>

namespace narravel::player::particles {

using EaseFunction = float (*)(float t, float b, float c, float d);

class EasingTable {
public:
    static EaseFunction Get(std::string_view name);
    static float Linear(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
};

} // namespace narravel::player::particles
