// Shaping with HarfBuzz and per-character fallback to the CJK face.
#include <gtest/gtest.h>

#include "platform/font/text_shaper.h"
#include "platform/font/utf16.h"

namespace narravel::platform {
namespace {

// GoogleTest builds a new fixture for each test, so every test shapes with its own FontLibrary.
class FontShaping : public ::testing::Test {
protected:
    std::vector<ShapedGlyph> Shape(std::u16string_view text, bool bold = false, bool italic = false, int size = 24) {
        std::vector<ShapedGlyph> out;
        TextShaper::Shape(library_, text, 0, static_cast<uint32_t>(text.size()), size, bold, italic, out);
        return out;
    }
    // The tests rely on the order of the default chain for regular upright text: the Latin face
    // first, the CJK face second. Faces are compared by pointer, so Chain must return the same
    // objects that Shape puts in the slots.
    FontFace* Latin() { return library_.Chain(false, false)[0].face; }
    FontFace* Cjk() { return library_.Chain(false, false)[1].face; }
    FontLibrary library_;
};

TEST_F(FontShaping, KanaFallsBackToTheCjkFaceWithRealGlyphs) {
    auto glyphs = Shape(u"こんにちは");
    ASSERT_EQ(glyphs.size(), 5u);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].slot.face, Cjk()) << i;
        EXPECT_NE(glyphs[i].glyphId, 0u) << "notdef at " << i;
        EXPECT_GT(glyphs[i].advance, 0) << i;
        // Each kana is a single UTF-16 unit, so cluster and index agree. Text with surrogate pairs
        // breaks that match.
        EXPECT_EQ(glyphs[i].cluster, i);
    }
}

TEST_F(FontShaping, MixedTextSplitsByFaceAndKeepsCommonCharactersInTheRunningFace) {
    // "Hi こんにちは、世界 ok": the space after "Hi" is Latin, the ideographic comma and the space
    // between kana and "ok" stay with the face before them while it has them.
    std::u16string text = u"Hi こん、世界 ok";
    auto glyphs = Shape(text);
    ASSERT_EQ(glyphs.size(), text.size());
    // Entries 2 and 8 are both spaces but expect different faces, since each stays with the face
    // running before it: "Hi" for the first, the kanji for the second.
    std::vector<FontFace*> expected = {Latin(), Latin(), Latin(), Cjk(),   Cjk(),  Cjk(),
                                       Cjk(),   Cjk(),   Cjk(),   Latin(), Latin()};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(glyphs[i].slot.face, expected[i]) << "glyph " << i;
        EXPECT_NE(glyphs[i].glyphId, 0u) << i;
    }
}

TEST_F(FontShaping, ClustersCountUtf16CodeUnits) {
    // U+20BB7 takes two code units; the next character's cluster is 3, not 2.
    std::u16string text = u"a";
    AppendUtf16(text, 0x20BB7);
    text += u"b";
    auto glyphs = Shape(text);
    // The surrogate pair yields one glyph, so four code units give three glyphs.
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].cluster, 0u);
    EXPECT_EQ(glyphs[1].cluster, 1u);
    EXPECT_EQ(glyphs[1].slot.face, Cjk());
    EXPECT_NE(glyphs[1].glyphId, 0u);
    EXPECT_EQ(glyphs[2].cluster, 3u);
}

TEST_F(FontShaping, CombiningMarkStaysWithItsBaseCharacter) {
    auto glyphs = Shape(u"e\u0301x");
    // The number of glyphs is left open, because a font may join the letter and its accent into
    // one glyph or keep two. The x is code unit 2 either way.
    ASSERT_FALSE(glyphs.empty());
    for (const auto& g : glyphs)
        EXPECT_EQ(g.slot.face, Latin());
    EXPECT_EQ(glyphs.back().cluster, 2u);
}

TEST_F(FontShaping, LoneSurrogatesAndUnknownCharactersShapeWithoutFailing) {
    std::u16string text = u"a";
    // A high surrogate followed by a plain letter and a low surrogate with no high one before it
    // cannot form a pair. Each must still produce one glyph, so that the five units give five
    // glyphs.
    text += char16_t(0xD800);
    text += u"b";
    text += char16_t(0xDC00);
    text += char16_t(0xF8FF);
    auto glyphs = Shape(text);
    EXPECT_EQ(glyphs.size(), text.size());
}

TEST_F(FontShaping, SyntheticBoldWidensOnlyFacesWithoutABoldVariant) {
    // This library is given the regular face alone, so a bold request finds no bold variant and
    // has to be synthesised.
    FontLibrary latinOnly({FontSource::File("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")});
    std::vector<ShapedGlyph> regular, bold;
    TextShaper::Shape(latinOnly, u"H", 0, 1, 48, false, false, regular);
    TextShaper::Shape(latinOnly, u"H", 0, 1, 48, true, false, bold);
    ASSERT_EQ(regular.size(), 1u);
    ASSERT_EQ(bold.size(), 1u);
    EXPECT_TRUE(bold[0].slot.syntheticBold);
    EXPECT_FLOAT_EQ(bold[0].advance, regular[0].advance + 2.0f); // 48 / 24
}

TEST_F(FontShaping, RangeShapingUsesOnlyTheRangeButCountsFromTheTextStart) {
    std::u16string text = u"abcdef";
    std::vector<ShapedGlyph> out;
    TextShaper::Shape(library_, text, 2, 4, 20, false, false, out);
    ASSERT_EQ(out.size(), 2u);
    // The cluster is 2 and not 0: it indexes the whole text, although shaping began at its third
    // unit.
    EXPECT_EQ(out[0].cluster, 2u);
    EXPECT_EQ(out[1].cluster, 3u);
    // The output vector is emptied between calls, so each count covers one call.
    out.clear();
    // An end of 100 becomes 6, the length of the text, which leaves units 4 and 5.
    TextShaper::Shape(library_, text, 4, 100, 20, false, false, out); // end past the text is clipped
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    // Equal start and end make an empty range, which is valid and adds no glyphs.
    TextShaper::Shape(library_, text, 5, 5, 20, false, false, out);
    EXPECT_TRUE(out.empty());
}

TEST(Utf16, Utf8ConversionReplacesEachIllFormedSequence) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // Some literals are split in two because a hex escape in C++ swallows every hex digit after
    // it, and the letters a and b are hex digits.
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xE3\x81\x93", u"こ"},
        {"\xF0\xA0\xAE\xB7", u"\U00020BB7"},
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE3\x81", u"\uFFFD"}, // truncated at the end
        {"\xE3\x81"
         "a",
         u"\uFFFDa"}, // broken by an ASCII byte
        // One U+FFFD per maximal invalid subpart, as Unicode recommends.
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"", u""},
    };
    // A valid beginning that is cut short, such as E3 81, gives a single U+FFFD. ED A0 80 gives
    // three, because A0 may not follow ED: the ED is replaced alone, and then each remaining byte
    // is a stray continuation byte.
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
}

} // namespace
} // namespace narravel::platform
