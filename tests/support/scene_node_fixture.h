#pragma once
// What node-kind tests share: loaded assets by key as a finished batch hands them out, a sink that records
// the requests, and a real scene (camera, scene layers, camera rig, object roots) of 64 x 64 scene pixels on
// the 64 x 64 screen, one scene pixel per screen pixel, (0, 0) at the bottom-left.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/material.h"
#include "platform/gfx_test_support.h"
#include "resources/asset_request.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_graph.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"

namespace narravel::test {

class FakeAssetSource : public player::AssetSource {
public:
    // Stores `result` as what a TLoader for (path, extra paths) loaded.
    template <class TLoader>
    void Put(const std::string& path, const std::vector<std::string>& extraPaths, decltype(TLoader::result) result) {
        auto loader = std::make_unique<TLoader>();
        loader->result = std::move(result);
        PutLoader(path, extraPaths, std::move(loader));
    }
    void PutLoader(const std::string& path, const std::vector<std::string>& extraPaths,
                   std::unique_ptr<player::AssetLoaderBase> loader) {
        loaders_[player::JoinKey(player::MakeKey(path, extraPaths))] = std::move(loader);
    }

protected:
    player::AssetLoaderBase* FetchLoader(const player::AssetKey& key) override {
        auto it = loaders_.find(player::JoinKey(key));
        return it == loaders_.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<player::AssetLoaderBase>> loaders_;
};

class RecordingRequestSink : public player::AssetRequestSink {
public:
    std::vector<std::pair<std::string, std::type_index>> requests; // joined key, loader kind
    std::vector<std::pair<std::type_index, int>> retains;          // loader kind, count

    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& [key, kind] : requests)
            keys.push_back(key);
        return keys;
    }
    std::vector<int> RetainCounts() const {
        std::vector<int> counts;
        for (const auto& [kind, count] : retains)
            counts.push_back(count);
        return counts;
    }

protected:
    void RequestLoader(const player::AssetKey& key, std::type_index kind, const LoaderFactory&) override {
        requests.emplace_back(player::JoinKey(key), kind);
    }
    void RetainRecentOfKind(std::type_index kind, int count) override { retains.emplace_back(kind, count); }
};

class SceneNodeTest : public ::testing::Test {
protected:
    // The scene with the named layers (at their default depth).
    void SetUpScene(const std::vector<std::string>& layerNames = {"front"}) {
        ASSERT_NE(SharedDevice(), nullptr);
        player::SceneGraph::ResetStaticsForTesting();
        world.MakeCurrent();
        player::SceneGraph::sceneWidth = player::SceneGraph::sceneHeight = kScreen;
        auto* camEntity = world.CreateEntity("main camera");
        camEntity->GetTransform().SetLocalPosition({0, 0, -10});
        camera = camEntity->AddComponent<platform::Camera>();
        camera->orthographicSize = 1;
        camera->backgroundColor = {0, 0, 0, 1};
        sceneRoot = world.CreateEntity("scene");
        rig = std::make_unique<player::ParallaxCameraRig>(&layers);
        for (const std::string& name : layerNames)
            layers.push_back(std::make_unique<player::SceneLayer>(name, camera, &sceneRoot->GetTransform()));
    }
    void TearDown() override {
        for (auto& o : objects)
            o->Release();
        objects.clear();
        if (rig) rig->Release();
        for (auto& l : layers)
            l->Release();
        world.FlushDestroyed();
        player::SceneGraph::ResetStaticsForTesting();
    }

    // A new scene object whose tree is built from `d`.
    player::SceneObject& AddObject(player::SceneGraph::NodeDescriptionPtr d) {
        auto object = std::make_unique<player::SceneObject>("object" + std::to_string(objects.size()), rig.get());
        object->description = d;
        player::SceneGraph::BuildTree(&assets, d, object->root, object->variables);
        objects.push_back(std::move(object));
        return *objects.back();
    }
    // The node that `d` made in a new object, as the kind N, or null.
    template <class N, class D> N* Build(const std::shared_ptr<D>& d) {
        return dynamic_cast<N*>(AddObject(d).root->FindNode(d->id));
    }
    // Screen pixel (x, y), y = 0 at the bottom, after rendering the frame.
    platform::Color32 Pixel(int x, int y) {
        platform::Camera::RenderAll();
        auto px = platform::Graphics::ReadScreenPixels();
        return At(px, kScreen, x, kScreen - 1 - y);
    }

    platform::World world;
    platform::Camera* camera = nullptr;
    platform::Entity* sceneRoot = nullptr;
    std::vector<std::unique_ptr<player::SceneLayer>> layers;
    std::unique_ptr<player::ParallaxCameraRig> rig;
    std::vector<std::unique_ptr<player::SceneObject>> objects;
    FakeAssetSource assets;
};

// The layer-colour rules every node kind that tints its materials shares (SceneGraph::TintMaterials): another
// layer leaves the material alone, the node's own layer sets the colour but keeps the material's alpha, and
// a saturation that differs from 1 switches the saturation keyword on, which stays on at 1 again.
template <class Node> void ExpectLayerColourTintsAndSwitchesSaturationOnOnce(Node& node, platform::Material& m) {
    const float alpha = m.color().a;
    node.SetLayerColor("back", {0.5f, 0.5f, 0.5f, 0.2f}, 2);
    EXPECT_EQ(m.color(), platform::Color::White());
    node.SetLayerColor("front", {0.5f, 0.25f, 1, 0.2f}, 1.0005f);
    EXPECT_FALSE(m.IsKeywordEnabled("SATURATION"));
    EXPECT_EQ(m.color(), (platform::Color{0.5f, 0.25f, 1, alpha}));
    node.SetLayerColor("front", {1, 1, 1, 1}, 1.002f);
    EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
    node.SetLayerColor("front", {1, 1, 1, 1}, 1);
    EXPECT_TRUE(m.IsKeywordEnabled("SATURATION"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Saturation"), 1);
}

} // namespace narravel::test
