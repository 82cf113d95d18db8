/*
 * Sets up a small scene world for each test and supplies helpers to describe, play and inspect it.
 * Descriptions are handed to Scene2D::SetDescriptions and commands to Play; TintKind then turns a
 * TintQuad into a TintLeaf, which records the depth, tint and animation it is told. A test can
 * therefore read results from the leaf, from the creation count or from rendered pixels. SetUp and
 * TearDown both reset the statics of SceneGraph, Scene2D and Engine, because these outlive a
 * single test. Descriptions must be set before Play, or no objects are made.
 */
#pragma once
// Fixture of the scene module tests: a world with a main camera, a Scene2D component with two layers
// ("back", "front") on a 512 x 512 scene shown on a 128 x 128 screen (4 scene pixels per screen pixel), the
// core node kinds, and a test leaf kind ("tint quad") that draws a flat-coloured square, can be hit by taps,
// may request a test asset and counts its creations. Commands are played on a timeline of the test's own,
// as the engine would: Preload, load, Apply each, ApplyAll, then Advance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drama/record_registry.h"
#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/material.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/shader.h"
#include "platform/gfx_test_support.h"
#include "platform/input/input.h"
#include "resources/asset_batch_loader.h"
#include "scene/core_node_kinds.h"
#include "scene/node.h"
#include "scene/quad_mesh_builder.h"
#include "scene/scene_2d.h"
#include "scene/scene_registered_types.h"
#include "support/fake_asset_loader.h"

