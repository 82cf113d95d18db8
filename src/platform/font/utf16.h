#pragma once
// The text renderer walks UTF-16 text (positions count UTF-16 code units, as the rest of the system
// counts text); conversions come from the text library. Ill-formed input reads as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/text_encoding.h"

namespace narravel::platform {

constexpr char32_t kReplacementChar = kReplacementCharacter;

// Code point at index i of the text and the number of code units it takes (1 or 2). i must be < size.
struct CodePointAt {
    char32_t codePoint = 0;
    uint32_t units = 1;
};

inline CodePointAt DecodeUtf16(std::u16string_view text, size_t i) {
    const char16_t unit = text[i];
    if (unit < 0xD800 || unit > 0xDFFF) return {unit, 1}; // not a surrogate: the common case, inline
    size_t pos = i;
    const char32_t cp = NextUtf16CodePoint(text, pos);
    return {cp, static_cast<uint32_t>(pos - i)};
}

} // namespace narravel::platform
