// Label: markup, wrapping, best fit, preferred width, advances and CJK fallback, with monospaced fonts
// (every Latin character advances the same), so the tables state widths in characters.
#include <gtest/gtest.h>

#include "platform/text/text_encoding.h"
#include "ui_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;

// Lays out labels in monospaced fonts and checks the styled text, line breaks, glyph positions and
// chosen sizes. MakeLabel turns a width in characters into units and records the advance in the
// fixture, and Lines turns a finished layout back into strings. Markup and wrapping run from
// tables of cases; the other tests change a label's settings after making it and read the layout
// again.
class UiLabelTest : public UiTest {
protected:
    // Makes a label whose box holds widthInChars characters at the given size. The extra half unit
    // keeps rounding from pushing the last character onto a new line. A width of zero or less
    // means no wrapping: the box is 700 wide and the text may overflow it. A call also replaces
    // the shared advance, so a test that compares with it must use the size of its latest label.
    Label* MakeLabel(std::string_view text, float widthInChars, int size = 20, float height = 400) {
        if (!canvas) canvas = MakeCanvas(800, 600);
        advance = MonoFonts().GetAdvance(U'a', size);
        float width = widthInChars > 0 ? widthInChars * advance + 0.5f : 700;
        Label* l = UIBuilder::CreateLabel(canvas->GetEntity(), "label", UIRect::TopLeft({0, 0}, {width, height}), text,
                                          Mono(size));
        if (widthInChars <= 0) l->horizontalOverflow = HorizontalWrapMode::Overflow;
        return l;
    }
    // Cuts the laid-out text into its lines. Line ranges index the styled text, from which
    // recognised tags are gone, so cutting the label's raw markup with them would give the wrong
    // characters.
    static std::vector<std::u16string> Lines(Label& l) {
        std::vector<std::u16string> out;
        const StyledText& styled = l.GetStyledText();
        for (const LayoutLine& line : l.GetLayout().lines) {
            std::u16string s = styled.text.substr(line.start, line.end - line.start);
            // Trailing spaces are dropped so the expected lines don't depend on which side of a
            // break its space is counted. A no-break space is a different character and stays.
            while (!s.empty() && s.back() == u' ')
                s.pop_back();
            out.push_back(s);
        }
        return out;
    }
    Canvas* canvas = nullptr;
    float advance = 0;
};

struct MarkupCase {
    const char* name;
    const char* markup;
    const char16_t* plain; // the text that is laid out
    size_t runs;           // styled runs of it
};

class LabelMarkup : public UiLabelTest, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(LabelMarkup, TagsBecomeRunsAndUnknownTagsStay) {
    const MarkupCase& c = GetParam();
    Label* l = MakeLabel(c.markup, 0);
    const StyledText& s = l->GetStyledText();
    EXPECT_EQ(s.text, c.plain);
    // An unrecognised tag must not split the text, so the run count catches a tag that is shown
    // but still changes the style.
    EXPECT_EQ(s.runs.size(), c.runs);
}

// Runs are counted by change of style: "a<b>b</b>c" gives a, b and c, so 3. A rejected opening tag
// takes its closing tag with it, which is why "<color=#12>x</color>" stays whole as a single run.
const MarkupCase kMarkup[] = {
    {"Plain", "hello", u"hello", 1},
    {"Bold", "a<b>b</b>c", u"abc", 3},
    {"ItalicSizeColor", "<i>x</i><size=30>y</size><color=#FF0000>z</color>", u"xyz", 3},
    {"ColorWithAlpha", "<color=#00000000>hidden</color>shown", u"hiddenshown", 2},
    {"UnknownTagShown", "<u>x</u>", u"<u>x</u>", 1},
    {"MalformedColorShown", "<color=#12>x</color>", u"<color=#12>x</color>", 1},
    {"UnclosedTagRunsToEnd", "<b>bold", u"bold", 1},
    {"StrayClosingTagShown", "a</b>", u"a</b>", 1},
};
// GoogleTest builds the test names from these, so a name must be unique in its table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Ui, LabelMarkup, ::testing::ValuesIn(kMarkup),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(UiLabelTest, RichTextOffShowsTagsLiterally) {
    Label* l = MakeLabel("<b>x</b>", 0);
    // The switch comes after the text was set, so it has to take effect without another SetText.
    l->supportRichText = false;
    EXPECT_EQ(l->GetStyledText().text, u"<b>x</b>");
}

