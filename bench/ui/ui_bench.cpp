// UI toolkit: layout and draw-list build of a canvas of 300 widgets, and a 2,000-character mixed label.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/ui/ui_builder.h"

namespace narravel::platform {
namespace {

RenderDevice* Device() {
    static std::unique_ptr<RenderDevice> device = RenderDevice::CreateHeadless(64, 64);
    return device.get();
}

struct Scene {
    World world;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
};

// 100 rows in a vertical layout inside a scroll view; each row is an image, a label and a button (whose
// own background and caption make 300+ widgets and about 500 graphics in all).
std::unique_ptr<Scene> MakeWidgetCanvas() {
    Device();
    auto s = std::make_unique<Scene>();
    s->camera = UIBuilder::CreateUICamera(s->world);
    s->camera->targetTexture = RenderTexture::Create({1080, 1920});
    s->canvas = UIBuilder::CreateCanvas(s->world, "Canvas", s->camera);
    ScrollRect* scroll = UIBuilder::CreateScrollRect(s->canvas->GetEntity(), "Scroll", UIRect::Stretch(20), 100 * 90);
    Entity& content = scroll->content->GetEntity();
    UIBuilder::AddVerticalLayout(content, {10, 10, 10, 10}, 6);
    for (int i = 0; i < 100; ++i) {
        Entity* row = UIBuilder::CreateObject(content, "row", UIRect::At({}, {1000, 80}));
        auto* le = row->AddComponent<LayoutElement>();
        le->preferredHeightValue = 80;
        UIBuilder::AddHorizontalLayout(*row, {8, 8, 4, 4}, 12);
        UIBuilder::CreateImage(*row, "icon", UIRect::At({}, {72, 72}), {0.9f, 0.6f, 0.2f, 1});
        UIBuilder::CreateLabel(*row, "title", UIRect::At({}, {600, 72}),
                               "Chapter " + std::to_string(i) + " <b>new</b>");
        UIBuilder::CreateButton(*row, "BtnPlay", UIRect::At({}, {200, 72}), "Play");
    }
    return s;
}

void BM_CanvasLayout300Widgets(benchmark::State& state) {
    auto s = MakeWidgetCanvas();
    for (auto _ : state) {
        s->canvas->UpdateCanvas();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasLayout300Widgets)->Unit(benchmark::kMicrosecond);

void BM_CanvasDrawList300Widgets(benchmark::State& state) {
    auto s = MakeWidgetCanvas();
    s->canvas->BuildDrawList(); // glyphs rasterised once
    for (auto _ : state) {
        s->canvas->BuildDrawList();
        benchmark::DoNotOptimize(s->canvas->LastQuadCount());
    }
    state.counters["quads"] = double(s->canvas->LastQuadCount());
    state.counters["batches"] = double(s->canvas->LastBatchCount());
}
BENCHMARK(BM_CanvasDrawList300Widgets)->Unit(benchmark::kMicrosecond);

// About `characters` shown characters: Latin words, kana, kanji and punctuation, with markup on some runs.
std::string MixedText(size_t characters) {
    const std::string unit = "Hello, <b>こんにちは</b>世界! The <color=#FFCC00>story</color> 物語 begins. ";
    const size_t shown = 37; // characters of the unit once its tags are parsed
    std::string text;
    for (size_t n = 0; n < characters; n += shown)
        text += unit;
    return text;
}

void BM_Label2000MixedLayout(benchmark::State& state) {
    auto s = MakeWidgetCanvas();
    Label* label = UIBuilder::CreateLabel(s->canvas->GetEntity(), "long", UIRect::At({}, {1000, 1800}), "");
    std::string a = MixedText(2000), b = a + " ";
    label->SetText(std::string_view(a));
    bool flip = false;
    for (auto _ : state) {
        // A new text each time: the layout is rebuilt, not taken from the cache.
        label->SetText(std::string_view(flip ? a : b));
        flip = !flip;
        benchmark::DoNotOptimize(label->GetLayout().glyphs.size());
    }
    state.counters["chars"] = double(label->GetStyledText().text.size());
}
BENCHMARK(BM_Label2000MixedLayout)->Unit(benchmark::kMicrosecond);

void BM_Label2000MixedBestFit(benchmark::State& state) {
    auto s = MakeWidgetCanvas();
    Label* label = UIBuilder::CreateLabel(s->canvas->GetEntity(), "long", UIRect::At({}, {1000, 1800}), "");
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 10;
    label->resizeTextMaxSize = 60;
    std::string a = MixedText(2000), b = a + " ";
    bool flip = false;
    for (auto _ : state) {
        label->SetText(std::string_view(flip ? a : b));
        flip = !flip;
        benchmark::DoNotOptimize(label->cachedBestFitSize());
    }
}
BENCHMARK(BM_Label2000MixedBestFit)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace narravel::platform
