/*
 * Computes easing curves: Ease switches on the code, works out the simple curves inline and hands
 * the back, elastic and spring codes to helpers. EaseElastic and EaseBack treat their in-out curve
 * as the default case, so they rely on Ease to pass only their own codes. Progress is clamped for
 * the spring curve only.
 */
#include "engine/easing.h"

#include <cmath>

namespace narravel::player {
namespace {

constexpr float kPi = 3.1415927f;
// Every elastic curve uses the same period and phase shift (the in-out one too).
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticShift = 0.075f;

// At u = 0 the angle is a quarter turn back (-0.075 / 0.3), whose sine is -1; that makes the in
// curve end at 1 and the out curve start at 0.
float ElasticAngle(float u) { return (u - kElasticShift) * (2.0f * kPi) / kElasticPeriod; }

// Passes p on unscaled, so both halves must be written for the full range and meet at 0.5.
float InOut(float p, float (*in)(float), float (*out)(float)) { return p < 0.5f ? in(p) : out(p); }

float EaseElastic(int32_t code, float p) {
    switch (code) {
    case 16: {
        float u = p - 1.0f;
        return -std::exp2(10.0f * u) * std::sin(ElasticAngle(u));
    }
    case 17:
        return std::exp2(-10.0f * p) * std::sin(ElasticAngle(p)) + 1.0f;
    default: {
        float u = 2.0f * p - 1.0f;
        float a = ElasticAngle(u);
        if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * std::sin(a);
        return 0.5f * std::exp2(-10.0f * u) * std::sin(a) + 1.0f;
    }
    }
}

float EaseBack(int32_t code, float p) {
    switch (code) {
    case 10:
        // Dips below 0 before rising: p = 0.5 gives 0.25 * -0.35079, about -0.088.
        return p * p * (2.70158f * p - 1.70158f);
    case 11: {
        float u = p - 1.0f;
        return u * u * (2.70158f * u + 1.70158f) + 1.0f;
    }
    default: {
        float u = 2.0f * p;
        if (u <= 1.0f) return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
        float v = u - 2.0f;
        return 0.5f * (v * v * (3.5949094f * v + 2.5949094f) + 2.0f);
    }
    }
}

float EaseSpring(float p) {
    // Above 1 the base of the power below would be negative, and a fractional exponent would give
    // NaN.
    float c = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    return (c + std::pow(1.0f - c, 2.2f) * std::sin(c * kPi * (2.5f * c * c * c + 0.2f))) * (1.0f + 1.2f * (1.0f - c));
}

} // namespace

float EaseOutBounce(float x) {
    if (x < 0.36363637f) return 7.5625f * x * x;
    if (x < 0.72727275f) {
        // Shifts x to the middle of this arc, its low point: x = 0.5 becomes about -0.045 and
        // yields 0.766.
        x -= 0.54545456f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909094f) {
        x -= 0.8181818f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return 7.5625f * x * x + 0.984375f;
}

float Ease(int32_t code, float p) {
    switch (code) {
    case 1:
        return p * p;
    case 2:
        return (2.0f - p) * p;
    case 3:
        return InOut(
            p, [](float q) { return 2.0f * q * q; }, [](float q) { return (4.0f - 2.0f * q) * q - 1.0f; });
    case 4:
        return p * p * p;
    case 5: {
        float u = p - 1.0f;
        return u * u * u + 1.0f;
    }
    case 6:
        return InOut(
            p, [](float q) { return 4.0f * q * q * q; },
            [](float q) {
                float u = q - 1.0f;
                return 4.0f * u * u * u + 1.0f;
            });
    case 7:
        return std::exp2(10.0f * (p - 1.0f));
    case 8:
        return 1.0f - std::exp2(-10.0f * p);
    case 9: {
        float u = 2.0f * p - 1.0f;
        return p < 0.5f ? 0.5f * std::exp2(10.0f * u) : 0.5f * (2.0f - std::exp2(-10.0f * u));
    }
    case 10:
    case 11:
    case 12:
        return EaseBack(code, p);
    case 13:
        return 1.0f - std::cos(p * kPi * 0.5f);
    case 14:
        return std::sin(p * kPi * 0.5f);
    case 15:
        return -0.5f * (std::cos(p * kPi) - 1.0f);
    case 16:
    case 17:
    case 18:
        return EaseElastic(code, p);
    case 19:
        // The out curve turned around in both time and value.
        return 1.0f - EaseOutBounce(1.0f - p);
    case 20:
        return EaseOutBounce(p);
    case 21:
        // Each half runs a full bounce at half height: p = 0.25 gives 0.5 * (1 - 0.766), about
        // 0.117.
        return p < 0.5f ? 0.5f * (1.0f - EaseOutBounce(1.0f - 2.0f * p)) : 0.5f * EaseOutBounce(2.0f * p - 1.0f) + 0.5f;
    case 22:
        return EaseSpring(p);
    default:
        return p;
    }
}

} // namespace narravel::player
