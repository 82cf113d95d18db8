/*
 * Maps easing names to functions that share one signature: t is the elapsed time, b the start
 * value, c the total change (not the end value) and d the duration. A curve gives b at t = 0 and b
 * + c at t = d, up to rounding, and may leave that range in between. Callers fetch a function
 * through Get and then call it directly. The curves keep no state, and they divide by d, so the
 * duration must not be zero.
 */
#include "particles/easing_table.h"

#include <cmath>
#include <utility>

namespace narravel::player::particles {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

float Pow2(float e) { return std::exp2(e); }

float InQuad(float t, float b, float c, float d) {
    float p = t / d;
    return c * p * p + b;
}
float OutQuad(float t, float b, float c, float d) {
    float p = t / d;
    // Rises fast, then slows: with b = 0, c = 10 and p = 0.5 it gives 7.5.
    return b - c * p * (p - 2);
}
float InOutQuad(float t, float b, float c, float d) {
    // The InOut curves scale time so that u runs from 0 to 2 and switch formula at u = 1. Both
    // halves must give b + c / 2 there, or the value would jump in the middle.
    float u = t / (d * 0.5f);
    if (u < 1) return c / 2 * u * u + b;
    return -c / 2 * ((u - 1) * (u - 3) - 1) + b;
}
float InCubic(float t, float b, float c, float d) {
    float p = t / d;
    return c * p * p * p + b;
}
float OutCubic(float t, float b, float c, float d) {
    float q = t / d - 1;
    return c * (q * q * q + 1) + b;
}
float InOutCubic(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1) return c / 2 * u * u * u + b;
    // v runs from -1 to 0, so the cube plus 2 runs from 1 to 2 and the result from half of the
    // change to all of it.
    float v = u - 2;
    return c / 2 * (v * v * v + 2) + b;
}
float InQuart(float t, float b, float c, float d) {
    float p = t / d;
    return c * p * p * p * p + b;
}
float OutQuart(float t, float b, float c, float d) {
    float q = t / d - 1;
    // An even power loses the sign of q and falls from 1 to 0, so this is subtracted, unlike the
    // odd powers, which add 1.
    return b - c * (q * q * q * q - 1);
}
float InOutQuart(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1) return c / 2 * u * u * u * u + b;
    float v = u - 2;
    return -c / 2 * (v * v * v * v - 2) + b;
}
float InQuint(float t, float b, float c, float d) {
    float p = t / d;
    return c * p * p * p * p * p + b;
}
float OutQuint(float t, float b, float c, float d) {
    float q = t / d - 1;
    return c * (q * q * q * q * q + 1) + b;
}
float InOutQuint(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1) return c / 2 * u * u * u * u * u + b;
    float v = u - 2;
    return c / 2 * (v * v * v * v * v + 2) + b;
}
float InSine(float t, float b, float c, float d) { return c - c * std::cos(t / d * kHalfPi) + b; }
float OutSine(float t, float b, float c, float d) { return c * std::sin(t / d * kHalfPi) + b; }
float InOutSine(float t, float b, float c, float d) { return -c / 2 * (std::cos(t * kPi / d) - 1) + b; }
// At t = 0 the formula would give c / 1024 above b rather than b itself, hence the separate case.
// OutExpo has the same gap at its end.
float InExpo(float t, float b, float c, float d) { return t == 0 ? b : c * Pow2(10 * (t / d - 1)) + b; }
float OutExpo(float t, float b, float c, float d) { return t == d ? b + c : c * (1 - Pow2(-10 * t / d)) + b; }
float InOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    float u = t / (d * 0.5f);
    if (u < 1) return c / 2 * Pow2(10 * (u - 1)) + b;
    return c / 2 * (2 - Pow2(-10 * (u - 1))) + b;
}
float InCirc(float t, float b, float c, float d) {
    float p = t / d;
    // Past t = d the square root gets a negative number and the result is NaN, so t must stay
    // within the duration.
    return b - c * (std::sqrt(1 - p * p) - 1);
}
float OutCirc(float t, float b, float c, float d) {
    float q = t / d - 1;
    return c * std::sqrt(1 - q * q) + b;
}
float InOutCirc(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1) return -c / 2 * (std::sqrt(1 - u * u) - 1) + b;
    float v = u - 2;
    return c / 2 * (std::sqrt(1 - v * v) + 1) + b;
}
float InElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    float p = t / d;
    if (p == 1) return b + c;
    // One swing lasts three tenths of the duration. Shifting by a quarter period makes the sine -1
    // at q = 0, so the formula itself arrives at b + c.
    float period = d * 0.3f, s = period / 4, q = p - 1;
    return b - c * Pow2(10 * q) * std::sin((q * d - s) * kTwoPi / period);
}
float OutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    float p = t / d;
    if (p == 1) return b + c;
    float period = d * 0.3f, s = period / 4;
    // The quarter-period shift makes the sine -1 at p = 0, which cancels the added c and starts
    // the curve at b. At p = 1 a small remainder of the swing would be left, so that end is
    // returned separately.
    return c * Pow2(-10 * p) * std::sin((p * d - s) * kTwoPi / period) + c + b;
}
float InOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    float u = t / (d * 0.5f);
    if (u == 2) return b + c;
    float period = d * 0.45000002f, s = period / 4, v = u - 1;
    // At u = 1 the sine is -1 in both formulas and each gives b + c / 2, so the halves join.
    if (u < 1) return b - c / 2 * Pow2(10 * v) * std::sin((v * d - s) * kTwoPi / period);
    return c / 2 * Pow2(-10 * v) * std::sin((v * d - s) * kTwoPi / period) + c + b;
}
float InBack(float t, float b, float c, float d) {
    float p = t / d;
    // The bracket is negative until p is about 0.63, so the value first moves away from the
    // target: p = 0.5 gives about -0.088 of the change. At p = 1 the bracket is 1.
    return c * p * p * (2.70158f * p - 1.70158f) + b;
}
float OutBack(float t, float b, float c, float d) {
    float q = t / d - 1;
    // The mirror of InBack, overshooting before it settles: halfway through it is at about 1.088
    // of the change.
    return c * (q * q * (2.70158f * q + 1.70158f) + 1) + b;
}
float InOutBack(float t, float b, float c, float d) {
    float u = t / (d * 0.5f);
    if (u < 1) return c / 2 * (u * u * (3.5949094f * u - 2.5949094f)) + b;
    float v = u - 2;
    return c / 2 * (v * v * (3.5949094f * v + 2.5949094f) + 2) + b;
}
// Runs the out-bounce backwards in time from zero and takes it from c, so the bounces come first.
float InBounce(float t, float b, float c, float d) { return c - EasingTable::EaseOutBounce(d - t, 0, c, d) + b; }
float InOutBounce(float t, float b, float c, float d) {
    // Each half plays a full bounce at double speed and half height; at t = d / 2 the second half
    // starts from c / 2 + b.
    if (t < d / 2) return (c - EasingTable::EaseOutBounce(d - 2 * t, 0, c, d)) * 0.5f + b;
    return EasingTable::EaseOutBounce(2 * t - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

constexpr std::pair<std::string_view, EaseFunction> kEases[] = {
    {"linear", &EasingTable::Linear},
    {"easeInQuad", &InQuad},
    {"easeOutQuad", &OutQuad},
    {"easeInOutQuad", &InOutQuad},
    {"easeInCubic", &InCubic},
    {"easeOutCubic", &OutCubic},
    {"easeInOutCubic", &InOutCubic},
    {"easeInQuart", &InQuart},
    {"easeOutQuart", &OutQuart},
    {"easeInOutQuart", &InOutQuart},
    {"easeInQuint", &InQuint},
    {"easeOutQuint", &OutQuint},
    {"easeInOutQuint", &InOutQuint},
    {"easeInSine", &InSine},
    {"easeOutSine", &OutSine},
    {"easeInOutSine", &InOutSine},
    {"easeInExpo", &InExpo},
    {"easeOutExpo", &OutExpo},
    {"easeInOutExpo", &InOutExpo},
    {"easeInCirc", &InCirc},
    {"easeOutCirc", &OutCirc},
    {"easeInOutCirc", &InOutCirc},
    {"easeInElastic", &InElastic},
    {"easeOutElastic", &OutElastic},
    {"easeInOutElastic", &InOutElastic},
    {"easeInBack", &InBack},
    {"easeOutBack", &OutBack},
    {"easeInOutBack", &InOutBack},
    {"easeOutBounce", &EasingTable::EaseOutBounce},
    {"easeInBounce", &InBounce},
    {"easeInOutBounce", &InOutBounce},
};

} // namespace

float EasingTable::Linear(float t, float b, float c, float d) { return t * c / d + b; }

float EasingTable::EaseOutBounce(float t, float b, float c, float d) {
    float p = t / d;
    // Four parabolas with one steepness meet at 4/11, 8/11 and 10/11 of the time, where the value
    // touches b + c. Between touches it dips to 0.75, 0.9375 and 0.984375 of the change; p = 0.5
    // gives about 0.766.
    if (p < 0.36363637f) return c * 7.5625f * p * p + b;
    if (p < 0.72727275f) {
        float q = p - 0.54545456f;
        return c * (7.5625f * q * q + 0.75f) + b;
    }
    if (p < 0.90909094f) {
        float q = p - 0.8181818f;
        return c * (7.5625f * q * q + 0.9375f) + b;
    }
    float q = p - 0.95454544f;
    return c * (7.5625f * q * q + 0.984375f) + b;
}

EaseFunction EasingTable::Get(std::string_view name) {
    // Names must match exactly, including case. An unknown or empty name falls back to Linear, so
    // the result is never null and can be called unchecked.
    for (const auto& [n, f] : kEases)
        if (n == name) return f;
    return &Linear;
}

} // namespace narravel::player::particles
