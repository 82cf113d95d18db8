#pragma once
// Fixture of the scene graph tests: a world with a scene root, a camera, scene layers, the camera rig and
// the core node kinds, plus a small test leaf kind ("quad") that draws a flat-coloured quad and counts
// its creations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/renderer.h"
#include "scene/core_node_kinds.h"
#include "scene/node.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "scene/text_mesh.h"

namespace narravel::test {

using player::SceneGraph;
using NodeDescriptionPtr = SceneGraph::NodeDescriptionPtr;

struct QuadDescription : SceneGraph::NodeDescription {
    std::string layer;
    float width = 10, height = 10;
    platform::Color color = platform::Color::White();
    bool throwOnCreate = false;
};

class QuadLeaf : public SceneGraph::Node {
public:
    QuadLeaf(player::scene2dnodes::GroupNode* parent, platform::Entity* entity, std::string layer);
    ~QuadLeaf() override;
    void SetDepth(float z) override;
    void SetActive(bool active) override;
    bool GetBounds(platform::Bounds& box) override;
    std::optional<std::vector<std::string>> GetLayers() override { return std::vector<std::string>{layer_}; }
    void Update(float dt) override { updated += dt; }
    void Release() override;
    platform::Entity* entity() const { return entity_.Get(); }
    float updated = 0;

private:
    platform::Ref<platform::Entity> entity_;
    std::string layer_;
};

class QuadKind : public player::NodeFactory {
public:
    SceneGraph::NodeList Expand(const NodeDescriptionPtr&, const SceneGraph::Variables&) override {
        ++expands;
        return {};
    }
    void Preload(player::AssetRequestSink&, const NodeDescriptionPtr&) override { ++preloads; }
    SceneGraph::Node* Create(player::AssetSource*, const NodeDescriptionPtr& description,
                             player::scene2dnodes::GroupNode* parent) override;
    int creates = 0, preloads = 0, expands = 0;
};

template <class D> std::shared_ptr<D> Named(const std::string& id) {
    auto d = std::make_shared<D>();
    d->id = id;
    return d;
}

std::shared_ptr<player::scene2dnodes::TransformNode::Description>
Group(const std::string& id, std::vector<NodeDescriptionPtr> children, float x = 0, float y = 0, float scale = 1);
std::shared_ptr<QuadDescription> Quad(const std::string& id, const std::string& layer,
                                      platform::Color color = {1, 1, 1, 1}, float w = 10, float h = 10);

// Scene 512 x 512 scene pixels; camera at (0, 0, -10) with orthographic size `ortho`; layers "back" and
// "front" (front nearer the camera).
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A scene object built from a description with the given variables.
    player::SceneObject* AddObject(const std::string& id, NodeDescriptionPtr description,
                                   SceneGraph::Variables variables = {});
    void Rebuild(player::SceneObject& object);

    platform::RenderDevice* device = nullptr;
    float ortho = 2.56f;
    platform::World world;
    platform::Entity* sceneRoot = nullptr;
    platform::Entity* kinds = nullptr;
    platform::Camera* camera = nullptr;
    std::vector<std::unique_ptr<player::SceneLayer>> layers;
    std::unique_ptr<player::ParallaxCameraRig> rig;
    std::vector<std::unique_ptr<player::SceneObject>> objects;
    QuadKind quadKind;
};

} // namespace narravel::test
