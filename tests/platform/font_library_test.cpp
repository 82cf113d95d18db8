// Font lookup, the fallback chain, missing fonts and metrics of the installed faces.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/font/font_library.h"
#include "platform/font/text_layout.h"
#include "support/log_capture.h"

namespace narravel::platform {
namespace {

TEST(FontLibrary, DefaultChainIsDejaVuThenNotoCjkFromItsCollection) {
    // Built with the default chain, so the expectations hold on a machine that has both of these
    // font families installed.
    FontLibrary library;
    const auto& chain = library.Chain(false, false);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].face->FamilyName(), "DejaVu Sans");
    EXPECT_EQ(chain[1].face->FamilyName(), "Noto Sans CJK JP");
    // A collection file holds several faces, so the family name checked above also shows that the
    // right one was picked from it.
    EXPECT_TRUE(chain[1].face->Path().ends_with(".ttc"));
    EXPECT_FALSE(chain[0].syntheticBold || chain[0].syntheticOblique);
}

TEST(FontLibrary, RealStyledFacesWhereInstalledSyntheticOtherwise) {
    FontLibrary library;
    // The first argument asks for bold, the second for italic.
    const auto& bold = library.Chain(true, false);
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_TRUE(bold[0].face->IsBold());
    // A face that is bold by itself must not be thickened again.
    EXPECT_FALSE(bold[0].syntheticBold);
    EXPECT_TRUE(bold[1].face->IsBold()); // Noto Sans CJK ships a bold collection
    EXPECT_FALSE(bold[1].syntheticBold);

    const auto& italic = library.Chain(false, true);
    ASSERT_EQ(italic.size(), 2u);
    EXPECT_TRUE(italic[0].face->IsItalic()); // DejaVu Sans Oblique
    EXPECT_FALSE(italic[0].syntheticOblique);
    EXPECT_TRUE(italic[1].syntheticOblique); // no italic CJK face: slanted
    // Compared by pointer: the slanted entry reuses the upright face instead of loading another.
    EXPECT_EQ(italic[1].face, library.Chain(false, false)[1].face);
}

TEST(FontLibrary, FaceForPicksTheFirstFaceThatHasTheCharacter) {
    FontLibrary library;
    const auto& chain = library.Chain(false, false);
    // The CJK face has Latin letters as well, so it is the order of the chain that decides here.
    EXPECT_EQ(library.FaceFor(U'A', false, false).face, chain[0].face);
    EXPECT_EQ(library.FaceFor(U'こ', false, false).face, chain[1].face);
    EXPECT_EQ(library.FaceFor(U'漢', false, false).face, chain[1].face);
    // Nobody has a private-use character: the primary face (its .notdef) stands in.
    EXPECT_EQ(library.FaceFor(0xF8FF, false, false).face, chain[0].face);
}

TEST(FontLibrary, MissingFamilyIsLoggedOnceAndLeftOut) {
    // Created before the library, so that messages logged during its construction are captured
    // too.
    test::LogCapture log;
    FontLibrary library({FontSource::Family("No Such Font Family 42"), FontSource::Family("DejaVu Sans")});
    const auto& chain = library.Chain(false, false);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].face->FamilyName(), "DejaVu Sans");
    // Asks for a second style, which needs the same families again. The missing one must not be
    // reported twice, hence the count of 1 below.
    library.Chain(true, false);
    EXPECT_TRUE(log.ContainsError("Unable to find font \"No Such Font Family 42\""));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(FontLibrary, UnreadableFilesFallBackToTheSystemSansSerif) {
    auto garbage = std::filesystem::temp_directory_path() / "narravel_font_garbage.ttf";
    {
        // The inner scope closes the stream, which writes its buffer to disk before the library
        // opens the file.
        std::ofstream out(garbage, std::ios::binary);
        out << "this is not a font file at all";
    }
    test::LogCapture log;
    // Two ways to fail: a path that does not exist, and a file that can be read but holds no font.
    FontLibrary library({FontSource::File("/nonexistent/font.ttf"), FontSource::File(garbage.string())});
    const auto& chain = library.Chain(false, false);
    EXPECT_EQ(chain.size(), 1u); // fontconfig's default sans-serif
    EXPECT_TRUE(log.ContainsError("Unable to load font \"/nonexistent/font.ttf\""));
    EXPECT_TRUE(log.ContainsError("No font of the chain is available"));
    // A positive width shows that the substitute face really supplies glyphs.
    TextLayout layout = TextLayout::Build(library, StyledText::FromUtf8("Hi"), {});
    EXPECT_GT(layout.size.x, 0);
    // The checks above are non-fatal, so the temporary file is removed even when one of them
    // fails.
    std::filesystem::remove(garbage);
}

