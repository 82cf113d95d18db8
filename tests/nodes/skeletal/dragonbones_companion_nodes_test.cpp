// The DragonBones skin, variants and tags nodes acting on a DragonBones node of the test character
// (samples/skeletal/dragonbones/hero_*) in a real scene, checked on the armature and on pixels read back.
// The two skin data sets (tests/nodes/skeletal/data/hero_red_*, hero_violet_*) dress the body slot in a
// red or a violet body.
#include <gtest/gtest.h>

#include <map>
#include <typeindex>

#include "nodes/skeletal/dragonbones_data_loader.h"
#include "nodes/skeletal/dragonbones_node.h"
#include "nodes/skeletal/dragonbones_skin_node.h"
#include "nodes/skeletal/dragonbones_tags_node.h"
#include "nodes/skeletal/dragonbones_variants_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx_test_support.h"
#include "resources/local_directory_provider.h"
#include "scene/core_node_kinds.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "scene/sequence_node.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using platform::Color32;

// The paths are relative to the source directory, which the fixture installs as the content root.
// They also serve as asset keys.
const std::string kHero = "samples/skeletal/dragonbones/hero_ske.json";
const std::string kRed = "tests/nodes/skeletal/data/hero_red_ske.json";
const std::string kViolet = "tests/nodes/skeletal/data/hero_violet_ske.json";
// Each colour stands for one display, so counting its pixels tells which display a slot shows
// without asking the armature.
const Color32 kBlueBody{60, 90, 200, 255}, kRedBody{220, 40, 40, 255}, kVioletBody{150, 60, 220, 255};
const Color32 kHead{240, 190, 150, 255}, kHeadAlt{120, 210, 120, 255};