namespace narravel::test {

namespace s2d = player::commands::scene2d;
using player::Scene2D;
using player::SceneGraph;
using player::SceneObject;
using player::scene2dnodes::GroupNode;

struct TintQuad : SceneGraph::NodeDescription {
    std::string layer;
    float r = 1, g = 1, b = 1;
    float size = 40;   // scene pixels
    std::string asset; // requested (FakeLoaderA) when set
};

// The static's initializer runs once per process, so calling this from every SetUp registers the
// record a single time.
inline void RegisterTintQuad() {
    static bool done = [] {
        player::RegisterSceneRecords();
        auto& r = drama::RecordRegistry::Global();
        NARRAVEL_RECORD_DERIVED(r, TintQuad, SceneGraph::NodeDescription, "Narravel.Test.TintQuad", layer, r, g, b,
                                size, asset);
        return true;
    }();
    (void)done;
}

// A leaf over one entity. The Ref can come back empty, so methods test Get() first: without an
// entity SetDepth still records the depth, and GetBounds falls back to the base class. Tints and
// animations are recorded, not drawn, so pixels show the description's colour whatever
// SetLayerColor receives.
class TintLeaf : public SceneGraph::Node {
public:
    TintLeaf(GroupNode* parent, platform::Entity* entity, std::string layer)
        : SceneGraph::Node(entity->Name()), entity_(entity), layer_(std::move(layer)) {
        parent->AddChild(this);
    }
    // After Release the Ref is empty and nothing is destroyed twice; a leaf deleted without
    // Release gives up its entity here.
    ~TintLeaf() override {
        if (auto* e = entity_.Get()) e->Destroy();
    }
    void SetDepth(float z) override {
        if (auto* e = entity_.Get()) {
            auto p = e->GetTransform().LocalPosition();
            e->GetTransform().SetLocalPosition({p.x, p.y, z});
        }
        depth = z;
    }
    void SetActive(bool active) override {
        if (auto* e = entity_.Get()) e->SetActive(active);
    }
    void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override {
        // Without this check the tint of "front" would overwrite what a leaf on "back" has
        // recorded.
        if (layer != layer_) return;
        lastTint = tint;
        lastSaturation = saturation;
    }
    bool GetBounds(platform::Bounds& box) override {
        auto* e = entity_.Get();
        if (!e) return SceneGraph::Node::GetBounds(box);
        box = e->GetComponent<platform::MeshRenderer>()->WorldBounds();
        // The box is filled in even for a hidden leaf; the result tells whether it counts, and
        // HitTest relies on that to refuse hidden leaves.
        return e->ActiveInHierarchy();
    }
    bool HitTest(platform::Vector2 p) override {
        platform::Bounds b;
        if (!GetBounds(b)) return false;
        return p.x >= b.min().x && p.x <= b.max().x && p.y >= b.min().y && p.y <= b.max().y;
    }
    std::optional<std::vector<std::string>> GetLayers() override { return std::vector<std::string>{layer_}; }
    void Animate(const std::string& animation, float t) override {
        lastAnimation = animation;
        lastAnimationT = t;
    }
    void Release() override {
        if (auto* e = entity_.Get()) {
            e->SetActive(false);
            e->Destroy();
        }
        entity_.Reset();
    }
    float depth = 0;
    platform::Color lastTint = platform::Color::White();
    float lastSaturation = 1;
    std::string lastAnimation;
    float lastAnimationT = 0;

private:
    platform::Ref<platform::Entity> entity_;
    std::string layer_;
};

class TintKind : public player::NodeFactory {
public:
    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr&, const SceneGraph::Variables&) override {
        return {};
    }
    void Preload(player::AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& d) override {
        // Other kinds, and quads with an empty asset, request nothing, so the loader log shows
        // just the names a test put into its descriptions.
        if (auto* q = dynamic_cast<const TintQuad*>(d.get()); q && !q->asset.empty())
            sink.Request<FakeLoaderA>(q->asset, {});
    }
    // Returns null, without counting, when the description is of another kind or the parent has no
    // object for the layer name. The new leaf attaches itself to the parent in its constructor, so
    // the caller must not add it again.
    SceneGraph::Node* Create(player::AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override {
        auto* d = dynamic_cast<const TintQuad*>(description.get());
        if (!d) return nullptr;
        platform::Transform* layerObject = parent->GetOrAdd(d->layer);
        if (!layerObject) return nullptr;
        ++creates;
        auto* e = layerObject->GetWorld().CreateEntity(d->id, &layerObject->GetEntity());
        e->SetLayer(layerObject->GetEntity().Layer());
        // The pivot is the middle of the quad: with size 80 at x = 200 it covers scene pixels 160
        // to 240, which the pixel tests count on.
        e->AddComponent<platform::MeshFilter>()->mesh =
            player::QuadMeshBuilder::CreateQuad(d->size, d->size, {0.5f, 0.5f});
        auto* r = e->AddComponent<platform::MeshRenderer>();
        // Each quad gets a material of its own because the colour is set on it; with a shared one
        // all quads would take the last colour.
        auto material = std::make_shared<platform::Material>(platform::Shader::Find("Unlit/Color"));
        material->SetColor("_Color", {d->r, d->g, d->b, 1});
        r->SetSharedMaterial(material);
        return new TintLeaf(parent, e, d->layer);
    }
    int creates = 0;
};

template <class D> std::shared_ptr<D> Desc(const std::string& id) {
    auto d = std::make_shared<D>();
    d->id = id;
    return d;
}

inline std::shared_ptr<TintQuad> Tint(const std::string& id, const std::string& layer, platform::Color c,
                                      float size = 40) {
    auto d = Desc<TintQuad>(id);
    d->layer = layer;
    d->r = c.r, d->g = c.g, d->b = c.b;
    d->size = size;
    return d;
}

inline std::shared_ptr<player::scene2dnodes::TransformNode::Description>
Grp(const std::string& id, SceneGraph::NodeList children, float x = 0, float y = 0, float s = 1) {
    auto d = Desc<player::scene2dnodes::TransformNode::Description>(id);
    d->children = std::move(children);
    d->x = x, d->y = y, d->scale = s;
    return d;
}

// Makes a command of type C that starts at the given time. An empty id leaves the command's
// default id untouched.
template <class C> std::shared_ptr<C> At(float time, std::string id = {}) {
    auto c = std::make_shared<C>();
    if (!id.empty()) c->id = std::move(id);
    c->startTime = time;
    return c;
}

inline std::shared_ptr<s2d::AddObject> AddCmd(const std::string& object, const std::string& description,
                                              float time = 0) {
    auto c = At<s2d::AddObject>(time);
    c->objectID = object;
    c->descriptionID = description;
    return c;
}

// Mind the two times: start is when the command begins, while time fills the command's own time
// field. In AddCmd the parameter called time is the start.
inline std::shared_ptr<s2d::MoveObjectXY> MoveCmd(const std::string& object, float x, float y, float scale = 1,
                                                  float time = 0, float start = 0) {
    auto c = At<s2d::MoveObjectXY>(start);
    c->objectID = object;
    c->x = x, c->y = y, c->scale = scale, c->time = time;
    return c;
}

class Scene2DTest : public ::testing::Test {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        device = SharedDevice();
        ASSERT_NE(device, nullptr);
        device->ResizeScreen(kSize, kSize);
        RegisterTintQuad();
        SceneGraph::ResetStaticsForTesting();
        Scene2D::ResetStaticsForTesting();
        player::Engine::ResetStaticsForTesting();
        FakeLoaderLog::Get() = FakeLoaderLog{};
        world.MakeCurrent();
        auto* camEntity = world.CreateEntity("main camera");
        camEntity->GetTransform().SetLocalPosition({0, 0, -10});
        camera = camEntity->AddComponent<platform::Camera>();
        // This is half the view height, so 5.12 world units show 512 scene pixels and one scene
        // pixel is 0.01 units.
        camera->orthographicSize = 2.56f;
        camera->backgroundColor = {0, 0, 0, 1};
        kinds = world.CreateEntity("node kinds");
        player::AddCoreNodeKinds(*kinds);
        // The registry gets the address of a fixture member, so the registration must not be used
        // after this test object is gone.
        SceneGraph::RegisterFactory<TintQuad>(&tintKind);
        sceneEntity = world.CreateEntity("scene");
        auto* rootEntity = world.CreateEntity("root", sceneEntity);
        scene = sceneEntity->AddComponent<Scene2D>();
        scene->layersRoot = &rootEntity->GetTransform();
        scene->mainCamera = camera;
        scene->sceneRenderCamera = camera;
        Scene2D::SetSceneSize(512, 512);
        SetLayers({"back", "front"});
    }