TEST(FontLibrary, MissingFilesNameTheirFaceIndexAndLayoutStaysDefined) {
    test::LogCapture log;
    FontLibrary library({FontSource::File("/nonexistent/a.ttf"), FontSource::File("/nonexistent/b.otf", 3)});
    TextLayout layout = TextLayout::Build(library, StyledText::FromUtf8("abc\ndef"), {});
    // The line count comes from the newline alone and does not depend on which font stood in.
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_GE(library.GetAdvance(U'a', 16), 0.0f);
    // The second source asked for face 3, and the message has to name it, as one file can hold
    // several faces.
    EXPECT_TRUE(log.ContainsError("Unable to load font \"/nonexistent/b.otf\" face 3"));
}

// Fixed face and size give fixed numbers: DejaVu Sans 'A' is 1401 of 2048 units wide.
TEST(FontLibrary, MetricsOfAFixedFaceAndSizeAreExact) {
    FontLibrary library({FontSource::Family("DejaVu Sans")});
    // 1401 times 32 / 2048 is 21.890625, and twice that at size 64: advances scale linearly and
    // are not rounded to whole pixels.
    EXPECT_FLOAT_EQ(library.GetAdvance(U'A', 32), 1401.0f * 32 / 2048);
    EXPECT_FLOAT_EQ(library.GetAdvance(U'A', 64), 1401.0f * 64 / 2048);
    FontMetrics m = library.LineMetrics(32, false, false);
    EXPECT_NEAR(m.ascender, 1901.0f * 32 / 2048, 1.0f / 64);
    // The descender is a positive distance below the baseline: 483 times 32 / 2048 is about 7.55.
    EXPECT_NEAR(m.descender, 483.0f * 32 / 2048, 1.0f / 64);
    // Synthetic bold widens by a 24th of the size; the CJK bold face is real, so no extra there.
    FontLibrary noto({FontSource::Family("Noto Sans CJK JP")});
    EXPECT_FLOAT_EQ(noto.GetAdvance(U'あ', 24), 24.0f); // full-width kana: one em
}

TEST(FontLibrary, LayoutIsTheSameForTwoLibrariesAndRepeatedRuns) {
    // Two separate libraries, with the first used twice: this compares independent instances as
    // well as a fresh one with one that has already laid out this text.
    FontLibrary a, b;
    auto text = StyledText::FromUtf8("Mixed テキスト with 漢字, twice.");
    TextLayoutSettings settings;
    settings.fontSize = 23;
    // Narrow enough to force wrapping, so line breaks are compared along with the fallback between
    // Latin and Japanese faces.
    settings.maxWidth = 150;
    TextLayout first = TextLayout::Build(a, text, settings);
    TextLayout second = TextLayout::Build(b, text, settings);
    TextLayout third = TextLayout::Build(a, text, settings);
    ASSERT_EQ(first.glyphs.size(), second.glyphs.size());
    ASSERT_EQ(first.glyphs.size(), third.glyphs.size());
    for (size_t i = 0; i < first.glyphs.size(); ++i) {
        // Exact comparison: the same input has to give the same positions to the last bit.
        EXPECT_EQ(first.glyphs[i].pen, second.glyphs[i].pen);
        EXPECT_EQ(first.glyphs[i].glyphId, second.glyphs[i].glyphId);
        EXPECT_EQ(first.glyphs[i].pen, third.glyphs[i].pen);
    }
    EXPECT_EQ(first.size, second.size);
}

} // namespace
} // namespace narravel::platform
