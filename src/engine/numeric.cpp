/*
 * Parses by trimming the text to its digits, gathering them in 64 bits and checking the signed
 * result against the 32-bit range.
 */
#include "engine/numeric.h"

namespace narravel::player {
namespace {

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::optional<int32_t> ParseInt32(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;
    if (begin == end) return std::nullopt;
    bool negative = false;
    if (text[begin] == '+' || text[begin] == '-') {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end) return std::nullopt;
    int64_t magnitude = 0;
    for (size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // One past the maximum must pass here because the sign is applied later: 2147483648 is
        // valid as -2147483648 and is refused by the range check below when it has no minus.
        if (magnitude > int64_t{kInt32Max} + 1) return std::nullopt; // stops growth long before int64 limits
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value < kInt32Min || value > kInt32Max) return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace narravel::player
