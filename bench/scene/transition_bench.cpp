// Scene transitions: the cost of one 1080 x 1920 frame while a full-screen transition runs (the blend's
// overlay draw; the zoom's per-frame re-capture of the next scene plus its overlay) against the same frame
// without one. Each benchmark times both frames in the same run and reports their ratio (goal: under 1.5).
// The scene is four full-screen pictures, so the frame without a transition does a scene's work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "drama/commands/scene_transition_commands.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/texture.h"
#include "scene/scene_transitions.h"

namespace narravel::player {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// The scene: a few full-screen textured layers drawn by the screen camera; captures render the same camera.
class QuadScene : public platform::Behaviour, public IRenderLayer {
public:
    int GetRenderDepth() override { return 0; }
    void RenderInto(platform::RenderTexture& target) override {
        camera->targetTexture = std::shared_ptr<platform::RenderTexture>(std::shared_ptr<void>(), &target);
        camera->Render();
        camera->targetTexture.reset();
    }
    void SetVisible(bool) override {}
    void SetCovered(bool covered) override { camera->covered = covered; }
    platform::Camera* camera = nullptr;
};

class NoAssets : public AssetSource {
protected:
    AssetLoaderBase* FetchLoader(const AssetKey&) override { return nullptr; }
};

struct Stage {
    std::unique_ptr<platform::RenderDevice> device;
    platform::World world;
    QuadScene* scene = nullptr;
    SceneTransitions* module = nullptr;
    std::shared_ptr<StoryTimeline> timeline = std::make_shared<StoryTimeline>();
    NoAssets assets;

    Stage() {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        device = platform::RenderDevice::CreateHeadless(kWidth, kHeight);
        if (!device) return;
        world.MakeCurrent();
        auto* cameraEntity = world.CreateEntity("scene camera");
        cameraEntity->GetTransform().SetLocalPosition({0, 0, -10});
        auto* camera = cameraEntity->AddComponent<platform::Camera>();
        camera->orthographicSize = 9.6f;
        camera->cullingMask = ~(1u << SceneTransitions::kOverlayLayer);
        // Four pictures covering the whole 10.8 x 19.2-unit view, drawn with the sprite material (a quad
        // renderer without a material draws nothing).
        auto material = std::make_shared<platform::Material>(platform::Shader::Find("Sprites/Default"));
        for (int i = 0; i < 4; ++i) {
            auto* e = world.CreateEntity("layer");
            e->GetTransform().SetLocalPosition({0, 0, float(4 - i)});
            e->GetTransform().SetLocalScale({1, 19.2f / 10.8f, 1});
            auto* quad = e->AddComponent<platform::QuadRenderer>();
            quad->SetSharedMaterial(material);
            quad->SetTexture(platform::Texture::White());
            quad->SetPixelsPerUnit(4.0f / 10.8f); // a 4-pixel texture over the 10.8-unit wide view
            quad->SetColor({0.2f * float(i + 1), 0.5f, 0.8f, 1});
        }
        auto* sceneEntity = world.CreateEntity("scene");
        scene = sceneEntity->AddComponent<QuadScene>();
        scene->camera = camera;
        module = SceneTransitions::AddTo(world, scene);
    }

    // One frame, finished on the GPU (a one-pixel read waits for it).
    void Frame() {
        platform::Camera::RenderAll();
        benchmark::DoNotOptimize(platform::ReadFramebufferPixels(device->ScreenFramebuffer(), 0, 0, 1, 1));
    }
};

// range(0) = 1: the device renders into 16-bit textures (the captures are RGB565); 0: it does not (ARGB32).
template <class C> void FrameRatio(benchmark::State& state) {
    Stage stage;
    if (!stage.device) {
        state.SkipWithError("no render device");
        return;
    }
    if (state.range(0) == 0) {
        platform::DeviceCaps caps = stage.device->Caps();
        caps.renderTexture565 = false;
        stage.device->OverrideCaps(caps);
    }
    // A transition far longer than the run, started at once.
    auto command = std::make_shared<C>();
    command->id = "transition";
    command->time = 1e6f;
    stage.module->Apply(*stage.timeline, command, stage.assets);
    stage.timeline->Advance(0);
    using Clock = std::chrono::steady_clock;
    Clock::duration with{}, without{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        stage.timeline->Advance(0.016f); // progress step (the zoom re-captures here)
        stage.Frame();
        auto t1 = Clock::now();
        // The same frame without the transition: no overlay, and the scene draws on the screen as usual.
        const bool covered = stage.scene->camera->covered;
        stage.module->_root->GetEntity().SetActive(false);
        stage.scene->camera->covered = false;
        stage.Frame();
        auto t2 = Clock::now();
        stage.module->_root->GetEntity().SetActive(true);
        stage.scene->camera->covered = covered;
        with += t1 - t0;
        without += t2 - t1;
    }
    state.counters["ratio"] = double(with.count()) / double(without.count());
    state.counters["with_ms"] = std::chrono::duration<double, std::milli>(with).count() / double(state.iterations());
    state.counters["without_ms"] =
        std::chrono::duration<double, std::milli>(without).count() / double(state.iterations());
    stage.module->ApplyAll(*stage.timeline, {}, stage.assets);
}

void BM_FrameWithBlend(benchmark::State& state) { FrameRatio<commands::scenetransition::Blend>(state); }
void BM_FrameWithZoom(benchmark::State& state) { FrameRatio<commands::scenetransition::Zoom>(state); }

BENCHMARK(BM_FrameWithBlend)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithZoom)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace narravel::player
