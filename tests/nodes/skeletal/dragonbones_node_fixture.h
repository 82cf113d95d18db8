/*
 * Gives DragonBones node tests a rendered scene to build in and read pixels from. SetUp loads the
 * sample hero once and puts the result into an in-memory asset source. Build then sends a
 * description through SceneGraph::BuildTree against that source and looks the new node up by its
 * id, while SkinData makes variants from the same hero. The scene graph's statics and the resource
 * provider are shared by the whole process, so SetUp claims them and TearDown resets the statics
 * and puts the former provider back.
 */
#pragma once
// A scene for the DragonBones node tests: a camera, one scene layer "front", the camera rig and an object
// root, with the sample hero loaded through the data loader. The camera shows world -40..40 across and
// -15..65 up, so the hero (about 50 units tall, standing on the origin) fills most of the screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>

#include "nodes/skeletal/dragonbones_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx_test_support.h"
#include "resources/local_directory_provider.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"

namespace narravel::test {

using player::scene2dnodes::DragonBonesData;

// Serves loaders that already hold their result, so a test decides which data a path yields
// without writing files.
class FakeDragonBonesAssets : public player::AssetSource {
public:
    // No load is run: the result is set by hand. Putting the same path and atlases again replaces
    // and destroys the earlier loader.
    void Put(const std::string& path, const std::vector<std::string>& atlases, std::shared_ptr<DragonBonesData> data) {
        auto loader = std::make_unique<player::scene2dnodes::DragonBonesDataLoader>();
        loader->result = std::move(data);
        loaders[player::JoinKey(player::MakeKey(path, atlases))] = std::move(loader);
    }

protected:
    // The pointer is borrowed from the map; a key that was never put gives null.
    player::AssetLoaderBase* FetchLoader(const player::AssetKey& key) override {
        auto it = loaders.find(player::JoinKey(key));
        return it == loaders.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<player::scene2dnodes::DragonBonesDataLoader>> loaders;
};

class DragonbonesNodeTest : public ::testing::Test {
protected:
    // An orthographic size is half the view's height; the square screen makes it half the width
    // too.
    static constexpr float kHalfView = 40;
    static constexpr float kViewCentreY = 25;

    void SetUp() override {
        using namespace player;
        using namespace player::scene2dnodes;
        ASSERT_NE(SharedDevice(), nullptr);
        SceneGraph::ResetStaticsForTesting();
        world.MakeCurrent();
        SceneGraph::sceneWidth = SceneGraph::sceneHeight = kScreen;
        auto* camEntity = world.CreateEntity("main camera");
        camEntity->GetTransform().SetLocalPosition({0, kViewCentreY, -10});
        camera = camEntity->AddComponent<platform::Camera>();
        camera->orthographicSize = kHalfView;
        camera->backgroundColor = platform::Color::Clear();
        sceneRoot = world.CreateEntity("scene");
        rig = std::make_unique<ParallaxCameraRig>(&layers);
        // The rig was given the address of this vector while it was still empty, so the layer is
        // added to the vector itself, not to a copy.
        layers.push_back(std::make_unique<SceneLayer>("front", camera, &sceneRoot->GetTransform()));
        AddSkeletalNodeKinds(*world.CreateEntity("skeletal kinds"));
        previous = ResourceProvider::GetProvider();
        ResourceProvider::SetProvider(std::make_shared<LocalDirectoryProvider>(std::string(NARRAVEL_SOURCE_DIR) +
                                                                               "/samples/skeletal/dragonbones"));
        // The callback has to run before Load returns, because the checks right below read what it
        // stored.
        DragonBonesDataLoader::Load({"hero_ske.json"},
                                    [&](std::shared_ptr<DragonBonesData> d) { data = std::move(d); });
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->atlases.size(), 1u);
        // Keyed without explicit atlases, matching the descriptions from Build, which set a path
        // but no atlas list.
        assets.Put("hero_ske.json", {}, data);
        object = std::make_unique<SceneObject>("object", rig.get());
    }
    // Takes things down in the reverse of their creation: the object first, then the rig, then the
    // layers.
    void TearDown() override {
        object->Release();
        rig->Release();
        for (auto& l : layers)
            l->Release();
        world.FlushDestroyed();
        player::SceneGraph::ResetStaticsForTesting();
        player::ResourceProvider::SetProvider(previous);
    }

    // Returns null when no DragonBones node with this id hangs under the object's root, which is
    // how tests see a refused creation. Ids within one test should differ, since the lookup goes
    // by id. The tree owns the node.
    player::scene2dnodes::DragonbonesNode::Node*
    Build(const std::string& id, const std::optional<std::string>& layer = "front",
          const std::optional<std::string>& armature = std::nullopt,
          const std::optional<std::string>& animation = std::nullopt, const std::string& path = "hero_ske.json",
          std::optional<std::vector<player::scene2dnodes::DragonbonesNode::Description::Interaction>> interactions =
              std::nullopt) {
        using player::scene2dnodes::DragonbonesNode;
        auto d = std::make_shared<DragonbonesNode::Description>();
        d->id = id;
        d->path = path;
        d->layer = layer;
        d->armature = armature;
        d->animation = animation;
        d->interactions = std::move(interactions);
        player::SceneGraph::BuildTree(&assets, d, object->root, object->variables);
        return dynamic_cast<DragonbonesNode::Node*>(object->root->FindChild(id));
    }

    // Skin data: the hero's skeleton whose default skin is the named one, with the hero's atlas.
    std::shared_ptr<DragonBonesData> SkinData(const std::string& skinName) {
        // Copies the whole JSON value, so the edits below leave the fixture's hero untouched.
        auto json = std::make_shared<nlohmann::json>(*data->armature);
        auto& armature = (*json)["armature"][0];
        nlohmann::json chosen;
        for (const auto& s : armature["skin"])
            if (s.value("name", "") == skinName) chosen = s;
        // With no skin of that name, chosen is still null here and this assignment turns it into
        // an object holding just an empty name.
        chosen["name"] = "";
        armature["skin"] = nlohmann::json::array({chosen});
        auto skin = std::make_shared<DragonBonesData>();
        skin->armature = json;
        // The atlas entries share their JSON and page textures with the hero.
        skin->atlases = data->atlases;
        return skin;
    }

    // The screen pixel (top row first) under a world point.
    platform::Color32 ScreenPixel(const std::vector<platform::Color32>& px, platform::Vector2 point) const {
        // World (-40, 65) is the view's top-left and gives pixel (0, 0). World (40, -15) comes out
        // at kScreen on both axes, one past the end, so the clamp brings it to kScreen - 1. Points
        // outside the view read the nearest edge pixel.
        const float unitsPerPixel = 2 * kHalfView / float(kScreen);
        int x = int((point.x + kHalfView) / unitsPerPixel);
        int y = int((kViewCentreY + kHalfView - point.y) / unitsPerPixel);
        x = std::clamp(x, 0, kScreen - 1);
        y = std::clamp(y, 0, kScreen - 1);
        return At(px, kScreen, x, y);
    }

    platform::World world;
    platform::Camera* camera = nullptr;
    platform::Entity* sceneRoot = nullptr;
    std::vector<std::unique_ptr<player::SceneLayer>> layers;
    // Declared after the layers and before the object, so destruction runs object, rig, layers.
    std::unique_ptr<player::ParallaxCameraRig> rig;
    std::unique_ptr<player::SceneObject> object;
    FakeDragonBonesAssets assets;
    std::shared_ptr<DragonBonesData> data;
    std::shared_ptr<player::ResourceProvider> previous;
};

} // namespace narravel::test