    void TearDown() override {
        timeline.reset();
        // sceneEntity is null when SetUp stopped at the device assertion, since TearDown runs even
        // then. The flush follows because leaves call Destroy on their entities while the scene
        // goes down.
        if (sceneEntity) world.DestroyImmediate(sceneEntity);
        world.FlushDestroyed();
        SceneGraph::ResetStaticsForTesting();
        Scene2D::ResetStaticsForTesting();
        player::Engine::ResetStaticsForTesting();
        FakeLoaderLog::Get() = FakeLoaderLog{};
    }

    // Replaces the current layers by ones with these names and default influence, listed from back
    // to front.
    void SetLayers(const std::vector<std::string>& names) {
        std::vector<SceneGraph::LayerDescription> layers;
        for (const auto& n : names) {
            SceneGraph::LayerDescription d;
            d.name = n;
            layers.push_back(d);
        }
        Scene2D::SetupLayers(layers);
    }

    // Prepares the commands as the engine does and plays the start (time 0).
    void Play(player::CommandList commands) {
        list = std::move(commands);
        batch = std::make_shared<player::AssetBatchLoader>();
        scene->Preload(list, *batch);
        // The callback is empty and nothing waits for it, so a test that holds back the fake
        // loader would see Play carry on regardless.
        batch->Load([] {});
        timeline = std::make_shared<player::StoryTimeline>();
        for (const auto& c : list)
            scene->Apply(*timeline, c, *batch);
        scene->UseAssets(batch);
        scene->ApplyAll(*timeline, list, *batch);
        // ApplyAll leaves the objects hidden; this zero step runs the commands that start at 0 and
        // so shows them.
        timeline->Advance(0);
    }
    void Advance(float dt) { timeline->Advance(dt); }

    SceneObject* Object(const std::string& id) { return scene->GetObject(id); }

    std::vector<platform::Color32> Render() {
        camera->Render();
        return platform::Graphics::ReadScreenPixels();
    }
    // Screen pixel of scene pixel (x, y) (rows top first).
    static platform::Color32 AtScene(const std::vector<platform::Color32>& px, float x, float y) {
        // Scene y grows upwards but rows are stored top first, hence the flip. Scene (200, 300) is
        // column 50 and row 127 - 75 = 52, index 52 * 128 + 50 = 6706. Both coordinates must lie
        // in 0 to 511.
        return px[size_t(kSize - 1 - int(y / 4)) * kSize + size_t(int(x / 4))];
    }

    platform::RenderDevice* device = nullptr;
    platform::World world;
    platform::Camera* camera = nullptr;
    platform::Entity* kinds = nullptr;
    platform::Entity* sceneEntity = nullptr;
    Scene2D* scene = nullptr;
    TintKind tintKind;
    player::CommandList list;
    std::shared_ptr<player::AssetBatchLoader> batch;
    std::shared_ptr<player::StoryTimeline> timeline;
};

} // namespace narravel::test
