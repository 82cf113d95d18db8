// In-game UI: one frame at 1080 x 1920 with a full text box revealing and a 5,000-line backlog open and
// scrolling by the wheel: the world's frame (reveal, recycling, layout) and the draw of the UI camera.
// The goal is a small part of a 33 ms frame; "frame_fraction" is the time per frame over 33 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/gfx/graphics.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/input/input.h"
#include "platform/ui/ui_builder.h"
#include "ui/ingame/game_ui_controller.h"
#include "ui/ingame/game_ui_listener.h"
#include "ui/ingame/game_ui_view.h"

namespace narravel::player::ui {
namespace {

platform::RenderDevice* Device() {
    static std::unique_ptr<platform::RenderDevice> device = platform::RenderDevice::CreateHeadless(64, 64);
    return device.get();
}

struct Listener : GameUIListener {
    std::string text;
    int GetChoicePrice(const std::string&) override { return 0; }
    void PurchaseChoice(const std::string&, std::function<void()>) override {}
    std::string GetBacklogText() override { return text; }
    void OnTextBoxVisible(bool) override {}
    void OnChoicesVisible(bool) override {}
    void OnBacklogVisible(bool) override {}
};

struct Scene {
    platform::World world;
    platform::Camera* camera = nullptr;
    GameUIView* view = nullptr;
    std::unique_ptr<GameUIController> controller;
    Listener listener;
    std::string line;
};

std::unique_ptr<Scene> MakeScene() {
    Device();
    auto s = std::make_unique<Scene>();
    s->camera = platform::UIBuilder::CreateUICamera(s->world);
    s->camera->targetTexture = platform::RenderTexture::Create({1080, 1920});
    s->view = GameUIView::Build(s->world, s->camera);
    s->controller = std::make_unique<GameUIController>(s->view);
    s->controller->SetListener(&s->listener);
    for (int i = 0; i < 5000; ++i)
        s->listener.text += "Mira: <b>line " + std::to_string(i) + "</b> of the long crossing, and the gulls follow.\n";
    s->line = "The ferry pulls away from the dock, and the <b>lights</b> of the town grow small behind us; "
              "the wind smells of salt and diesel, and Theo has already fallen asleep on the bench. "
              "フェリーは港を離れる。";
    s->controller->SetTextBoxVisible(true);
    s->controller->SetText("Mira", s->line);
    s->view->OnBacklogBtn();
    for (int i = 0; i < 3; ++i)
        s->world.Tick(1.0 / 30);
    return s;
}

void Frame(Scene& s, int frame) {
    // Keep a reveal running, and scroll up and down the transcript.
    if (s.controller->IsTextComplete()) s.controller->SetText("Mira", s.line);
    platform::Input::Current().Scroll({0, (frame / 50) % 2 ? -1.0f : 1.0f});
    s.world.Tick(1.0 / 30);
}

// Wall time per frame over a 33 ms frame (the GPU work of llvmpipe runs on its own threads).
struct FrameClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    void Report(benchmark::State& state) const {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["frame_fraction"] = seconds / double(std::max<int64_t>(1, state.iterations())) / 0.033;
    }
};

void BM_InGameUiFrameUpdate(benchmark::State& state) {
    auto s = MakeScene();
    int frame = 0;
    FrameClock clock;
    for (auto _ : state)
        Frame(*s, frame++);
    clock.Report(state);
}
BENCHMARK(BM_InGameUiFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_InGameUiFrameUpdateAndDraw(benchmark::State& state) {
    auto s = MakeScene();
    int frame = 0;
    FrameClock clock;
    for (auto _ : state) {
        Frame(*s, frame++);
        s->camera->Render();
        platform::Graphics::Finish(); // the frame's GPU work is paid for inside the loop
    }
    clock.Report(state);
}
BENCHMARK(BM_InGameUiFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// The text box alone (backlog closed), for comparison.
void BM_TextBoxOnlyFrame(benchmark::State& state) {
    auto s = MakeScene();
    s->view->HideBacklog();
    int frame = 0;
    FrameClock clock;
    for (auto _ : state) {
        Frame(*s, frame++);
        s->camera->Render();
        platform::Graphics::Finish();
    }
    clock.Report(state);
}
BENCHMARK(BM_TextBoxOnlyFrame)->Unit(benchmark::kMicrosecond);

// The same camera with the in-game UI hidden: what clearing and presenting the target costs by itself.
void BM_EmptyUiCameraFrame(benchmark::State& state) {
    auto s = MakeScene();
    s->view->SetVisible(false);
    FrameClock clock;
    for (auto _ : state) {
        s->world.Tick(1.0 / 30);
        s->camera->Render();
        platform::Graphics::Finish();
    }
    clock.Report(state);
}
BENCHMARK(BM_EmptyUiCameraFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::player::ui
