#pragma once
// Easing curves of the story timeline, by the 32-bit codes that command records carry in their `easing`
// field. All arithmetic is single precision so curves match the values content was authored against.
#include <cstdint>

namespace narravel::player {

enum class Easing : int32_t {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InExpo = 7,
    OutExpo = 8,
    InOutExpo = 9,
    InBack = 10,
    OutBack = 11,
    InOutBack = 12,
    InSine = 13,
    OutSine = 14,
    InOutSine = 15,
    InElastic = 16,
    OutElastic = 17,
    InOutElastic = 18,
    InBounce = 19,
    OutBounce = 20,
    InOutBounce = 21,
    Spring = 22,
};

// True for the codes 1..22 that shape a lerp; any other code (0, negative, above 22) is linear.
inline bool IsShapingEasing(int32_t code) { return code >= 1 && code <= 22; }

// f(p) of the curve `code`; linear (p unchanged) for codes that do not shape.
float Ease(int32_t code, float p);

float EaseOutBounce(float x);

} // namespace narravel::player
