// Scene graph: building, rebuilding and updating a scene object of 500 nodes; how building and updating
// scale from 51 to 501 to 5,001 nodes (the three sizes timed in the same run, alternating, with the cost
// per node at 5,001 over that at 51 as the ratio; goal: at most 1.5); world-space text layout and glyph
// rendering of a 200-character mixed Latin/Japanese line.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include <time.h>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_device.h"
#include "scene/anchor_node.h"
#include "scene/core_node_kinds.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "scene/sequence_node.h"
#include "scene/text_mesh.h"
#include "scene/text_node.h"
#include "scene/transform_node.h"
#include "scene/variants_node.h"

namespace narravel::player {
namespace {

using namespace scene2dnodes;

struct Stage {
    platform::World world;
    platform::Camera* camera = nullptr;
    std::vector<std::unique_ptr<SceneLayer>> layers;
    std::unique_ptr<ParallaxCameraRig> rig;

    Stage() {
        SceneGraph::ResetStaticsForTesting();
        world.MakeCurrent();
        SceneGraph::sceneWidth = 512;
        SceneGraph::sceneHeight = 512;
        auto* cam = world.CreateEntity("camera");
        cam->GetTransform().SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<platform::Camera>();
        camera->orthographicSize = 2.56f;
        camera->backgroundColor = {0, 0, 0, 1};
        auto* root = world.CreateEntity("scene");
        rig = std::make_unique<ParallaxCameraRig>(&layers);
        for (const char* name : {"back", "front"})
            layers.push_back(std::make_unique<SceneLayer>(name, camera, &root->GetTransform()));
        AddCoreNodeKinds(*world.CreateEntity("kinds"));
    }
    ~Stage() {
        rig->Release();
        for (auto& l : layers)
            l->Release();
        world.FlushDestroyed();
        SceneGraph::ResetStaticsForTesting();
    }
};

template <class D> std::shared_ptr<D> Named(std::string id) {
    auto d = std::make_shared<D>();
    d->id = std::move(id);
    return d;
}

std::shared_ptr<AnchorNode::Description> Anchor(const std::string& id, const char* layer) {
    auto d = Named<AnchorNode::Description>(id);
    d->layer = layer;
    d->x = 3;
    return d;
}

// `groups` groups, each: a group, two anchors, a sequence of one anchor frame and a variants node choosing
// one of two anchors = 1 + groups x 6 descriptions, 1 + groups x 5 nodes built (the variants build one of
// two): 501 nodes for 100 groups.
SceneGraph::NodeDescriptionPtr Scene(int groups) {
    auto top = Named<TransformNode::Description>("top");
    for (int i = 0; i < groups; ++i) {
        std::string n = std::to_string(i);
        auto g = Named<TransformNode::Description>("g" + n);
        g->x = float(i);
        g->AddChild(Anchor("a" + n, "front"));
        g->AddChild(Anchor("b" + n, "back"));
        auto seq = Named<SequenceNode::Description>("s" + n);
        seq->AddFrame(Anchor("f" + n, "front"), 0.5f);
        g->AddChild(seq);
        auto v = Named<VariantsNode::Description>("v" + n);
        v->name = "pose";
        v->values = {{"left", Anchor("l" + n, "front")}, {"right", Anchor("r" + n, "front")}};
        g->AddChild(v);
        top->AddChild(g);
    }
    return top;
}

void BM_SceneBuild500(benchmark::State& state) {
    Stage stage;
    auto description = Scene(100);
    SceneGraph::Variables vars{{"pose", "left"}};
    for (auto _ : state) {
        SceneObject object("o", stage.rig.get());
        SceneGraph::BuildTree(nullptr, description, object.root, vars);
        object.root->SetVariables(vars);
        benchmark::DoNotOptimize(object.root->Children().size());
        state.PauseTiming();
        object.Release();
        stage.rig->RemoveChild(object.root);
        stage.world.FlushDestroyed();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 501);
}
BENCHMARK(BM_SceneBuild500)->Unit(benchmark::kMicrosecond);

void BM_SceneRebuild500(benchmark::State& state) {
    Stage stage;
    auto description = Scene(100);
    SceneObject object("o", stage.rig.get());
    SceneGraph::Variables vars[2] = {{{"pose", "left"}}, {{"pose", "right"}}};
    int flip = 0;
    for (auto _ : state) {
        for (const auto& c : object.root->Children())
            c->SetActive(false);
        SceneGraph::BuildTree(nullptr, description, object.root, vars[flip]);
        object.root->SetVariables(vars[flip]);
        flip ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * 501);
}
BENCHMARK(BM_SceneRebuild500)->Unit(benchmark::kMicrosecond);

void BM_SceneUpdate500(benchmark::State& state) {
    Stage stage;
    auto description = Scene(100);
    SceneObject object("o", stage.rig.get());
    SceneGraph::BuildTree(nullptr, description, object.root, {{"pose", "left"}});
    for (auto _ : state)
        object.Update(1.0f / 30);
    state.SetItemsProcessed(state.iterations() * 501);
}
BENCHMARK(BM_SceneUpdate500)->Unit(benchmark::kMicrosecond);

// The three sizes of the scaling benchmarks: groups and the nodes they build. Each size is worked on
// about as many nodes per iteration (the 51-node object 98 times, the 501-node one 10 times, the
// 5,001-node one once), after one untimed pass, so that each is timed as a frame of its own size sees it.
constexpr std::array<int, 3> kGroups = {10, 100, 1000};
constexpr int NodesOf(int groups) { return 1 + groups * 5; }
constexpr int RepeatsOf(int groups) { return NodesOf(kGroups.back()) / NodesOf(groups); }

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs work(size index, repeats), which returns the seconds it timed, for the three sizes in turn, the order turned
// every iteration, and reports the mean cost per node of each size ("ns_per_node_51", ...) and the ratio of the largest
// to the smallest
// ("growth_5001_vs_51"; 1 = linear, goal at most 1.5).
template <class Work> void TimeThreeSizes(benchmark::State& state, Work work) {
    std::array<double, 3> seconds{};
    bool forward = true;
    for (auto _ : state) {
        for (size_t k = 0; k < kGroups.size(); ++k) {
            const size_t i = forward ? k : kGroups.size() - 1 - k;
            work(i, 1); // untimed: brings this size's data back in
            seconds[i] += work(i, RepeatsOf(kGroups[i]));
        }
        forward = !forward;
    }
    const double n = double(state.iterations());
    std::array<double, 3> perNode{};
    for (size_t i = 0; i < kGroups.size(); ++i) {
        perNode[i] = seconds[i] / n / (double(NodesOf(kGroups[i])) * RepeatsOf(kGroups[i])) * 1e9;
        state.counters["ns_per_node_" + std::to_string(NodesOf(kGroups[i]))] = perNode[i];
    }
    state.counters["growth_5001_vs_51"] = perNode[0] > 0 ? perNode[2] / perNode[0] : 0;
}

// A frame's update of an object of 51, 501 and 5,001 nodes.
void BM_SceneUpdateScaling(benchmark::State& state) {
    Stage stage;
    std::vector<std::unique_ptr<SceneObject>> objects;
    for (int groups : kGroups) {
        auto object = std::make_unique<SceneObject>("o" + std::to_string(groups), stage.rig.get());
        SceneGraph::BuildTree(nullptr, Scene(groups), object->root, {{"pose", "left"}});
        objects.push_back(std::move(object));
    }
    TimeThreeSizes(state, [&](size_t i, int repeats) {
        const double t0 = ThreadSeconds();
        for (int r = 0; r < repeats; ++r)
            objects[i]->Update(1.0f / 30);
        return ThreadSeconds() - t0;
    });
    for (auto& object : objects)
        object->Release();
}
BENCHMARK(BM_SceneUpdateScaling)->Unit(benchmark::kMicrosecond);

// Building an object of 51, 501 and 5,001 nodes (released again outside the timing).
void BM_SceneBuildScaling(benchmark::State& state) {
    Stage stage;
    std::vector<SceneGraph::NodeDescriptionPtr> descriptions;
    for (int groups : kGroups)
        descriptions.push_back(Scene(groups));
    SceneGraph::Variables vars{{"pose", "left"}};
    TimeThreeSizes(state, [&](size_t i, int repeats) {
        double seconds = 0;
        for (int r = 0; r < repeats; ++r) {
            const double t0 = ThreadSeconds();
            SceneObject object("o", stage.rig.get());
            SceneGraph::BuildTree(nullptr, descriptions[i], object.root, vars);
            object.root->SetVariables(vars);
            benchmark::DoNotOptimize(object.root->Children().size());
            seconds += ThreadSeconds() - t0;
            object.Release();
            stage.rig->RemoveChild(object.root);
            stage.world.FlushDestroyed();
        }
        return seconds;
    });
}
BENCHMARK(BM_SceneBuildScaling)->Unit(benchmark::kMillisecond);

std::string Line200() {
    // 40 UTF-16 units per repeat: Latin words, kana, kanji and punctuation.
    const std::string unit = "Hello, こんにちは世界! The story 物語 begins. ";
    std::string text;
    for (int i = 0; i < 5; ++i)
        text += unit;
    return text;
}

// Layout, glyph quads and the mesh of a text node's 200-character line (glyphs already in the atlas).
void BM_TextMeshLayout200(benchmark::State& state) {
    Stage stage;
    auto* e = stage.world.CreateEntity("text");
    auto* mesh = e->AddComponent<TextMesh>();
    mesh->SetFontSize(32);
    mesh->SetAnchor(platform::TextAnchor::MiddleCenter);
    std::string lines[2] = {Line200(), Line200() + " "};
    mesh->SetText(lines[0]);
    mesh->LocalBounds();
    int flip = 1;
    for (auto _ : state) {
        mesh->SetText(lines[flip]);
        benchmark::DoNotOptimize(mesh->LocalBounds());
        flip ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TextMeshLayout200)->Unit(benchmark::kMicrosecond);

// A frame of the same line drawn by the text node's mesh on the headless device (llvmpipe), text changed
// every frame so layout, atlas upload check and drawing all run.
void BM_TextNodeRender200(benchmark::State& state) {
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    auto device = platform::RenderDevice::CreateHeadless(512, 256);
    if (!device) {
        state.SkipWithError("no headless render device");
        return;
    }
    {
        Stage stage;
        auto text = Named<TextNode::Description>("line");
        text->text = Line200();
        text->fontSize = 8;
        text->r = text->g = text->b = 1;
        text->layer = "front";
        SceneObject object("o", stage.rig.get());
        auto group = Named<TransformNode::Description>("g");
        group->x = 256;
        group->y = 256;
        group->AddChild(text);
        SceneGraph::BuildTree(nullptr, group, object.root, {});
        auto* node = dynamic_cast<TextNode::Node*>(object.root->FindNode("line"));
        std::string lines[2] = {Line200(), Line200() + " "};
        int flip = 0;
        for (auto _ : state) {
            node->textMesh()->SetText(lines[flip]);
            stage.camera->Render();
            flip ^= 1;
        }
        platform::Graphics::ReadScreenPixels();
        state.SetItemsProcessed(state.iterations() * 200);
        object.Release();
    }
    TextMesh::ResetShared();
}
BENCHMARK(BM_TextNodeRender200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::player
