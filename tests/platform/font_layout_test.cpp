// Line breaking, alignment, pivot, measuring and best fit of the text layout.
#include <gtest/gtest.h>

#include "platform/font/rich_text_markup.h"
#include "platform/font/text_layout.h"

namespace narravel::platform {
namespace {

// Sets the colour and leaves the other fields at their defaults, so a run with this style still
// takes its size from the layout settings.
TextStyle ColorStyle(Color c) {
    TextStyle s;
    s.color = c;
    return s;
}

TextStyle SizeStyle(int size) {
    TextStyle s;
    s.size = size;
    return s;
}

// One library shared by the tests that call this, built on first use, so fonts are not looked up
// again for each test. A test that needs a fresh library must create its own.
FontLibrary& Library() {
    static FontLibrary library;
    return library;
}

// A maxWidth of 0 turns wrapping off, which is why it is the default here.
TextLayoutSettings Settings(int size = 20, float maxWidth = 0) {
    TextLayoutSettings s;
    s.fontSize = size;
    s.maxWidth = maxWidth;
    return s;
}

// Measures the text unwrapped. Expected positions are computed from this instead of fixed pixel
// numbers, so they follow the metrics of the installed fonts.
float WidthOf(std::u16string text, int size = 20) {
    return TextLayout::PreferredWidth(Library(), StyledText::Plain(std::move(text)), Settings(size));
}

// Cuts the source text by each line's range, where start is included and end is not, so a test can
// compare readable strings.
std::vector<std::u16string> Lines(const std::u16string& text, const TextLayout& layout) {
    std::vector<std::u16string> lines;
    for (const LayoutLine& line : layout.lines) {
        std::u16string s = text.substr(line.start, line.end - line.start);
        // Spaces and carriage returns at a line end may belong to its range but are not part of
        // the expected text. A no-break space is kept.
        while (!s.empty() && (s.back() == u' ' || s.back() == u'\r'))
            s.pop_back();
        lines.push_back(s);
    }
    return lines;
}

// One wrapping case. A non-empty widthOf takes precedence over width, and name becomes the test's
// suffix, so it must be unique and made of letters, digits or underscores.
struct WrapCase {
    const char* name;
    std::u16string text;
    std::u16string widthOf; // the wrap width is this text's width plus one pixel; empty: `width`
    float width;
    std::vector<std::u16string> expected;
};

class FontWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(FontWrapping, BreaksWhereExpected) {
    const WrapCase& c = GetParam();
    // The extra pixel absorbs rounding but is too little for another glyph: at the width of "abcd"
    // plus one, "abcdefghij" breaks into "abcd", "efgh" and "ij".
    float width = c.widthOf.empty() ? c.width : WidthOf(c.widthOf) + 1;
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(c.text), Settings(20, width));
    EXPECT_EQ(Lines(c.text, layout), c.expected);
    for (const LayoutLine& line : layout.lines) {
        // A line of one code unit is exempt, since a single glyph cannot be broken further: at
        // width 1, "abc" becomes three lines that are each too wide. Width 0 sets no limit to
        // check against.
        if (line.end - line.start > 1 && width > 0) {
            EXPECT_LE(line.width, width + 0.01f);
        }
    }
}

// Where a break is forbidden, the line gives up a character. With room for five, breaking "こんにちは。"
// before the full stop would start a line with it, so は moves down too, giving four and two. With
// room for "あい「" the bracket may not end the line, so the break comes after い. Newlines separate
// lines rather than end them: two newlines give three lines, and an empty text still gives one.
const WrapCase kWrapCases[] = {
    {"AtSpaces", u"aaa bbb ccc", u"aaa bbb", 0, {u"aaa bbb", u"ccc"}},
    {"OneWordPerLine", u"aaa bbb ccc", u"bbb", 0, {u"aaa", u"bbb", u"ccc"}},
    {"NoBreakAtNoBreakSpace", u"a b\u00A0c", u"a b", 0, {u"a", u"b\u00A0c"}},
    {"OrdinarySpaceForComparison", u"a b c", u"a b", 0, {u"a b", u"c"}},
    {"TrailingSpacesHang", u"ab      cd", u"ab", 0, {u"ab", u"cd"}},
    {"NewlineForced", u"ab\ncd", u"", 0, {u"ab", u"cd"}},
    {"NewlinesMakeEmptyLines", u"\n\n", u"", 0, {u"", u"", u""}},
    {"TrailingNewline", u"ab\n", u"", 0, {u"ab", u""}},
    {"CarriageReturnNewline", u"ab\r\ncd", u"", 0, {u"ab", u"cd"}},
    {"NewlineAndWrapTogether", u"aaa bbb\nccc", u"bbb", 0, {u"aaa", u"bbb", u"ccc"}},
    {"CjkBetweenCharacters", u"こんにちは", u"こんに", 0, {u"こんに", u"ちは"}},
    {"CjkNoLineStartsWithAFullStop", u"こんにちは。", u"こんにちは", 0, {u"こんにち", u"は。"}},
    {"CjkNoLineEndsWithAnOpeningBracket", u"あい「う」", u"あい「", 0, {u"あい", u"「う」"}},
    {"LatinThenCjk", u"Hello世界", u"Hello", 0, {u"Hello", u"世界"}},
    {"WordLongerThanWidth", u"abcdefghij", u"abcd", 0, {u"abcd", u"efgh", u"ij"}},
    {"LongWordAfterShortOne", u"ab cdefghij", u"cdef", 0, {u"ab", u"cdef", u"ghij"}},
    {"WidthBelowOneGlyph", u"abc", u"", 1, {u"a", u"b", u"c"}},
    {"WidthBelowOneCjkGlyph", u"日本", u"", 0.5f, {u"日", u"本"}},
    {"NoWrapAtZeroWidth", u"aaa bbb ccc", u"", 0, {u"aaa bbb ccc"}},
    {"EmptyText", u"", u"", 10, {u""}},
};

INSTANTIATE_TEST_SUITE_P(Table, FontWrapping, ::testing::ValuesIn(kWrapCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FontLayout, LinesStackByLineHeightAndSpacing) {
    auto text = StyledText::Plain(u"a\nb\nc");
    TextLayout single = TextLayout::Build(Library(), text, Settings(20));
    TextLayoutSettings spaced = Settings(20);
    spaced.lineSpacing = 1.5f;
    TextLayout wide = TextLayout::Build(Library(), text, spaced);
    float lineHeight = Library().LineMetrics(20, false, false).LineHeight();
    ASSERT_EQ(single.lines.size(), 3u);
    // y grows upwards, so an upper line has the larger top and this difference is positive.
    EXPECT_FLOAT_EQ(single.lines[1].top - single.lines[2].top, lineHeight);
    EXPECT_FLOAT_EQ(single.size.y, 3 * lineHeight);
    // Spacing counts for each of the three lines, the last one included: 3 times 1.5 is 4.5.
    // Stretching just the two gaps would give 4.
    EXPECT_FLOAT_EQ(wide.size.y, 4.5f * lineHeight);
    // Japanese lines are as high as Latin ones: line metrics come from the primary face.
    TextLayout kana = TextLayout::Build(Library(), StyledText::Plain(u"あ\nい\nう"), Settings(20));
    EXPECT_FLOAT_EQ(kana.size.y, single.size.y);
}

// An anchor and the box corner it should lead to. The corner is the lower left one: for UpperLeft
// at the origin, the box hangs down by its whole height, so boxY is -1.
struct AnchorCase {
    const char* name;
    TextAnchor anchor;
    float boxX, boxY; // expected box corner in units of the text's width and height
};

class FontAnchor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(FontAnchor, PlacesTheBlockSoThatTheAnchorIsAtTheOrigin) {
    const AnchorCase& c = GetParam();
    TextLayoutSettings s = Settings(30);
    // The pivot moves the whole block, while the horizontal setting places lines inside it. Both
    // come from the same anchor, so they have to be set together.
    s.pivot = AnchorPivot(c.anchor);
    s.horizontal = AnchorHorizontal(c.anchor);
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(u"Anchor"), s);
    Vector2 size = layout.size;
    // For MiddleRight on a text 100 wide and 40 high, the corner is (-100, -20), which puts the
    // middle of the right edge at the origin.
    EXPECT_NEAR(layout.box.x, c.boxX * size.x, 1e-3f);
    EXPECT_NEAR(layout.box.y, c.boxY * size.y, 1e-3f);
    // No box size was given, so the box takes the text's own width, hence the exact comparison.
    EXPECT_EQ(layout.box.width, size.x);
    EXPECT_NEAR(layout.glyphs.front().pen.x, layout.box.x, 1e-3f);
    // The first line starts at the upper edge of the box, which is its y plus its height.
    EXPECT_NEAR(layout.lines[0].top, layout.box.yMax(), 1e-3f);
}

// These five anchors cover the three horizontal and the three vertical positions at least once.
INSTANTIATE_TEST_SUITE_P(Table, FontAnchor,
                         ::testing::Values(AnchorCase{"UpperLeft", TextAnchor::UpperLeft, 0, -1},
                                           AnchorCase{"MiddleLeft", TextAnchor::MiddleLeft, 0, -0.5f},
                                           AnchorCase{"MiddleCenter", TextAnchor::MiddleCenter, -0.5f, -0.5f},
                                           AnchorCase{"MiddleRight", TextAnchor::MiddleRight, -1, -0.5f},
                                           AnchorCase{"LowerRight", TextAnchor::LowerRight, -1, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FontLayout, AlignsLinesInsideAGivenBox) {
    TextLayoutSettings s = Settings(20);
    s.boxSize = {300, 200};
    s.horizontal = HorizontalAlignment::Right;
    s.vertical = VerticalAlignment::Bottom;
    auto text = StyledText::Plain(u"ab\nabcd");
    TextLayout layout = TextLayout::Build(Library(), text, s);
    float w1 = WidthOf(u"ab"), w2 = WidthOf(u"abcd");
    ASSERT_EQ(layout.lines.size(), 2u);
    // A given box keeps its size whatever the text needs. With the default pivot its upper left
    // corner is at the origin, so it reaches from -200 up to 0 in y.
    EXPECT_EQ(layout.box, (Rect{0, -200, 300, 200}));
    // Lines are aligned by their own widths, so the shorter first line starts further right than
    // the second.
    EXPECT_NEAR(layout.lines[0].x, 300 - w1, 1e-3f);
    EXPECT_NEAR(layout.lines[1].x, 300 - w2, 1e-3f);
    // Bottom alignment rests the block on y = -200, so the first line's top is one text height
    // above that.
    EXPECT_NEAR(layout.lines[0].top, -200 + layout.size.y, 1e-3f);
    // The text rectangle encloses the lines, so its left edge comes from the longest one.
    EXPECT_NEAR(layout.textRect.x, 300 - w2, 1e-3f);

    s.horizontal = HorizontalAlignment::Center;
    s.vertical = VerticalAlignment::Middle;
    layout = TextLayout::Build(Library(), text, s);
    EXPECT_NEAR(layout.lines[0].x, (300 - w1) / 2, 1e-3f);
    EXPECT_NEAR(layout.lines[1].x, (300 - w2) / 2, 1e-3f);
    // The free height is split evenly above and below. Text 50 high in this box leaves 150, so the
    // first line would start at -75.
    EXPECT_NEAR(layout.lines[0].top, -(200 - layout.size.y) / 2, 1e-3f);
}

TEST(FontLayout, TrailingSpacesDoNotShiftCentredOrRightAlignedLines) {
    TextLayoutSettings s = Settings(20);
    // Just the width is fixed; the height of 0 leaves the vertical size to the text.
    s.boxSize = {300, 0};
    s.horizontal = HorizontalAlignment::Right;
    TextLayout plain = TextLayout::Build(Library(), StyledText::Plain(u"abc"), s);
    TextLayout spaced = TextLayout::Build(Library(), StyledText::Plain(u"abc   "), s);
    // If the three trailing spaces counted towards the width, the second line would start further
    // left by their advance.
    EXPECT_FLOAT_EQ(plain.lines[0].x, spaced.lines[0].x);
}

TEST(FontLayout, TransparentRunKeepsItsSpace) {
    StyledText opaque, hidden;
    opaque.Append(u"ab");
    opaque.Append(u"cd", ColorStyle(Color{1, 0, 0, 1}));
    opaque.Append(u"ef");
    hidden.Append(u"ab");
    // The same text and run borders as above; the two texts differ in nothing but the alpha of the
    // middle run.
    hidden.Append(u"cd", ColorStyle(Color{1, 0, 0, 0}));
    hidden.Append(u"ef");
    TextLayout a = TextLayout::Build(Library(), opaque, Settings(24));
    TextLayout b = TextLayout::Build(Library(), hidden, Settings(24));
    // Both counts must be six before the loop indexes them. It also shows that invisible
    // characters still produce glyphs.
    ASSERT_EQ(a.glyphs.size(), 6u);
    ASSERT_EQ(b.glyphs.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(a.glyphs[i].pen, b.glyphs[i].pen) << i;
    // Glyph 2 is the "c" that opens the transparent run. Glyph 4 is the "e" after it, which is
    // back to the default white.
    EXPECT_EQ(b.glyphs[2].color.a, 0.0f);
    EXPECT_EQ(b.glyphs[4].color, Color::White());
    EXPECT_EQ(a.size, b.size);
}

TEST(FontLayout, RunsOfOtherSizesRaiseTheirLine) {
    StyledText text;
    text.Append(u"small ");
    text.Append(u"BIG", SizeStyle(40));
    TextLayout layout = TextLayout::Build(Library(), text, Settings(20));
    // The tallest run sets the height of the whole line, even though the smaller run comes first
    // and has more characters.
    EXPECT_FLOAT_EQ(layout.size.y, Library().LineMetrics(40, false, false).LineHeight());
    EXPECT_EQ(layout.glyphs.back().pixelSize, 40);
    EXPECT_EQ(layout.glyphs.front().pixelSize, 20);
}

// A line laid out without wrapping is the same, glyph for glyph, as one wrapped at a width it never
// reaches: control characters, tabs, trailing spaces, style runs, faces, marks and surrogate pairs alike.
TEST(FontLayout, AnUnwrappedLineIsTheLineWrappingWouldGive) {
    struct Case {
        const char* name;
        std::u16string markup;
    };
    const Case cases[] = {
        {"latin", u"The rain kept falling over the old harbour, and nobody came.  "},
        {"mixed", u"Hello, こんにちは世界! The story 物語 begins. 「はい」と言った。"},
        {"controls", u"a\tb\u0001c\u007F d\t\t"},
        {"paragraphs", u"first line\r\nsecond line\n\nlast"},
        {"styles", u"<b>Bold</b> <size=30>big</size> <color=#ff0000>赤い</color> <i>tilt</i> plain"},
        {"marks and pairs", u"Cafe\u0301 e\u0308 \U0001F600 x\U0001F44D\U0001F3FD y"},
        {"only spaces", u"   "},
    };
    for (const Case& c : cases) {
        const StyledText text = RichTextMarkup::Parse(c.markup);
        const TextLayout one = TextLayout::Build(Library(), text, Settings(24));
        // A limit is set, so the wrapping path runs, but at a million pixels just the newlines can
        // end a line.
        const TextLayout wide = TextLayout::Build(Library(), text, Settings(24, 1e6f));
        // A fatal check, because the loop below indexes both lists with one counter. A mismatch
        // here ends the test, and later cases do not run.
        ASSERT_EQ(one.glyphs.size(), wide.glyphs.size()) << c.name;
        for (size_t g = 0; g < one.glyphs.size(); ++g) {
            const LayoutGlyph &a = one.glyphs[g], &b = wide.glyphs[g];
            // Face slot, glyph and cluster must agree too: equal positions alone would not show
            // that another face was chosen or that a glyph maps to another character.
            EXPECT_TRUE(a.slot == b.slot && a.glyphId == b.glyphId && a.pixelSize == b.pixelSize &&
                        a.cluster == b.cluster && a.visible == b.visible)
                << c.name << " glyph " << g;
            // Exact equality of floats is intended. Both paths have to add the advances in the
            // same order, since another order of summing could change the last bits.
            EXPECT_EQ(a.pen.x, b.pen.x) << c.name << " glyph " << g;
            EXPECT_EQ(a.pen.y, b.pen.y) << c.name << " glyph " << g;
            EXPECT_EQ(a.advance, b.advance) << c.name << " glyph " << g;
            EXPECT_TRUE(a.color == b.color) << c.name << " glyph " << g;
        }
        ASSERT_EQ(one.lines.size(), wide.lines.size()) << c.name;
        for (size_t l = 0; l < one.lines.size(); ++l) {
            const LayoutLine &a = one.lines[l], &b = wide.lines[l];
            EXPECT_EQ(a.start, b.start) << c.name << " line " << l;
            EXPECT_EQ(a.end, b.end) << c.name << " line " << l;
            // Together with the count this says which glyphs belong to the line, so glyphs
            // assigned to a neighbouring line are caught even where positions match.
            EXPECT_EQ(a.firstGlyph, b.firstGlyph) << c.name << " line " << l;
            EXPECT_EQ(a.glyphCount, b.glyphCount) << c.name << " line " << l;
            EXPECT_EQ(a.width, b.width) << c.name << " line " << l;
            EXPECT_EQ(a.baseline, b.baseline) << c.name << " line " << l;
            EXPECT_EQ(a.height, b.height) << c.name << " line " << l;
        }
        EXPECT_EQ(one.size.x, wide.size.x) << c.name;
        EXPECT_EQ(one.size.y, wide.size.y) << c.name;
    }
}

TEST(FontLayout, PreferredWidthIsTheUnwrappedWidth) {
    auto text = StyledText::Plain(u"one two three");
    // The limit of 30 pixels is too narrow for the three words side by side. The width query has
    // to ignore it, while the height query has to wrap by it and so exceeds one line.
    TextLayoutSettings s = Settings(20, 30);
    EXPECT_FLOAT_EQ(TextLayout::PreferredWidth(Library(), text, s), WidthOf(u"one two three"));
    EXPECT_GT(TextLayout::PreferredHeight(Library(), text, s), Library().LineMetrics(20, false, false).LineHeight());
    // Japanese reference width: 18 x U+3042 at 16 pixels is 18 em of the CJK face.
    EXPECT_FLOAT_EQ(WidthOf(std::u16string(18, u'あ'), 16), 18 * 16.0f);
}

TEST(FontLayout, AdvanceQueryMatchesTheLaidOutGlyph) {
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(u"TEST"), Settings(28));
    // The first glyph is used because no other glyph comes before it on the line.
    EXPECT_FLOAT_EQ(Library().GetAdvance(U'T', 28), layout.glyphs[0].advance);
    // The last argument defaults to false, so both calls ask for the same bold upright face.
    EXPECT_FLOAT_EQ(Library().GetAdvance(U'T', 28, true), Library().GetAdvance(U'T', 28, true, false));
    EXPECT_GT(Library().GetAdvance(U'T', 28, true), 0);
}

TEST(FontLayout, BestFitIsTheLargestSizeThatFits) {
    auto text = StyledText::Plain(u"The quick brown fox jumps over the lazy dog");
    TextLayoutSettings s;
    s.boxSize = {220, 90};
    // The wrap width is a setting of its own, so it is set to match the box width.
    s.maxWidth = 220;
    int size = TextLayout::BestFitSize(Library(), text, s, 8, 60);
    // The result must lie strictly inside the search range. At a bound, the bound and not the box
    // would have decided, and the check with one size more would prove nothing.
    ASSERT_GT(size, 8);
    ASSERT_LT(size, 60);
    s.fontSize = size;
    TextLayout fit = TextLayout::Build(Library(), text, s);
    EXPECT_LE(fit.size.y, 90);
    EXPECT_LE(fit.size.x, 220);
    // One size larger has to overflow in at least one direction; otherwise the search stopped too
    // early.
    s.fontSize = size + 1;
    TextLayout over = TextLayout::Build(Library(), text, s);
    EXPECT_TRUE(over.size.y > 90 || over.size.x > 220);
}

TEST(FontLayout, BestFitStaysWithinItsBounds) {
    auto text = StyledText::Plain(u"Hi");
    TextLayoutSettings s;
    s.boxSize = {4, 4};
    EXPECT_EQ(TextLayout::BestFitSize(Library(), text, s, 10, 40), 10); // nothing fits: the minimum
    s.boxSize = {5000, 5000};
    EXPECT_EQ(TextLayout::BestFitSize(Library(), text, s, 10, 40), 40);
    // With a reversed range the minimum wins, although the box has ample room for either size.
    EXPECT_EQ(TextLayout::BestFitSize(Library(), text, s, 30, 20), 30); // max below min
}

TEST(FontLayout, OutOfRangeSizesAreClamped) {
    // Sizes out of range are brought to the nearest limit while building: -5 ends at the minimum,
    // 100000 at the maximum.
    TextLayout tiny = TextLayout::Build(Library(), StyledText::Plain(u"a"), Settings(-5));
    TextLayout huge = TextLayout::Build(Library(), StyledText::Plain(u"a"), Settings(100000));
    EXPECT_EQ(tiny.glyphs[0].pixelSize, kMinPixelSize);
    EXPECT_EQ(huge.glyphs[0].pixelSize, kMaxPixelSize);
}

TEST(FontLayout, RunsLongerThanTheTextAreCutAndMissingRunsUseTheDefault) {
    StyledText text;
    // Filled by hand rather than through Append, so that the run lengths can disagree with the
    // text.
    text.text = u"abcdef";
    TextStyle bold, italic;
    bold.bold = true;
    italic.italic = true;
    // The first run covers "ab". The second claims 1000 characters but is cut to the four that
    // remain.
    text.runs = {{2, bold}, {1000, italic}};
    TextLayout layout = TextLayout::Build(Library(), text, Settings(20));
    EXPECT_EQ(layout.glyphs.size(), 6u);
    // With no runs at all, the whole text still has to be laid out, in the default style.
    text.runs.clear();
    layout = TextLayout::Build(Library(), text, Settings(20));
    EXPECT_EQ(layout.glyphs.size(), 6u);
}

// The text left once recognised tags are removed, and the number of style runs it falls into.
struct MarkupCase {
    const char* name;
    std::u16string markup;
    std::u16string text;
    size_t runCount;
};

class FontMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(FontMarkup, SplitsTextAndTags) {
    const MarkupCase& c = GetParam();
    StyledText styled = RichTextMarkup::Parse(c.markup);
    EXPECT_EQ(styled.text, c.text);
    // Runs follow stretches of text, not tags: one bold letter between two plain ones gives three
    // runs, while two tags nested around a single letter give one, as no empty runs are kept.
    EXPECT_EQ(styled.runs.size(), c.runCount);
}

// Tags that are unknown, malformed, unopened or in the wrong case stay in the text letter for
// letter and start no run. A valid tag that is not closed holds to the end of the text.
INSTANTIATE_TEST_SUITE_P(Table, FontMarkup,
                         ::testing::Values(MarkupCase{"Plain", u"hello", u"hello", 1},
                                           MarkupCase{"Bold", u"a<b>b</b>c", u"abc", 3},
                                           MarkupCase{"Nested", u"<b><i>x</i></b>", u"x", 1},
                                           MarkupCase{"Size", u"<size=30>big</size> small", u"big small", 2},
                                           MarkupCase{"Colour", u"<color=#ff000080>red</color>", u"red", 1},
                                           MarkupCase{"NamedColour", u"<color=yellow>y</color>", u"y", 1},
                                           MarkupCase{"UnknownTagStays", u"<u>x</u>", u"<u>x</u>", 1},
                                           MarkupCase{"BadColourStays", u"<color=#12>x", u"<color=#12>x", 1},
                                           MarkupCase{"StrayClosingTagStays", u"x</b>", u"x</b>", 1},
                                           MarkupCase{"UnclosedAngleStays", u"a<b", u"a<b", 1},
                                           MarkupCase{"OpenTagRunsToTheEnd", u"a<i>b", u"ab", 2},
                                           MarkupCase{"CaseSensitive", u"<B>x</B>", u"<B>x</B>", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FontMarkup, StylesReachTheRuns) {
    StyledText styled = RichTextMarkup::Parse(u"<b>B</b><i>I</i><size=40>S</size><color=#00ff00>C</color>");
    // The four tagged letters touch, so no plain run appears between them. The count is checked
    // first because the lines below index the runs.
    ASSERT_EQ(styled.runs.size(), 4u);
    EXPECT_TRUE(styled.runs[0].style.bold);
    EXPECT_TRUE(styled.runs[1].style.italic);
    EXPECT_EQ(styled.runs[2].style.size, 40);
    // The colour of a run is optional, so it has to be known to exist before it is read.
    ASSERT_TRUE(styled.runs[3].style.color.has_value());
    EXPECT_EQ(*styled.runs[3].style.color, (Color{0, 1, 0, 1}));
    // Eight digits carry alpha in the last two: hexadecimal 80 is 128, about 0.502 once divided by
    // 255. With six digits, as above, alpha is 1.
    EXPECT_EQ(RichTextMarkup::ParseColor(u"#FF000080")->a, 128 / 255.0f);
    // Digits that are not hexadecimal and names that are not known give no value, not a substitute
    // colour.
    EXPECT_FALSE(RichTextMarkup::ParseColor(u"#GG0000").has_value());
    EXPECT_FALSE(RichTextMarkup::ParseColor(u"chartreuse").has_value());
}

} // namespace
} // namespace narravel::platform
