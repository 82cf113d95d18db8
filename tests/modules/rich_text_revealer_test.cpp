/*
 * Checks how a line with markup tags is cut after a given number of visible characters. Each test
 * builds a revealer from one UTF-16 line, which splits it into tag and text segments, then asks it
 * for the visible form, the plain text, the length or the segments. When the cut falls inside the
 * text, the visible form still carries the hidden rest inside a transparent colour tag. Expected
 * strings are UTF-8, so results go through U8 before they are compared.
 */
#include <gtest/gtest.h>

#include "modules/rich_text_revealer.h"
#include "platform/text/text_encoding.h"

namespace narravel::player {
namespace {

std::string U8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }
std::u16string U16(std::string_view s) { return platform::Utf8ToUtf16(s); }

// n counts visible UTF-16 units, without tags, and may be negative or larger than the line.
struct RevealCase {
    const char* name;
    const char* line;
    int n;
    const char* expected;
};

class RevealTo : public ::testing::TestWithParam<RevealCase> {};

TEST_P(RevealTo, GivesBalancedVisiblePartThenHiddenRest) {
    RichTextRevealer revealer(U16(GetParam().line));
    EXPECT_EQ(U8(revealer.GetVisibleText(GetParam().n)), GetParam().expected);
}

// In BoldPrefix, three units give "Hel". The open <b> is closed at once, and "lo world" follows in
// the transparent colour without the line's own </b>, which would otherwise close a tag that is no
// longer open.
INSTANTIATE_TEST_SUITE_P(
    Lines, RevealTo,
    ::testing::Values(RevealCase{"BoldPrefix", "<b>Hello</b> world", 3, "<b>Hel</b><color=#00000000>lo world</color>"},
                      RevealCase{"AllVisibleIsUnchanged", "<b>Hello</b> world", 11, "<b>Hello</b> world"},
                      RevealCase{"AboveLengthIsUnchanged", "<b>Hello</b> world", 500, "<b>Hello</b> world"},
                      RevealCase{"Zero", "<b>Hello</b> world", 0, ""},
                      RevealCase{"Negative", "<b>Hello</b> world", -4, ""},
                      RevealCase{"Colour", "<color=#ff0000>Hi</color> there", 1,
                                 "<color=#ff0000>H</color><color=#00000000>i there</color>"},
                      // The tag after the reveal point is not emitted yet, and its closer goes with it.
                      RevealCase{"TagNotReached", "ab<i>cd</i>", 1, "a<color=#00000000>bcd</color>"},
                      // An unmatched closing tag is emitted in every visible form, also before it is reached.
                      RevealCase{"UnmatchedClose", "abc</b>def", 1, "a</b><color=#00000000>bcdef</color>"},
                      RevealCase{"NestedSameName", "<b><b>x</b></b>y", 1, "<b><b>x</b></b><color=#00000000>y</color>"},
                      RevealCase{"SpacesMeanNoTag", "1 < 2 > 0", 3, "1 <<color=#00000000> 2 > 0</color>"},
                      RevealCase{"SizeDoesNotCloseWithS", "<size=30>ab</s>", 1,
                                 "<size=30>a</s><color=#00000000>b</color>"},
                      RevealCase{"OnlyTags", "<b></b>", 1, "<b></b>"}, RevealCase{"EmptyLine", "", 1, ""},
                      // A surrogate pair (2 units) is never cut: at 2 only "a" shows, at 3 the whole emoji does.
                      RevealCase{"PairNotCut", "a\xF0\x9F\x98\x80z", 2, "a<color=#00000000>\xF0\x9F\x98\x80z</color>"},
                      RevealCase{"PairWhole", "a\xF0\x9F\x98\x80z", 3, "a\xF0\x9F\x98\x80<color=#00000000>z</color>"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(RichTextRevealer, CountsVisibleUtf16UnitsAndStripsTags) {
    struct Case {
        const char* line;
        int visible;
        const char* plain;
    };
    // "<>x" counts 1 because the empty tag is dropped, while a "<" without its ">" and a lone ">"
    // count as text. The kanji is one unit and the emoji two, hence 3.
    for (const Case& c : {Case{"<b>Hello</b> world", 11, "Hello world"}, Case{"1 < 2 > 0", 9, "1 < 2 > 0"},
                          Case{"<b></b>", 0, ""}, Case{"<>x", 1, "x"}, Case{"a<b", 3, "a<b"}, Case{"a>b", 3, "a>b"},
                          Case{"\xE6\x97\xA5\xF0\x9F\x98\x80", 3, "\xE6\x97\xA5\xF0\x9F\x98\x80"},
                          Case{"line\nbreak", 10, "line\nbreak"}}) {
        RichTextRevealer revealer(U16(c.line));
        EXPECT_EQ(revealer.VisibleLength(), c.visible) << c.line;
        EXPECT_EQ(U8(revealer.GetPlainText()), c.plain) << c.line;
    }
}

TEST(RichTextRevealer, ParsesSegmentsWithPositionsAndPairs) {
    RichTextRevealer revealer(u"<b>Hello</b> world");
    const auto& s = revealer.Segments();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].kind, RichTextRevealer::SegmentKind::OpenTag);
    EXPECT_EQ(s[0].nameLength, 1);
    EXPECT_EQ(s[1].text, u"Hello");
    EXPECT_EQ(s[2].kind, RichTextRevealer::SegmentKind::CloseTag);
    // A closer takes the position of its opener: </b> stands after five visible units but reports
    // 0, where <b> is.
    EXPECT_EQ(s[2].position, 0);
    EXPECT_EQ(s[3].position, 5);
    EXPECT_EQ(s[3].end, 11);
}

TEST(RichTextRevealer, NestedTagsPairInsideOut) {
    RichTextRevealer revealer(u"a<b>b<b>x</b>c</b>");
    const auto& s = revealer.Segments();
    // The segments are a, <b>, b, <b>, x, </b>, c, </b>, so the closers sit at indexes 5 and 7.
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[5].position, 2); // first closer goes with the inner opener (at 2)
    EXPECT_EQ(s[7].position, 1); // second with the outer one (at 1)
}

TEST(RichTextRevealer, MatchesComparesTagNames) {
    // The lambda returns the segment by value, so it outlives the temporary revealer it came from.
    auto tag = [](const char16_t* text) { return RichTextRevealer(text).Segments().at(0); };
    EXPECT_TRUE(RichTextRevealer::Matches(tag(u"<color=#ff0000>"), tag(u"</color>")));
    EXPECT_TRUE(RichTextRevealer::Matches(tag(u"<b>"), tag(u"</b>")));
    EXPECT_FALSE(RichTextRevealer::Matches(tag(u"<b>"), tag(u"</color>")));
    EXPECT_FALSE(RichTextRevealer::Matches(tag(u"<size=30>"), tag(u"</s>")));
}

TEST(RichTextRevealer, LessThanInsideATagDoesNotStartAnotherTag) {
    RichTextRevealer revealer(u"<a<b>xy");
    // "<a<b>" is one tag that ends at the first ">", and "xy" is the second segment.
    ASSERT_EQ(revealer.Segments().size(), 2u);
    EXPECT_EQ(U8(revealer.GetVisibleText(1)), "<a<b>x<color=#00000000>y</color>");
}

} // namespace
} // namespace narravel::player