// Asset source filled by hand: nodes find data that is already loaded, and a key that was not put
// in behaves like data that failed to load.
class FakeAssets : public AssetSource {
public:
    // Wraps the data in a loader whose result is already set. The key is made without atlas paths,
    // so only a description that also leaves them out will find it.
    void Put(const std::string& path, std::shared_ptr<DragonBonesData> data) {
        auto loader = std::make_unique<DragonBonesDataLoader>();
        loader->result = std::move(data);
        loaders[JoinKey(MakeKey(path, {}))] = std::move(loader);
    }

protected:
    // The map keeps ownership; callers get a plain pointer, or null for an unknown key.
    AssetLoaderBase* FetchLoader(const AssetKey& key) override {
        auto it = loaders.find(JoinKey(key));
        return it == loaders.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<DragonBonesDataLoader>> loaders;
};

// Works for any description type with an id, and leaves the other fields at their defaults.
template <class D> std::shared_ptr<D> Describe(const std::string& id) {
    auto d = std::make_shared<D>();
    d->id = id;
    return d;
}

std::shared_ptr<DragonbonesNode::Description> Hero(const std::string& id) {
    auto d = Describe<DragonbonesNode::Description>(id);
    d->path = kHero;
    d->layer = "front";
    return d;
}

// The target is the id of the DragonBones node to dress, not of the skin node itself.
std::shared_ptr<DragonbonesSkinNode::Description> Skin(const std::string& id, const std::string& path,
                                                       const std::string& target = "hero") {
    auto d = Describe<DragonbonesSkinNode::Description>(id);
    d->dragonbonesID = target;
    d->path = path;
    return d;
}

// Notes what a node kind asks for without loading anything: the loader factory is ignored.
// Repeated requests are kept, in order, so a test sees each one.
class RecordingSink : public AssetRequestSink {
public:
    std::vector<std::string> requests;
    int retains = 0;

protected:
    void RequestLoader(const AssetKey& key, std::type_index kind, const LoaderFactory&) override {
        EXPECT_EQ(kind, std::type_index(typeid(DragonBonesDataLoader)));
        requests.push_back(JoinKey(key));
    }
    // Counts calls that would limit how much data of a kind is kept.
    void RetainRecentOfKind(std::type_index, int) override { ++retains; }
};

TEST(DragonbonesSkinNodeKindTest, PreloadRequestsTheSkinDataAndRetainsNothingOfItsOwn) {
    DragonbonesSkinNode kind;
    RecordingSink sink;
    kind.Preload(sink, Skin("a", "chars/red_ske.json"));
    auto explicitAtlas = Skin("b", "chars/red_ske.json");
    explicitAtlas->atlasPaths = {"chars/red_tex.json", "chars/red2_tex.json"};
    kind.Preload(sink, explicitAtlas);
    // Without atlas paths the key is the bare skeleton path. With them each path is appended after
    // "@" in the order given, so the same skeleton with other atlases is a different asset.
    EXPECT_EQ(sink.requests, (std::vector<std::string>{"chars/red_ske.json",
                                                       "chars/red_ske.json@chars/red_tex.json@chars/red2_tex.json"}));
    EXPECT_EQ(sink.retains, 0);
}

// Scene of 64 x 64 scene pixels on the 64 x 64 screen; the character stands in the middle.
class DragonbonesCompanionTest : public ::testing::Test {
protected:
    // Statics are reset before anything is built, because the scene size and other shared state
    // live there. Node kinds are added before any test builds a tree, and the provider is
    // installed before the three data sets are loaded through it.
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        SceneGraph::ResetStaticsForTesting();
        world.MakeCurrent();
        // Scene and screen have the same size, so one scene unit covers one pixel and the pixel
        // counts in the tests follow directly from the size of the art.
        SceneGraph::sceneWidth = SceneGraph::sceneHeight = kScreen;
        auto* camEntity = world.CreateEntity("main camera");
        camEntity->GetTransform().SetLocalPosition({0, 0, -10});
        camera = camEntity->AddComponent<platform::Camera>();
        camera->orthographicSize = 1;
        camera->backgroundColor = {0, 0, 0, 1};
        sceneRoot = world.CreateEntity("scene");
        // The rig is given the address of the vector, not of a layer, so the layer added on the
        // next line is reachable through it.
        rig = std::make_unique<ParallaxCameraRig>(&layers);
        layers.push_back(std::make_unique<SceneLayer>("front", camera, &sceneRoot->GetTransform()));
        platform::Entity* kinds = world.CreateEntity("node kinds");
        AddCoreNodeKinds(*kinds);
        AddSkeletalNodeKinds(*kinds);
        // Kept so that TearDown can put the earlier provider back for tests that run later in the
        // same process.
        previous = ResourceProvider::GetProvider();
        ResourceProvider::SetProvider(std::make_shared<LocalDirectoryProvider>(std::string(NARRAVEL_SOURCE_DIR)));
        for (const std::string& path : {kHero, kRed, kViolet}) {
            std::shared_ptr<DragonBonesData> data;
            // The result is checked on the next line, so the callback has to run before Load
            // returns.
            DragonBonesDataLoader::Load({path}, [&](std::shared_ptr<DragonBonesData> d) { data = std::move(d); });
            ASSERT_NE(data, nullptr) << path;
            // One atlas per data set is what lets the tests expect exactly one skin material.
            ASSERT_EQ(data->atlases.size(), 1u) << path;
            // The same data goes into both tables: nodes reach it through the asset source, and
            // tests hand it to ApplySkin directly.
            assets.Put(path, data);
            loaded[path] = data;
        }
    }
    // Taken down against the order of use: objects were given the rig, and the rig the layers.
    // Release only marks entities for destruction, so the flush follows once all are released, and
    // the statics are cleared after that.
    void TearDown() override {
        for (auto& o : objects)
            o->Release();
        objects.clear();
        rig->Release();
        for (auto& l : layers)
            l->Release();
        world.FlushDestroyed();
        SceneGraph::ResetStaticsForTesting();
        ResourceProvider::SetProvider(previous);
    }

    // An object whose tree is a group at the middle bottom of the scene holding the given nodes.
    SceneObject* Add(std::vector<SceneGraph::NodeDescriptionPtr> children) {
        // Objects and groups are numbered by the current count, so the first pair is "object0" and
        // "group0" and names do not repeat within a test.
        auto object = std::make_unique<SceneObject>("object" + std::to_string(objects.size()), rig.get());
        auto group = Describe<TransformNode::Description>("group" + std::to_string(objects.size()));
        group->x = 32;
        group->y = 8;
        group->children = std::move(children);
        object->description = group;
        // Children are built in list order, so a node that looks for another while being built
        // finds only those listed before it. Several tests depend on this.
        SceneGraph::BuildTree(&assets, group, object->root, object->variables);
        // Comes after the whole tree is built, so at this call every node can find its siblings,
        // whatever their order.
        object->root->SetVariables(object->variables);
        objects.push_back(std::move(object));
        // The pointer stays valid when more objects are added, because the vector moves the owning
        // pointers and not the objects.
        return objects.back().get();
    }
    static GroupNode* Group(SceneObject* o) { return dynamic_cast<GroupNode*>(o->root->Children().at(0).get()); }
    // Null means either that no node has the id or that the node is of another type.
    template <class N> static N* Find(SceneObject* o, const std::string& id) {
        return dynamic_cast<N*>(o->root->FindNode(id));
    }

