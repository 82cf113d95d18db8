/*
 * Builds a new string in each helper and leaves the input as it was.
 */
#include "ui/text_util.h"

namespace narravel::player::ui {

std::string TextUtil::ToNoBreakSpaces(std::string_view utf8) {
    std::string out;
    // A space grows from one byte to two, so this is enough for a text with up to a quarter of
    // spaces; beyond that the string grows by itself.
    out.reserve(utf8.size() + utf8.size() / 4);
    // Going byte by byte suits UTF-8, where 0x20 never occurs inside a longer character.
    for (char c : utf8) {
        if (c == ' ')
            out.append("\xC2\xA0");
        else
            out.push_back(c);
    }
    return out;
}

std::u16string TextUtil::ToNoBreakSpaces(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c == u' ') c = u'\u00A0';
    return out;
}

std::string TextUtil::ReplaceArgument(std::string_view text, std::string_view argument) {
    std::string out;
    out.reserve(text.size() + argument.size());
    size_t at = 0;
    while (true) {
        size_t next = text.find("{0}", at);
        if (next == std::string_view::npos) break;
        out.append(text.substr(at, next - at));
        out.append(argument);
        // Continues behind the placeholder in the source text, so a "{0}" brought in by `argument`
        // is not replaced again.
        at = next + 3;
    }
    out.append(text.substr(at));
    return out;
}

} // namespace narravel::player::ui
