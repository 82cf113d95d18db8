/*
 * Breaks lines by a fixed count of UTF-16 units and measures how much of a text is CJK. WrapText
 * first normalises the text, then looks backwards from the full width for a unit that CanStartLine
 * accepts, and falls back to a full-width break when that would cost too much of the line.
 */
#include "modules/text_layout_util.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "platform/core/log.h"
#include "platform/text/text_encoding.h"
#include "platform/text/unicode.h"

namespace narravel::player {
namespace {

// Characters that may not begin a line although most are not punctuation in Unicode's sense.
constexpr std::u16string_view kNoLineStart =
    u"\u3063\uFF1F\uFF01\u3002\u3001\u2026\uFF1A\uFF1B\uFF09\u00B0\u30FC\u301C";

bool CanStartAt(const std::u16string& text, size_t i) {
    if (platform::SplitsSurrogatePair(text, i)) return false;
    size_t pos = i;
    return TextLayoutUtil::CanStartLine(platform::NextUtf16CodePoint(text, pos));
}

std::u16string Normalise(const std::u16string& text) {
    std::u16string noZws;
    noZws.reserve(text.size());
    for (char16_t c : text)
        if (c != TextLayoutUtil::ZeroWidthSpace) noZws += c;

    std::u16string out;
    out.reserve(noZws.size());
    for (size_t i = 0; i < noZws.size();) {
        // Zero-width spaces are already gone, so dots separated only by them still merge. Four
        // dots become an ellipsis and one dot. Line breaks go later, so dots on both sides of one
        // do not merge.
        if (noZws.compare(i, 3, u"...") == 0) {
            out += u'\u2026';
            i += 3;
        } else {
            out += noZws[i++];
        }
    }
    std::erase_if(out, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return out;
}

} // namespace

bool TextLayoutUtil::CanStartLine(char32_t ch) {
    if (platform::IsPunctuation(ch)) return false;
    // The range test must come before the cast: U+13001 would be cut down to U+3001, which is in
    // the list.
    return ch > 0xFFFF || kNoLineStart.find(static_cast<char16_t>(ch)) == std::u16string_view::npos;
}

std::u16string TextLayoutUtil::WrapText(std::u16string text, int charsPerLine) {
    if (charsPerLine < 1 || text.empty()) return text;
    const size_t n = static_cast<size_t>(charsPerLine);
    std::u16string out;
    size_t start = 0;
    try {
        text = Normalise(text);
        out.reserve(text.size() + text.size() / n + 1);
        // The lines are built in a new string: inserting into the text would make long lines quadratic.
        while (n < text.size() - start) {
            size_t p = 0;
            // With width 4 and "abcd。ef", offset 4 would start a line with "。", so offset 3 is
            // taken and the lines are "abc" and "d。ef".
            for (size_t offset = n; offset >= 1; --offset) {
                if (CanStartAt(text, start + offset)) {
                    p = offset;
                    break;
                }
            }
            // Never a line shorter than half the width, and never an empty one (a width of 1 must move on).
            if (p < std::max<size_t>(1, n / 2)) p = n;
            // The fallback to full width skipped the pair check, so it is made here. At p = 1
            // stepping back would give an empty line, so the pair is taken whole.
            if (platform::SplitsSurrogatePair(text, start + p)) p = p > 1 ? p - 1 : p + 1;
            // Taking a whole pair can reach the end of the text; stopping here avoids a trailing
            // line break.
            if (start + p >= text.size()) break;
            out.append(text, start, p);
            out += u'\n';
            start += p;
        }
        out.append(text, start, std::u16string::npos);
        return out;
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("Unable to wrap text: ") + e.what());
        try {
            out.append(text, std::min(start, text.size()), std::u16string::npos);
            return out;
        } catch (const std::exception&) {
            // Not even the remainder could be added, so the text goes back without inserted
            // breaks.
            return text;
        }
    }
}

bool TextLayoutUtil::IsCjkText(const std::u16string& text) {
    long long cjk = 0;
    long long other = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        const char32_t ch = platform::NextUtf16CodePoint(text, pos);
        // Spaces, digits and punctuation occur in both kinds of text and count for neither side.
        if (ch < 33 || ch == ZeroWidthSpace || platform::IsSeparator(ch) || platform::IsNumber(ch) ||
            platform::IsPunctuation(ch))
            continue;
        const bool isCjk =
            (ch >= 0x3000 && ch <= 0x30FF) || (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0xFF00 && ch <= 0xFFEF);
        // Counted in UTF-16 units, like every other length of the text.
        (isCjk ? cjk : other) += static_cast<long long>(pos - at);
    }
    // Two CJK units against three others pass (3 < 4), against four they do not (4 < 4). A text
    // with nothing counted gives false.
    return other < 2 * cjk;
}

} // namespace narravel::player