    // How many screen pixels show exactly this colour after rendering a frame.
    int Count(Color32 colour) {
        // Renders first, so the count shows the present state and tests need no separate draw
        // call.
        platform::Camera::RenderAll();
        int n = 0;
        for (const Color32& p : platform::Graphics::ReadScreenPixels())
            n += Near(p, colour) ? 1 : 0;
        return n;
    }

    // Declared first and so destroyed last, after the objects, layers and rig that were built in
    // it. The camera and the scene root are plain pointers to things the world created.
    platform::World world;
    platform::Camera* camera = nullptr;
    platform::Entity* sceneRoot = nullptr;
    std::vector<std::unique_ptr<SceneLayer>> layers;
    std::unique_ptr<ParallaxCameraRig> rig;
    std::vector<std::unique_ptr<SceneObject>> objects;
    FakeAssets assets;
    std::map<std::string, std::shared_ptr<DragonBonesData>> loaded;
    std::shared_ptr<ResourceProvider> previous;
};

// The hero is listed before the skin, so the skin node finds it while the tree is being built and
// no later showing is needed.
TEST_F(DragonbonesCompanionTest, SkinNodePutsItsSkinOnAndShowsIt) {
    SceneObject* o = Add({Hero("hero"), Skin("red", kRed)});
    auto* hero = Find<DragonbonesNode::Node>(o, "hero");
    ASSERT_NE(hero, nullptr);
    auto* skin = Find<DragonbonesSkinNode::Node>(o, "red");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->FindDragonbonesNode(), hero);
    EXPECT_GT(Count(kRedBody), 100);
    // Not one blue pixel may remain: the red body takes the place of the old one rather than
    // appearing beside it.
    EXPECT_EQ(Count(kBlueBody), 0);
    EXPECT_GT(Count(kHead), 50); // the skin names only the body slot
    // Putting on a skin must leave no data registered in the shared factory under this name.
    EXPECT_EQ(DragonbonesNode::Factory().GetDragonBonesData("_tmpSkinID"), nullptr);
}

// The path was never put into the asset source, so the lookup gives null and the node is left out.
// Its sibling is still built and keeps its own body.
TEST_F(DragonbonesCompanionTest, SkinNodeMissingItsDataIsNotBuilt) {
    SceneObject* o = Add({Hero("hero"), Skin("lost", "tests/nodes/skeletal/data/none_ske.json")});
    EXPECT_EQ(Find<DragonbonesSkinNode::Node>(o, "lost"), nullptr);
    EXPECT_GT(Count(kBlueBody), 100);
}

// At build time the skin node comes first and finds no target. Its skin goes on at a showing, so
// it takes SetActive(true), with the hero present by then, to change the body.
TEST_F(DragonbonesCompanionTest, SkinNodeBuiltBeforeItsDragonBonesNodeWaitsForItsNextShowing) {
    SceneObject* o = Add({Skin("red", kRed), Hero("hero")});
    auto* skin = Find<DragonbonesSkinNode::Node>(o, "red");
    ASSERT_NE(skin, nullptr);
    EXPECT_GT(Count(kBlueBody), 100); // nothing waits for the DragonBones node
    EXPECT_EQ(Count(kRedBody), 0);
    skin->SetActive(false);
    EXPECT_GT(Count(kBlueBody), 100); // switching off undoes nothing and does nothing
    skin->SetActive(true);
    EXPECT_GT(Count(kRedBody), 100);
    EXPECT_EQ(Count(kBlueBody), 0);
}

// Both objects use the id "hero", yet the search stays inside the skin node's own tree and comes
// back empty.
TEST_F(DragonbonesCompanionTest, SkinNodeDoesNotReachIntoAnotherObject) {
    Add({Hero("hero")});
    SceneObject* other = Add({Skin("red", kRed, "hero")});
    auto* skin = Find<DragonbonesSkinNode::Node>(other, "red");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->FindDragonbonesNode(), nullptr);
    EXPECT_GT(Count(kBlueBody), 100);
    EXPECT_EQ(Count(kRedBody), 0);
}

