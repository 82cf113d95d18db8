/*
 * Checks how text is broken into lines of a fixed width, which characters may begin a line, and
 * when a text counts as CJK. The wrapping and CJK tables hold UTF-8 that is converted to UTF-16,
 * the form the functions take, and widths count UTF-16 units. The functions are static and share
 * no state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "modules/text_layout_util.h"
#include "platform/text/text_encoding.h"

namespace narravel::player {
namespace {

std::string U8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }
std::u16string U16(std::string_view s) { return platform::Utf8ToUtf16(s); }

// A width of 0 or less returns the text as it is, with its own line breaks still in place.
struct WrapCase {
    const char* name;
    const char* text;
    int width;
    const char* expected;
};

class WrapTextTo : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTo, BreaksIntoLinesOfTheWidth) {
    EXPECT_EQ(U8(TextLayoutUtil::WrapText(U16(GetParam().text), GetParam().width)), GetParam().expected);
}

// In ClosingMarkPullsBack a break at 4 would put the mark at the start of a line, so the break
// moves to 3. This gives "ABC", then four units from D, then "G". Three dots become one ellipsis
// before measuring, so "AB..." fits a width of 3. In PairNotSplit offset 3 falls inside the emoji,
// so the line ends at 2. Some literals are split in two because a hex escape would otherwise
// swallow following letters such as B or E.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTo,
    ::testing::Values(WrapCase{"TenByFour", "ABCDEFGHIJ", 4, "ABCD\nEFGH\nIJ"},
                      // 。 may not start a line: D moves down with it.
                      WrapCase{"ClosingMarkPullsBack",
                               "ABCD\xE3\x80\x82"
                               "EFG",
                               4,
                               "ABC\nD\xE3\x80\x82"
                               "EF\nG"},
                      // Every candidate is punctuation: forced at the width.
                      WrapCase{"AllForbiddenForcesWidth", "A,,,,,,,", 4, "A,,,\n,,,,"},
                      // Best start (offset 1) is below half the width (2): forced at 4.
                      WrapCase{"BestBelowHalfForcesWidth", "AB...!!!!!", 4, "AB\xE2\x80\xA6!\n!!!!"},
                      WrapCase{"ExactlyWidth", "ABCD", 4, "ABCD"}, WrapCase{"WidthPlusOne", "ABCDE", 4, "ABCD\nE"},
                      WrapCase{"EllipsisIsOneChar", "AB...", 3, "AB\xE2\x80\xA6"},
                      WrapCase{"RemovesBreaksAndZeroWidthSpaces",
                               "A\r\nB\xE2\x80\x8B"
                               "C",
                               10, "ABC"},
                      WrapCase{"ZeroWidthIsUnchanged", "A\nB", 0, "A\nB"},
                      WrapCase{"NegativeWidthIsUnchanged", "A\nB", -1, "A\nB"}, WrapCase{"Empty", "", 4, ""},
                      // A width of 1 always makes progress, even before characters that may not start a line.
                      WrapCase{"WidthOneForbiddenNext",
                               "A\xE3\x80\x82"
                               "B",
                               1, "A\n\xE3\x80\x82\nB"},
                      WrapCase{"WidthOneAllPunctuation", "!!!", 1, "!\n!\n!"},
                      // A surrogate pair (2 units) is never split; with width 1 it gets a line of its own.
                      WrapCase{"PairNotSplit",
                               "AB\xF0\x9F\x98\x80"
                               "CD",
                               3,
                               "AB\n\xF0\x9F\x98\x80"
                               "C\nD"},
                      WrapCase{"PairAtWidthOne",
                               "A\xF0\x9F\x98\x80"
                               "B",
                               1, "A\n\xF0\x9F\x98\x80\nB"},
                      WrapCase{"PairAtEndWidthOne", "A\xF0\x9F\x98\x80", 1, "A\n\xF0\x9F\x98\x80"},
                      WrapCase{"Japanese", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x80\x81\xE3\x81\x8A",
                               4, "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\n\xE3\x81\x88\xE3\x80\x81\xE3\x81\x8A"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(TextLayoutUtil, FortyLettersWrapToEighteen) {
    // 40 letters leave 4 after two full lines of 18, and the last line gets no break after it.
    const std::u16string wrapped = TextLayoutUtil::WrapText(std::u16string(40, u'x'), 18);
    EXPECT_EQ(wrapped, std::u16string(18, u'x') + u"\n" + std::u16string(18, u'x') + u"\n" + std::u16string(4, u'x'));
}

TEST(TextLayoutUtil, LongLineWrapsQuicklyAtWidthOne) {
    // None of these characters may start a line, so each break is a forced one. 200000 characters
    // on lines of their own need 199999 breaks between them, 399999 units in all.
    const std::u16string wrapped = TextLayoutUtil::WrapText(std::u16string(200000, u'\u3002'), 1);
    EXPECT_EQ(wrapped.size(), 399999u);
}

TEST(TextLayoutUtil, CanStartLine) {
    // The function takes whole code points, so the emoji is passed as one value and not as a
    // surrogate pair. The cast to int makes a failure print the number of the character.
    for (char32_t c : {U'A', U'\u3042', U'\u4E2D', U' ', U'1', U'\U0001F600'})
        EXPECT_TRUE(TextLayoutUtil::CanStartLine(c)) << int(c);
    // The barred set goes beyond closing marks: it also has the opening bracket "(", the small
    // kana U+3063 and the long vowel mark U+30FC.
    for (char32_t c : {U'.', U',', U'!', U'(', U'-', U'_', U'\u3063', U'\uFF1F', U'\u3002', U'\u2026', U'\u00B0',
                       U'\u30FC', U'\u301C', U'\uFF09'})
        EXPECT_FALSE(TextLayoutUtil::CanStartLine(c)) << int(c);
}

struct CjkCase {
    const char* name;
    const char* text;
    bool cjk;
};

class IsCjk : public ::testing::TestWithParam<CjkCase> {};

TEST_P(IsCjk, CountsCjkAgainstOtherLetters) {
    EXPECT_EQ(TextLayoutUtil::IsCjkText(U16(GetParam().text)), GetParam().cjk);
}

// The share of CJK among the letters decides: 3 of 9 is not enough, 4 of 10 is. Digits, spaces and
// ASCII punctuation do not make a text CJK, a text without letters gives false, and fullwidth
// Latin letters count on the CJK side.
INSTANTIATE_TEST_SUITE_P(Cases, IsCjk,
                         ::testing::Values(CjkCase{"Empty", "", false},
                                           CjkCase{"DigitsSpacesPunctuation", "12 34, 5!", false},
                                           CjkCase{"Latin", "Hello there", false},
                                           CjkCase{"Kana", "\xE3\x81\x82\xE3\x81\x84\xE3\x82\xA2", true},
                                           CjkCase{"Kanji", "\xE6\x97\xA5\xE6\x9C\xAC", true},
                                           CjkCase{"ThreeKanjiSixLatin",
                                                   "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
                                                   "abcdef",
                                                   false},
                                           CjkCase{"FourKanjiSixLatin",
                                                   "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE8\xAA\x9E"
                                                   "abcdef",
                                                   true},
                                           CjkCase{"FullwidthLetters", "\xEF\xBC\xA1\xEF\xBC\xA2", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

} // namespace
} // namespace narravel::player
