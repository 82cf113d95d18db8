// Advance over a chapter-sized timeline: 10,000 events spread over ten minutes and 1,000 lerps, all
// active at once, a fifth of them ordered (re-applied at the end of every pass), driven at 30 frames per
// second as the player runs.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/story_timeline.h"

namespace narravel::player {
namespace {

std::shared_ptr<StoryTimeline> BuildTimeline(float* sink) {
    auto timeline = std::make_shared<StoryTimeline>();
    for (int i = 0; i < 10000; ++i) {
        timeline->AddEvent("e" + std::to_string(i), static_cast<float>(i) * 0.06f,
                           [sink](float late) { *sink += late; });
    }
    for (int i = 0; i < 1000; ++i) {
        int32_t order = i % 5 == 0 ? 1 + i % 3 : 0;
        timeline->AddLerp(
            "l" + std::to_string(i), 0.0f, 600.0f, i % 23, [sink](float p) { *sink += p; }, order);
    }
    return timeline;
}

void BM_AdvanceFrame(benchmark::State& state) {
    float sink = 0;
    auto timeline = BuildTimeline(&sink);
    timeline->Jump(std::nullopt, false);
    timeline->Advance(0);
    int frames = 0;
    for (auto _ : state) {
        timeline->Advance(1.0f / 30.0f);
        if (++frames == 17000) { // about the block end: start over so every frame has work to do
            state.PauseTiming();
            timeline->Seek(0);
            frames = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_AdvanceFrame);

void BM_BuildChapterTimeline(benchmark::State& state) {
    float sink = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTimeline(&sink));
}
BENCHMARK(BM_BuildChapterTimeline)->Unit(benchmark::kMillisecond);

void BM_JumpBackAcrossBlocks(benchmark::State& state) {
    float sink = 0;
    auto timeline = std::make_shared<StoryTimeline>();
    for (int block = 0; block < 50; ++block) {
        for (int i = 0; i < 200; ++i) {
            timeline->AddEvent("b" + std::to_string(block) + "e" + std::to_string(i),
                               static_cast<float>(block * 200 + i) * 0.05f, [&sink](float late) { sink += late; });
        }
        timeline->PushBlock();
    }
    for (auto _ : state) {
        timeline->Jump("b49e199", false); // replays all 10,000 entries
        timeline->Jump("b0e0", false);
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_JumpBackAcrossBlocks)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::player
