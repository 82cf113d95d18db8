// Text layout and glyph rendering: a 200-character mixed Latin/Japanese line and a 2,000-character label.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <vector>

#include "platform/font/glyph_atlas.h"
#include "platform/font/rich_text_markup.h"
#include "platform/font/text_geometry.h"
#include "platform/font/text_layout.h"
#include "platform/font/text_rasterizer.h"
#include "platform/font/utf16.h"
#include "support/paired_bench.h"

namespace narravel::platform {
namespace {

// Times text layout, building of glyph quads, compositing and best-fit sizing on repeated Latin
// and Japanese text, then sets the layout against HarfBuzz alone. One font library, created on
// first use, serves all benchmarks, so faces it has loaded carry over between them. Whether the
// atlas is created before or inside the timed loop decides if a benchmark measures cached glyphs
// or fresh rasterizing. For the comparison the text is first split into pieces by font, outside
// the timing.
FontLibrary& Library() {
    static FontLibrary library;
    return library;
}

// Appends whole copies until the length is reached, then cuts to it exactly. The 61-unit Latin
// sentence takes 33 copies, 2,013 units, before the cut to 2,000. The unit must not be empty, or
// the loop would never end.
std::u16string Repeat(std::u16string_view unit, size_t length) {
    std::u16string text;
    while (text.size() < length)
        text.append(unit);
    text.resize(length);
    return text;
}

// 40 code units: Latin words, kana, kanji and punctuation.
constexpr std::u16string_view kMixed = u"Hello, こんにちは世界! The story 物語 begins. ";

// The styled text is made on the first call and kept, so its construction stays out of later
// passes.
const StyledText& Line200() {
    static StyledText text = StyledText::Plain(Repeat(kMixed, 200));
    return text;
}

const StyledText& Label2000() {
    static StyledText text = StyledText::Plain(Repeat(kMixed, 2000));
    return text;
}

// Leaves maxWidth at its default, where LabelSettings sets 640 to make the text wrap.
TextLayoutSettings LineSettings() {
    TextLayoutSettings s;
    s.fontSize = 32;
    return s;
}

TextLayoutSettings LabelSettings() {
    TextLayoutSettings s;
    s.fontSize = 24;
    s.maxWidth = 640;
    s.boxSize = {640, 0};
    return s;
}

void BM_Layout200MixedLine(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Build(Library(), Line200(), LineSettings()));
}
BENCHMARK(BM_Layout200MixedLine)->Unit(benchmark::kMicrosecond);

// Quads for a laid-out line whose glyphs are already in the atlas (the per-frame cost of a changed text).
void BM_Geometry200MixedLineWarmAtlas(benchmark::State& state) {
    GlyphAtlas atlas;
    TextLayout layout = TextLayout::Build(Library(), Line200(), LineSettings());
    // Fills the atlas before timing starts, so the loop finds the glyphs already there.
    BuildTextGeometry(layout, atlas);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTextGeometry(layout, atlas));
}
BENCHMARK(BM_Geometry200MixedLineWarmAtlas)->Unit(benchmark::kMicrosecond);

// Rasterising every glyph of the line into a fresh atlas (the first time a text appears).
void BM_Rasterize200MixedLineColdAtlas(benchmark::State& state) {
    TextLayout layout = TextLayout::Build(Library(), Line200(), LineSettings());
    for (auto _ : state) {
        // A new atlas for each pass starts empty, so no glyph is reused from the pass before.
        // Creating and destroying it is part of the measured time.
        GlyphAtlas atlas;
        benchmark::DoNotOptimize(BuildTextGeometry(layout, atlas));
    }
}
BENCHMARK(BM_Rasterize200MixedLineColdAtlas)->Unit(benchmark::kMicrosecond);

// Layout, quads and CPU compositing into an RGBA image (warm atlas).
void BM_LayoutAndComposite200MixedLine(benchmark::State& state) {
    GlyphAtlas atlas;
    TextLayout first = TextLayout::Build(Library(), Line200(), LineSettings());
    BuildTextGeometry(first, atlas);
    // The 8 extra pixels leave a margin of 4 on each side of the text, which is drawn from x = 4.
    // The loop lays out the same text with the same settings, so the size taken from the first
    // layout fits each pass.
    RgbaImage image(static_cast<int>(first.size.x) + 8, static_cast<int>(first.size.y) + 8);
    for (auto _ : state) {
        TextLayout layout = TextLayout::Build(Library(), Line200(), LineSettings());
        TextGeometry geometry = BuildTextGeometry(layout, atlas);
        TextRasterizer::Composite(geometry, atlas, image, 4, 4 + static_cast<int>(layout.size.y));
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_LayoutAndComposite200MixedLine)->Unit(benchmark::kMicrosecond);

void BM_Layout2000Label(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Build(Library(), Label2000(), LabelSettings()));
}
BENCHMARK(BM_Layout2000Label)->Unit(benchmark::kMicrosecond);

