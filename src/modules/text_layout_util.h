#pragma once
// TextLayoutUtil: layout of Japanese (and other CJK) lines in fixed-width labels.
//
// - `WrapText(text, n)` breaks a tag-free line into lines of at most n UTF-16 units, moving a break back
//   so that closing punctuation never starts a line (unless that would leave a line shorter than half the
//   width). Existing line breaks, zero-width spaces are dropped and "..." becomes one "…" first.
// - `IsCjkText` tells whether CJK characters make up more than a third of a text's letters and symbols.
//
// Two choices beyond the plain rule: a break never falls inside a surrogate pair (a pair that cannot fit
// a width of 1 gets a line of its own), and a width of 1 always makes progress (a character that may not
// start a line still starts one when the line could hold nothing else).
#include <string>

namespace narravel::player {

class TextLayoutUtil {
public:
    static constexpr char16_t ZeroWidthSpace = u'\u200B';

    static std::u16string WrapText(std::u16string text, int charsPerLine);
    static bool IsCjkText(const std::u16string& text);
    // Not Unicode punctuation and not one of the characters that must not begin a line.
    static bool CanStartLine(char32_t ch);
};

} // namespace narravel::player
