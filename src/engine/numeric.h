#pragma once
// Integer conversions with the story engine's defined results. A raw float->int cast of NaN, an infinity or
// an out-of-range value is undefined behaviour in C++, and signed overflow is too; script content and
// timeline arithmetic reach all of these, so every such conversion goes through one of these helpers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace narravel::player {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Truncates toward zero into 32 bits: NaN gives 0, +infinity gives -2147483648 (the value stored content
// was made with), other values beyond the range saturate (so -infinity gives -2147483648).
inline int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value == std::numeric_limits<double>::infinity()) return kInt32Min;
    double t = std::trunc(value);
    if (t >= 2147483647.0) return kInt32Max;
    if (t <= -2147483648.0) return kInt32Min;
    return static_cast<int32_t>(t);
}

// Clamps a 64-bit result into 32 bits.
inline int32_t SaturateToInt32(int64_t value) {
    if (value > kInt32Max) return kInt32Max;
    if (value < kInt32Min) return kInt32Min;
    return static_cast<int32_t>(value);
}

inline int32_t SaturatingAdd(int32_t a, int32_t b) { return SaturateToInt32(int64_t{a} + int64_t{b}); }
inline int32_t SaturatingSub(int32_t a, int32_t b) { return SaturateToInt32(int64_t{a} - int64_t{b}); }

// Two's-complement wrap-around, as an increment of 2147483647 gives -2147483648.
inline int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Reads a whole text as a 32-bit decimal integer: ASCII white space around it and one leading sign are
// allowed; anything else (empty, words, fractions, out of range) gives no value.
std::optional<int32_t> ParseInt32(std::string_view text);

} // namespace narravel::player