TEST_F(DragonbonesCompanionTest, SkinNodeShownTwiceInARowPutsItsSkinOnOnce) {
    SceneObject* o = Add({Hero("hero"), Skin("red", kRed)});
    auto* hero = Find<DragonbonesNode::Node>(o, "hero");
    auto* skin = Find<DragonbonesSkinNode::Node>(o, "red");
    ASSERT_TRUE(hero && skin);
    ASSERT_EQ(hero->skinMaterials().size(), 1u);
    // The address identifies the material. Comparing it after two more showings tells reuse from a
    // new material that merely looks the same, which a count of one could not.
    const platform::Material* page = hero->skinMaterials()[0].get();
    skin->SetActive(true);
    skin->SetActive(true);
    ASSERT_EQ(hero->skinMaterials().size(), 1u);
    EXPECT_EQ(hero->skinMaterials()[0].get(), page); // nothing made again
    EXPECT_GT(Count(kRedBody), 100);

    // What counts is the skin the hero wears now, not whether this node was shown before.
    // Remembering only that it had once applied its skin would leave the violet body in place
    // here.
    hero->ApplySkin(loaded[kViolet]); // another skin put on meanwhile
    EXPECT_GT(Count(kVioletBody), 100);
    skin->SetActive(true); // shown again: its own skin goes back on
    EXPECT_GT(Count(kRedBody), 100);
    EXPECT_EQ(Count(kVioletBody), 0);
}

TEST_F(DragonbonesCompanionTest, SequenceOfTwoSkinNodesSwitchesSkinsWithoutGrowing) {
    // Each frame lasts half a second. At 0.25 the red frame is showing; another 0.5 brings the
    // time to 0.75, inside the violet one.
    auto sequence = Describe<SequenceNode::Description>("outfits");
    sequence->AddFrame(Skin("red", kRed), 0.5f);
    sequence->AddFrame(Skin("violet", kViolet), 0.5f);
    SceneObject* o = Add({Hero("hero"), sequence});
    auto* hero = Find<DragonbonesNode::Node>(o, "hero");
    ASSERT_NE(hero, nullptr);

    o->Update(0.25f); // first frame shown
    EXPECT_GT(Count(kRedBody), 100);
    EXPECT_EQ(Count(kVioletBody), 0);
    o->Update(0.5f);
    EXPECT_GT(Count(kVioletBody), 100);
    EXPECT_EQ(Count(kRedBody), 0);

    const size_t materials = hero->materials().size();
    const size_t skinMaterials = hero->skinMaterials().size();
    EXPECT_EQ(skinMaterials, 1u); // the violet skin's one atlas page
    // A weak pointer watches the material without keeping it alive, so it can later tell whether
    // the material was destroyed.
    std::weak_ptr<platform::Material> violetPage = hero->skinMaterials().at(0);
    // Taken after both skins have been worn once, so objects made at a first showing are already
    // in the number and only further growth would change it.
    const size_t liveObjects = platform::Object::LiveCount();
    // 400 steps of 0.125 add 50 seconds, which is 50 whole lengths of the one-second sequence. The
    // end therefore falls at the same point as the counts above, in the violet frame. Flushing at
    // every step keeps objects that are merely waiting for destruction out of the live count.
    for (int frame = 0; frame < 400; ++frame) {
        o->Update(0.125f); // eight frames a second: each skin is put on again four times a second
        world.FlushDestroyed();
    }
    EXPECT_EQ(hero->materials().size(), materials);
    EXPECT_EQ(hero->skinMaterials().size(), skinMaterials);
    EXPECT_EQ(platform::Object::LiveCount(), liveObjects);
    EXPECT_EQ(DragonbonesNode::Factory().GetDragonBonesData("_tmpSkinID"), nullptr);
    o->Update(0); // redraw after the last switch
    world.FlushDestroyed();
    // Two outcomes are allowed: the old page is gone, or it is the very one in use now. A page
    // that is alive but not worn would mean that materials pile up with each switch.
    EXPECT_TRUE(violetPage.expired() || hero->skinMaterials().at(0) == violetPage.lock())
        << "a skin page material of an earlier showing is still alive";
}

