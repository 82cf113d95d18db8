#pragma once
// Checks of description numbers for the image node kinds: scene data may carry NaN or infinities (or
// sizes below zero), which must not reach the renderer. A bad value is logged once per node with the
// node's id and replaced by the field's default.
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace narravel::player::scene2dnodes {

// value when finite; otherwise fallback, with a warning naming the field.
inline float FiniteOr(float value, float fallback, const char* kind, const std::string& id, const char* field) {
    if (std::isfinite(value)) return value;
    platform::Log::Warning(std::string(kind) + " \"" + id + "\": " + field + " is not a number; using " +
                           std::to_string(fallback));
    return fallback;
}

} // namespace narravel::player::scene2dnodes