struct WrapCase {
    const char* name;
    const char* text;
    float widthInChars;
    std::vector<std::u16string> lines;
};

class LabelWrapping : public UiLabelTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LabelWrapping, BreaksAtSpacesNewlinesButNotNoBreakSpaces) {
    const WrapCase& c = GetParam();
    Label* l = MakeLabel(c.text, c.widthInChars);
    EXPECT_EQ(Lines(*l), c.lines);
}

// "aaa bbb ccc" at width 7 keeps "aaa bbb", exactly 7 characters, and moves "ccc" down. At width
// 6, "aa bb" alone would fit, but the no-break space ties "bb" to "cc", so that group of 5 moves
// down as one. A width of 0 turns wrapping off.
const WrapCase kWraps[] = {
    {"FitsOnOneLine", "aaa bbb", 7, {u"aaa bbb"}},
    {"BreaksAtSpace", "aaa bbb ccc", 7, {u"aaa bbb", u"ccc"}},
    {"NoBreakSpaceHolds", "aaa\u00A0bbb ccc", 7, {u"aaa\u00A0bbb", u"ccc"}},
    {"NoBreakSpaceAcrossTheEdge", "aa bb\u00A0cc", 6, {u"aa", u"bb\u00A0cc"}},
    {"NewlineForced", "ab\ncd", 10, {u"ab", u"cd"}},
    {"LongWordBreaksAnywhere", "abcdefghij", 4, {u"abcd", u"efgh", u"ij"}},
    {"MarkupTakesNoRoom", "<b>aaa</b> <color=#FF0000FF>bbb</color>", 7, {u"aaa bbb"}},
    {"OverflowDoesNotWrap", "aaa bbb ccc", 0, {u"aaa bbb ccc"}},
};
INSTANTIATE_TEST_SUITE_P(Ui, LabelWrapping, ::testing::ValuesIn(kWraps),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(UiLabelTest, TransparentRunKeepsItsLayoutSpace) {
    Label* hidden = MakeLabel("<color=#00000000>abc</color>def", 0);
    std::vector<float> hiddenPens;
    for (const LayoutGlyph& g : hidden->GetLayout().glyphs)
        hiddenPens.push_back(g.pen.x);
    Label* shown = MakeLabel("abcdef", 0);
    std::vector<float> shownPens;
    for (const LayoutGlyph& g : shown->GetLayout().glyphs)
        shownPens.push_back(g.pen.x);
    // The positions are compared exactly, because colour must not shift a glyph at all. Text can
    // thus be revealed by changing its alpha without moving.
    EXPECT_EQ(hiddenPens, shownPens);
    EXPECT_FLOAT_EQ(hidden->GetLayout().glyphs[0].color.a, 0);
}

TEST_F(UiLabelTest, PreferredWidthAndAdvancesAreDeterministic) {
    Label* l = MakeLabel("abcdefghij", 3);
    float a = l->GetCharacterAdvance(U'T', 20, FontStyle::Normal);
    EXPECT_FLOAT_EQ(a, advance);
    // The box holds 3 characters, yet the preferred width is that of all 10 on one line.
    EXPECT_NEAR(l->preferredWidth(), 10 * a, 0.01f);
    EXPECT_NEAR(l->GetCharacterAdvance(U'T', 40, FontStyle::Normal), 2 * a, 0.05f); // advances are in 1/64 px
    // Preferred width is measured at the font size, whatever the rectangle.
    l->fontSize = 10;
    EXPECT_NEAR(l->preferredWidth(), 10 * l->GetCharacterAdvance(U'x', 10, FontStyle::Normal), 0.01f);
}

TEST_F(UiLabelTest, BestFitTakesTheLargestSizeThatFits) {
    // Ten characters in a box 10 characters wide at size 20 and one line high.
    Label* l = MakeLabel("abcdefghij", 10, 20, 30);
    // At 20 the text fills the width, so a larger size would have to wrap, and the height has no
    // room for a second line.
    l->resizeTextForBestFit = true;
    l->resizeTextMinSize = 8;
    l->resizeTextMaxSize = 40;
    EXPECT_EQ(l->cachedBestFitSize(), 20);
    // Twice the text needs half the size (it may wrap onto a second line only when that fits too).
    l->SetText("abcdefghijabcdefghij");
    // One line of 20 characters would need about size 10, but two lines may fit at a larger size,
    // so the test accepts a range.
    int size = l->cachedBestFitSize();
    EXPECT_GE(size, 8);
    EXPECT_LT(size, 20);
    // Nothing fits: the minimum.
    l->rectTransform().SetSizeDelta({2, 2});
    EXPECT_EQ(l->cachedBestFitSize(), 8);
}

// A text too wide even for one line is cut after the most whole characters that fit with "…"; the
// label keeps its whole text, a text that fits is not cut, and a pair of surrogates is never split.
TEST_F(UiLabelTest, ShortenToFitEndsWithAnEllipsisAtACharacter) {
    Label* l = MakeLabel("abcdefghijklmnopqrstuvwxyz", 10, 20, 40);
    l->horizontalOverflow = HorizontalWrapMode::Overflow;
    l->shortenToFit = true;
    const TextLayout& cut = l->GetLayout();
    EXPECT_LE(cut.size.x, l->rectTransform().rect().width + 0.01f);
    ASSERT_GE(cut.glyphs.size(), 2u);
    // The box is 10 characters wide and the ellipsis takes one of them, so at most 10 glyphs may
    // remain.
    EXPECT_LT(cut.glyphs.size(), 11u);
    EXPECT_EQ(l->text(), "abcdefghijklmnopqrstuvwxyz");
    l->SetText("abc");
    EXPECT_EQ(l->GetLayout().glyphs.size(), 3u) << "a text that fits stays whole";
    // This pass measures how many glyphs survive the cut, the ellipsis included. The next text has
    // two fewer x's than that, so its cut falls among the emoji. With 10 glyphs left, for example,
    // there are 8 x's and the first emoji starts at index 8.
    l->SetText(std::u16string(30, u'x') + u"\U0001F600\U0001F600\U0001F600");
    const size_t xs = l->GetLayout().glyphs.size();
    l->SetText(std::u16string(xs - 2, u'x') + u"\U0001F600\U0001F600\U0001F600\U0001F600");
    // Clusters index UTF-16 units and an emoji takes two, so past the x's a cluster must lie at an
    // even distance. With 8 x's, 8 and 10 are starts of pairs, while 9 would be the second half of
    // one.
    for (const LayoutGlyph& g : l->GetLayout().glyphs)
        EXPECT_TRUE(g.cluster < xs - 2 || (g.cluster - (xs - 2)) % 2 == 0) << "cluster " << g.cluster;
}

TEST_F(UiLabelTest, KanaComeFromTheFallbackFace) {
    Label* l = MakeLabel("aあ", 0);
    const auto& glyphs = l->GetLayout().glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NE(glyphs[0].slot.face, glyphs[1].slot.face);
    // Glyph 0 stands for a missing character in TrueType and OpenType fonts, so a different face
    // alone would not prove that the kana was found.
    EXPECT_NE(glyphs[1].glyphId, 0u);
}

TEST_F(UiLabelTest, TextIsUtf16Inside) {
    Label* l = MakeLabel("", 0);
    l->SetText(u"\U0001F600x");
    // The emoji is a surrogate pair, so it counts as 2 units and the x makes 3. Read back as
    // UTF-8, the pair must join into one sequence of 4 bytes.
    EXPECT_EQ(l->text16().size(), 3u);
    EXPECT_EQ(l->text(), "\xF0\x9F\x98\x80x");
}

} // namespace
} // namespace narravel::test