void BM_Layout2000LabelWithMarkup(benchmark::State& state) {
    std::u16string markup;
    for (int i = 0; i < 50; ++i)
        markup += u"<b>Bold</b> <color=#ff0000>赤い</color> <i>text</i> 普通の文 ";
    // The limit counts the tags too. One repeat is 55 units, so 2,000 holds 36 full repeats and 20
    // units more, and the text ends inside an opening color tag.
    markup.resize(2000);
    // Parsing is inside the loop, so its cost is counted along with the layout.
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Build(Library(), RichTextMarkup::Parse(markup), LabelSettings()));
}
BENCHMARK(BM_Layout2000LabelWithMarkup)->Unit(benchmark::kMicrosecond);

void BM_BestFit2000Label(benchmark::State& state) {
    TextLayoutSettings s = LabelSettings();
    // The label settings have a box height of 0, so a real height is set here to give the search
    // between sizes 8 and 40 a limit to fit.
    s.boxSize = {640, 900};
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::BestFitSize(Library(), Label2000(), s, 8, 40));
}
BENCHMARK(BM_BestFit2000Label)->Unit(benchmark::kMillisecond);

// A 2,000-character line laid out (no wrapping) against HarfBuzz alone shaping the same text: the same
// pieces per face (found before timing, as the shaper would choose them), each shaped in one call with the
// whole text as context. speed_vs_library is HarfBuzz's time over the layout's.
struct Piece {
    // Borrowed from the face in the shared library, so it is not destroyed here. The range below
    // counts UTF-16 units, with end excluded.
    hb_font_t* font = nullptr;
    uint32_t start = 0, end = 0;
};

std::vector<Piece> PiecesByFace(std::u16string_view text, int pixelSize) {
    std::vector<Piece> pieces;
    for (uint32_t i = 0; i < text.size();) {
        const CodePointAt at = DecodeUtf16(text, i);
        FontFace* face = Library().FaceFor(at.codePoint, false, false).face;
        hb_font_t* font = face ? face->ShapingFont(pixelSize) : nullptr;
        // A space or one of these marks stays with the piece before it, whatever face it would get
        // alone. If Latin and Japanese use different fonts, "Hello, " is one piece and "世界! "
        // keeps its mark and space in the Japanese one.
        const bool common =
            at.codePoint == U' ' || at.codePoint == U',' || at.codePoint == U'.' || at.codePoint == U'!';
        // The first character always opens a piece, even a space, since there is none to join. The
        // end is filled in below.
        if (pieces.empty() || (pieces.back().font != font && !common)) pieces.push_back({font, i, i});
        // A code point outside the basic plane takes two units, so the step never lands in the
        // middle of a pair.
        i += at.units;
        pieces.back().end = i;
    }
    return pieces;
}

void LayoutVsHarfBuzz(benchmark::State& state, std::u16string_view unit) {
    const StyledText text = StyledText::Plain(Repeat(unit, 2000));
    const TextLayoutSettings settings = LineSettings();
    const std::vector<Piece> pieces = PiecesByFace(text.text, settings.fontSize);
    hb_buffer_t* buffer = hb_buffer_create();
    size_t glyphs = 0;
    test::PairedRun(
        state,
        [&] {
            TextLayout layout = TextLayout::Build(Library(), text, settings);
            benchmark::DoNotOptimize(layout);
            return !layout.glyphs.empty();
        },
        [&] {
            glyphs = 0;
            for (const Piece& p : pieces) {
                hb_buffer_clear_contents(buffer);
                // The whole text is passed with the offset and length of the piece, so HarfBuzz
                // sees the neighbouring characters but shapes only the piece.
                hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.text.data()), int(text.text.size()),
                                    p.start, int(p.end - p.start));
                hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
                // Guessing fills only properties that are still unset, so the direction set above
                // stays and the script is taken from the text. Clearing the buffer resets them, so
                // both calls are needed for each piece.
                hb_buffer_guess_segment_properties(buffer);
                hb_shape(p.font, buffer, nullptr, 0);
                glyphs += hb_buffer_get_length(buffer);
            }
            benchmark::DoNotOptimize(glyphs);
            return glyphs > 0;
        });
    state.counters["pieces"] = double(pieces.size());
    // Freed only after the paired run, because the second lambda reuses this one buffer for all
    // its pieces.
    hb_buffer_destroy(buffer);
}

void BM_Layout2000LatinLine_VsHarfBuzz(benchmark::State& state) {
    LayoutVsHarfBuzz(state, u"The rain kept falling over the old harbour, and nobody came. ");
}
BENCHMARK(BM_Layout2000LatinLine_VsHarfBuzz)->Unit(benchmark::kMicrosecond);

void BM_Layout2000MixedLine_VsHarfBuzz(benchmark::State& state) { LayoutVsHarfBuzz(state, kMixed); }
BENCHMARK(BM_Layout2000MixedLine_VsHarfBuzz)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::platform
