// Image node kinds: 50 pictures of 256 x 256 texels in one scene layer of a 540 x 960 scene, updated and
// drawn once per iteration, with the frame read back so the device's work is inside the time:
//   EmptyFrame               the same scene without pictures (clear and read-back only)
//   PlainPictures50          50 image nodes
//   ScrollingAndBreathing50  25 scrolling pictures and 25 pictures with a breath node each
// "pct_of_33ms_frame" is the share of a 33 ms frame; the node kinds' own cost is the difference to
// EmptyFrame (goal for the scrolling and breathing pictures: under 5 % on llvmpipe).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nodes/image/breath_node.h"
#include "nodes/image/image_node.h"
#include "nodes/image/image_scroll_node.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_device.h"
#include "resources/texture_loader.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {
namespace {

// Builds one scene in memory, with or without pictures, and times updating, drawing and reading
// back whole frames of it. The three benchmarks differ only in the kind they pass to Run, which
// lays out the same grid each time, so their results can be subtracted from each other. The
// textures come from a small in-memory asset source. Scene sizes and other scene graph state are
// static, so Run resets them on the way in and on the way out.
constexpr int kWidth = 540, kHeight = 960, kPictures = 50;

// Owns the loaders and hands out plain pointers to them, so it must outlive the scene built from
// it. All pictures share the one loader stored under "pic".
class Assets : public AssetSource {
public:
    // The loader carries its finished texture from the start. Putting a path a second time
    // destroys the earlier loader, and pointers already fetched for it with it.
    void Put(const std::string& path, std::shared_ptr<platform::Texture> t) {
        auto loader = std::make_unique<TextureLoader>();
        loader->result = std::move(t);
        loaders[path] = std::move(loader);
    }

protected:
    AssetLoaderBase* FetchLoader(const AssetKey& key) override {
        // Finds an entry only if the joined key equals the path given to Put; an unknown key gives
        // null.
        auto it = loaders.find(JoinKey(key));
        return it == loaders.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<TextureLoader>> loaders;
};

// Colours are the texel coordinates cut to a byte, so they repeat beyond 256 texels. The height
// map holds x in red and y in green and is opaque; the picture's alpha runs from 128 to 255 and
// starts again at x = 128, which keeps blending at work.
std::shared_ptr<platform::Texture> Pattern(int size, bool heightMap) {
    std::vector<platform::Color32> px(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[size_t(y) * size + x] =
                heightMap ? platform::Color32{uint8_t(x), uint8_t(y), 0, 255}
                          : platform::Color32{uint8_t(x ^ y), uint8_t(x), uint8_t(y), uint8_t(128 + (x & 127))};
    return platform::Texture::FromPixels32(uint32_t(size), uint32_t(size), px);
}

enum class Kind { None, Plain, ScrollAndBreath };

void Run(benchmark::State& state, Kind kind) {
    // Google Benchmark may call a benchmark function several times to settle the iteration count.
    // The device is made once and shared by all those calls, while the scene is rebuilt each time.
    static auto device = platform::RenderDevice::CreateHeadless(kWidth, kHeight);
    if (!device) {
        state.SkipWithError("no render device");
        return;
    }
    SceneGraph::ResetStaticsForTesting();
    platform::World world;
    world.MakeCurrent();
    // Set after the reset, as these are static members of the class being reset.
    SceneGraph::sceneWidth = kWidth;
    SceneGraph::sceneHeight = kHeight;
    auto* camEntity = world.CreateEntity("main camera");
    camEntity->GetTransform().SetLocalPosition({0, 0, -10});
    auto* camera = camEntity->AddComponent<platform::Camera>();
    camera->orthographicSize = 1;
    platform::Entity* sceneRoot = world.CreateEntity("scene");
    std::vector<std::unique_ptr<SceneLayer>> layers;
    // The rig keeps hold of the vector through a pointer, so it can be made before the layer is
    // added, but the vector must outlive it.
    auto rig = std::make_unique<ParallaxCameraRig>(&layers);
    layers.push_back(std::make_unique<SceneLayer>("front", camera, &sceneRoot->GetTransform()));
    platform::Entity* host = world.CreateEntity("kinds");
    AddImageNodeKind(*host);
    host->AddComponent<TransformNode>();
    Assets assets;
    assets.Put("pic", Pattern(256, false));
    assets.Put("height", Pattern(256, true));

    auto object = std::make_unique<SceneObject>("pictures", rig.get());
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "pictures";
    // For Kind::None the condition fails at once and the group stays empty, leaving the rest of
    // the frame the same.
    for (int i = 0; kind != Kind::None && i < kPictures; ++i) {
        // Even pictures scroll and odd ones breathe, 25 of each.
        const bool scroll = kind == Kind::ScrollAndBreath && i % 2 == 0;
        std::shared_ptr<ImageNode::Description> d;
        if (scroll) {
            auto s = std::make_shared<ImageScrollNode::Description>();
            s->speedx = 0.1f, s->speedy = 0.05f, s->perspy = -0.3f;
            d = s;
        } else {
            d = std::make_shared<ImageNode::Description>();
        }
        d->id = "pic" + std::to_string(i);
        d->path = "pic";
        d->layer = "front";
        // Five columns of 108 and ten rows of 96 fill 540 x 960 exactly, without overlap. Picture
        // 49 lands at x = 432, y = 864.
        d->x = float(i % 5) * 108, d->y = float(i / 5) * 96, d->w = 108, d->h = 96;
        group->AddChild(d);
        if (kind == Kind::ScrollAndBreath && !scroll) {
            auto b = std::make_shared<legacy::BreathNode::Description>();
            b->id = "breath" + std::to_string(i);
            // The breath node names its picture by id and is a sibling of it in the group, added
            // just after it.
            b->target = d->id;
            b->heightmap = "height";
            b->weightRX = 0.01f, b->weightRY = 0.02f;
            group->AddChild(b);
        }
    }
    object->description = group;
    SceneGraph::BuildTree(&assets, group, object->root, object->variables);
    auto frame = [&] {
        object->root->Update(1 / 30.0f);
        platform::Camera::RenderAll();
        benchmark::DoNotOptimize(platform::Graphics::ReadScreenPixels());
    };
    // One frame outside the timing, so that work done only on first use does not count.
    frame();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // Seconds per frame over 0.033, in percent: 1.65 ms a frame gives 5.
    state.counters["pct_of_33ms_frame"] = 100 * spent.count() / double(state.iterations()) / 0.033;
    // Users go before what they use: the object was built with the rig, and the rig points at the
    // layers. The world is flushed last, while it is still alive.
    object->Release();
    rig->Release();
    for (auto& l : layers)
        l->Release();
    world.FlushDestroyed();
    SceneGraph::ResetStaticsForTesting();
}

void BM_EmptyFrame(benchmark::State& state) { Run(state, Kind::None); }
void BM_PlainPictures50(benchmark::State& state) { Run(state, Kind::Plain); }
void BM_ScrollingAndBreathing50(benchmark::State& state) { Run(state, Kind::ScrollAndBreath); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPictures50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollingAndBreathing50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::player::scene2dnodes
