#include "platform/font/line_breaker.h"

#include <algorithm>
#include <iterator>

namespace narravel::platform {
namespace {

// Characters a line must not start with (closing marks, small kana, prolonged sound mark).
constexpr char32_t kNoBreakBefore[] = {
    U'!',   U')',   U',',   U'.',   U':',   U';',   U'?',   U']',   U'}',   0x2019, 0x201D, 0x2026, 0x3001, 0x3002,
    0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301F, 0x3041, 0x3043, 0x3045, 0x3047,
    0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A1, 0x30A3,
    0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE,
    0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF63,
};
// Characters a line must not end with (opening brackets and quotes).
constexpr char32_t kNoBreakAfter[] = {
    U'(',   U'[',   U'{',   0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E,
    0x3010, 0x3014, 0x3016, 0x3018, 0x301D, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62,
};

bool In(const char32_t* first, const char32_t* last, char32_t cp) { return std::binary_search(first, last, cp); }

bool IsGlue(char32_t cp) { return cp == 0x00A0 || cp == 0x2060 || cp == 0xFEFF || cp == 0x202F; }

} // namespace

bool LineBreaker::IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

bool LineBreaker::CanBreakBetween(char32_t before, char32_t after) {
    if (IsGlue(before) || IsGlue(after)) return false;
    if (IsBreakSpace(after)) return false; // spaces stay at the end of the line they follow
    if (IsBreakSpace(before) || before == 0x200B) return true;
    if (!IsCjk(before) && !IsCjk(after)) return false;
    return !In(std::begin(kNoBreakBefore), std::end(kNoBreakBefore), after) &&
           !In(std::begin(kNoBreakAfter), std::end(kNoBreakAfter), before);
}

} // namespace narravel::platform
