// The text box asks for a line's typewriter form every frame, and wraps Japanese lines once per line.
#include <benchmark/benchmark.h>

#include <string>

#include "modules/rich_text_revealer.h"
#include "modules/text_layout_util.h"

namespace {

using narravel::player::RichTextRevealer;
using narravel::player::TextLayoutUtil;

// Three benchmarks time what the text box does with a line. Two share this tagged line, one
// revealing it step by step and one parsing it afresh, while the third wraps Japanese text.
std::u16string TaggedLine() {
    std::u16string line;
    for (int i = 0; i < 6; ++i)
        line += u"<color=#ff8800>Ferry</color> leaves at <b>nine</b>, <i>sharp</i>. ";
    return line; // about 250 visible units, 36 tags
}

void BM_RevealFrame(benchmark::State& state) {
    RichTextRevealer revealer(TaggedLine());
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(revealer.GetVisibleText(n));
        // Steps through every length from 1 to the full one and then back to 1, never 0. It needs
        // a line with some visible text.
        n = n % revealer.VisibleLength() + 1;
    }
}
BENCHMARK(BM_RevealFrame);

void BM_ParseLine(benchmark::State& state) {
    const std::u16string line = TaggedLine();
    for (auto _ : state)
        benchmark::DoNotOptimize(RichTextRevealer(line).VisibleLength());
}
BENCHMARK(BM_ParseLine);

void BM_WrapJapanese(benchmark::State& state) {
    std::u16string line;
    // 200 characters without a single space, so breaks cannot rely on spaces.
    for (int i = 0; i < 20; ++i)
        line += u"\u3042\u3044\u3046\u3048\u304A\u3001\u304B\u304D\u304F\u3002";
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayoutUtil::WrapText(line, 18));
}
BENCHMARK(BM_WrapJapanese);

} // namespace
