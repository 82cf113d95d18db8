#pragma once
// TextUtil: small text helpers of the UI.
#include <string>
#include <string_view>

namespace narravel::player::ui {

class TextUtil {
public:
    // Every U+0020 space becomes U+00A0, so a label never breaks the line there; nothing else changes.
    static std::string ToNoBreakSpaces(std::string_view utf8);
    // A null text counts as "".
    static std::string ToNoBreakSpaces(const char* utf8) { return ToNoBreakSpaces(std::string_view(utf8 ? utf8 : "")); }
    static std::u16string ToNoBreakSpaces(std::u16string_view text);
    // Every "{0}" in `text` replaced by `argument`, literally: texts from the server are never format
    // strings, so braces, "{1}" or a malformed placeholder stay as they are.
    static std::string ReplaceArgument(std::string_view text, std::string_view argument);
};

} // namespace narravel::player::ui