TEST_F(DragonbonesCompanionTest, VariantsChooseSlotsAndAnimationFromObjectVariables) {
    auto variants = Describe<DragonbonesVariantsNode::Description>("looks");
    variants->dragonbonesID = "hero";
    // Holds when the object's variable "look" is "alt".
    DragonbonesVariantsNode::Condition alt;
    alt.name = "look";
    alt.values = std::vector<std::string>{"alt"};
    DragonbonesVariantsNode::Conditions whenAlt, always;
    whenAlt.conditions = std::vector<DragonbonesVariantsNode::Condition>{alt};
    // A present but empty list holds for any table. Placed last among the candidates, it makes
    // "head" the fallback.
    always.conditions = std::vector<DragonbonesVariantsNode::Condition>{};
    variants->slots.emplace();
    (*variants->slots)["head"] = {{"head_alt", whenAlt}, {"head", always}};
    variants->animations.emplace();
    *variants->animations = {{"wave", whenAlt}};
    // Built before its DragonBones node: found at the first SetVariables after both exist.
    SceneObject* o = Add({variants, Hero("hero")});
    auto* hero = Find<DragonbonesNode::Node>(o, "hero");
    ASSERT_NE(hero, nullptr);
    // A step of zero applies the pending choice without moving any animation on. "look" is not set
    // yet, so "head_alt" fails and the fallback is shown; "wave" fails too, so nothing was
    // started.
    o->Update(0);
    EXPECT_GT(Count(kHead), 50);
    EXPECT_EQ(Count(kHeadAlt), 0);
    EXPECT_EQ(hero->animationState(), nullptr);

    o->variables["look"] = "alt";
    // Changing the table is not enough by itself; handing it over is what makes the variants node
    // choose again.
    o->root->SetVariables(o->variables);
    o->Update(0);
    EXPECT_GT(Count(kHeadAlt), 50);
    EXPECT_EQ(Count(kHead), 0);
    ASSERT_NE(hero->animationState(), nullptr);
    EXPECT_EQ(hero->animationState()->name, "wave");

    o->Update(0.25f);
    // The animation has run for about a quarter of a second, far enough from zero that a restart
    // can be told from one that simply went on.
    ASSERT_GT(hero->animationState()->currentTime(), 0.2f);
    o->root->SetVariables(o->variables); // the same table again: the animation starts again
    ASSERT_NE(hero->animationState(), nullptr);
    EXPECT_EQ(hero->animationState()->name, "wave");
    EXPECT_LT(hero->animationState()->currentTime(), 0.01f);

    // "plain" is not among the wanted values, so the head falls back. Slots always get a choice,
    // whereas an animation without a candidate that holds is left as it is.
    o->variables["look"] = "plain";
    o->root->SetVariables(o->variables);
    o->Update(0);
    EXPECT_GT(Count(kHead), 50);
    ASSERT_NE(hero->animationState(), nullptr);
    EXPECT_EQ(hero->animationState()->name, "wave"); // no animation holds: the running one stays
}

TEST_F(DragonbonesCompanionTest, TagsDressTheFirstDragonBonesNodeWhenNoIdIsGiven) {
    auto tags = Describe<legacy::DragonbonesTagsNode::Description>("tags");
    // Read as two keys: "head" with the value "alt", which picks the display head_alt, and "arm"
    // with no value, which hides the arm slot.
    tags->tags = "head:alt,arm:";
    // An empty group placed ahead of the hero, so that a node built into it later comes first in
    // the search order.
    auto inner = Describe<TransformNode::Description>("inner");
    SceneObject* o = Add({inner, Hero("hero"), tags});
    auto* node = Find<legacy::DragonbonesTagsNode::Node>(o, "tags");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->FindTarget(), Find<DragonbonesNode::Node>(o, "hero"));
    o->Update(0);
    EXPECT_GT(Count(kHeadAlt), 50);
    EXPECT_EQ(Count(kHead), 0);
    EXPECT_EQ(Count(Color32{240, 140, 40, 255}), 0); // the arm is hidden
    EXPECT_GT(Count(kBlueBody), 100);                // no key names the body

    // A DragonBones node built later but earlier in depth-first order is taken at the next pass.
    SceneGraph::BuildTree(&assets, Hero("front"), Find<GroupNode>(o, "inner"), o->variables);
    auto* front = Find<DragonbonesNode::Node>(o, "front");
    ASSERT_NE(front, nullptr);
    // The target is looked up afresh rather than remembered, so the answer moves from "hero" to
    // the node that now comes first.
    EXPECT_EQ(node->FindTarget(), front);
}

TEST_F(DragonbonesCompanionTest, TagsWithAnIdOnlyDressThatNode) {
    auto tags = Describe<legacy::DragonbonesTagsNode::Description>("tags");
    // Setting the field at all turns off the search for the first DragonBones node. The tags node
    // is still built, but without a target the hero's head stays as it was.
    tags->dragonbonesID = "";
    tags->tags = "head:alt";
    SceneObject* o = Add({Hero("hero"), tags});
    auto* node = Find<legacy::DragonbonesTagsNode::Node>(o, "tags");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->FindTarget(), nullptr); // an empty id finds nothing; it does not mean "any"
    o->Update(0);
    EXPECT_GT(Count(kHead), 50);
}

} // namespace
} // namespace narravel::test
