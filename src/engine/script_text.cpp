#include "engine/script_text.h"

#include <cstdint>

#include "platform/text/text_encoding.h"
#include "platform/text/unicode.h"

namespace narravel::player::script_text {
namespace {

// The white space of the scripts: the control characters 9-13 and U+0085, and Unicode's separators.
bool IsSpace(char32_t c) { return (c >= 9 && c <= 13) || c == 0x85 || platform::IsSeparator(c); }

// Digits, letter numbers and other numbers of the Basic Multilingual Plane.
bool IsNumeric(char32_t c) { return c <= 0xFFFF && platform::IsNumber(c); }

// Length of the white-space character that ends at text[end - 1], or 0. White space takes at most three
// bytes; an ill-formed tail is not white space.
size_t SpaceBefore(std::string_view text, size_t end) {
    const std::string_view head = text.substr(0, end);
    for (size_t length = 1; length <= 3 && length <= end; ++length) {
        size_t pos = end - length;
        const char32_t cp = platform::NextUtf8CodePoint(head, pos);
        if (pos == end && cp != platform::kReplacementCharacter) return IsSpace(cp) ? length : 0;
    }
    return 0;
}

} // namespace

std::string_view TrimEnd(std::string_view text) {
    while (size_t length = SpaceBefore(text, text.size()))
        text.remove_suffix(length);
    return text;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty()) {
        size_t length = 0;
        if (!IsSpace(platform::NextUtf8CodePoint(text, length))) break;
        text.remove_prefix(length);
    }
    return TrimEnd(text);
}

bool IsAllNumeric(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (!IsNumeric(platform::NextUtf8CodePoint(text, i))) return false;
    return true;
}

} // namespace narravel::player::script_text
