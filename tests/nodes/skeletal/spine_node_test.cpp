// Spine, skin and animation nodes in a real scene (camera, scene layers, camera rig, object roots) with
// the sample character, checked on the skeleton's state and the page materials.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <unistd.h>

#include "nodes/skeletal/animation_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"
#include "nodes/skeletal/spine_node.h"
#include "nodes/skeletal/spine_skin_node.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx_test_support.h"
#include "resources/local_directory_provider.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "support/log_capture.h"
#include "support/scene_node_fixture.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using platform::spine::SkeletonData;

// Checks Spine, skin and animation nodes by building them under one scene object and reading the
// skeleton, its tracks and its materials back. SetUp loads the sample character once and stores it
// in the assets, which lets Build create a Spine node from a description alone. Skin and animation
// nodes are constructed directly under the same root and find their target by the id "hero", so
// whether that node exists yet matters. Tests that load files themselves go through the
// process-wide resource provider, which SetUp replaces and TearDown puts back.
const std::string kSamples = std::string(NARRAVEL_SOURCE_DIR) + "/samples/skeletal";

class SpineNodeTest : public SceneNodeTest {
protected:
    void SetUp() override {
        SetUpScene();
        kind = AddSkeletalNodeKinds(*world.CreateEntity("skeletal kinds"));
        // The provider is static state that outlives the test, so the one found here is kept for
        // TearDown to restore.
        previous = ResourceProvider::GetProvider();
        ResourceProvider::SetProvider(std::make_shared<LocalDirectoryProvider>(kSamples));
        // The callback has to run before Load returns, because data is checked and stored right
        // after it.
        SpineSkeletonLoader::Load({"character.json", "character.atlas"},
                                  [&](std::shared_ptr<SkeletonData> d) { data = std::move(d); });
        ASSERT_NE(data, nullptr);
        // Stored under the same two names that Build writes into path and atlasPath; if they
        // differed, the description would not match this entry.
        assets.Put<SpineSkeletonLoader>("character.json", {"character.atlas"}, data);
        object = std::make_unique<SceneObject>("object", rig.get());
    }
    void TearDown() override {
        // The object was built on the rig, so it is released while the scene still stands, before
        // the base class takes that down.
        object->Release();
        SceneNodeTest::TearDown();
        ResourceProvider::SetProvider(previous);
    }
    // Gives null when the root has no child with this id or the child is not a Spine node, so
    // callers assert on it before use. Nodes of one test share the root, so each needs its own id
    // for the lookup to be unambiguous.
    SpineNode::Node* Build(const std::string& id, const std::string& layer = "front", const std::string& skin = "",
                           const std::string& animation = "") {
        auto d = std::make_shared<SpineNode::Description>();
        d->id = id;
        d->path = "character.json";
        d->atlasPath = "character.atlas";
        d->layer = layer;
        d->skin = skin;
        d->animation = animation;
        SceneGraph::BuildTree(&assets, d, object->root, object->variables);
        return dynamic_cast<SpineNode::Node*>(object->root->FindChild(id));
    }
    platform::spine::Skeleton& SkeletonOf(SpineNode::Node* n) { return *n->skeleton()->skeleton(); }
    float HipX(SpineNode::Node* n) { return SkeletonOf(n).FindBone("hip")->x; }
    // An empty string stands for a bare head: no attachment in the slot, or one without a region.
    // The slot itself must exist, as the lookup is dereferenced unchecked.
    std::string HeadRegion(SpineNode::Node* n) {
        auto* a = SkeletonOf(n).FindSlot("head")->attachment;
        return a && a->region ? a->region->name : "";
    }

    std::unique_ptr<SceneObject> object;
    SpineNode* kind = nullptr;
    std::shared_ptr<SkeletonData> data;
    std::shared_ptr<ResourceProvider> previous;
};

// A skeleton that does not read is one error line naming the file and the reason.
TEST_F(SpineNodeTest, ADamagedSkeletonIsAnErrorNamingItsFile) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("narravel_spine_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The atlas and its page are copied whole, so the skeleton is the one thing that can fail to
    // load.
    for (const char* file : {"character.atlas", "character.png"})
        std::filesystem::copy_file(kSamples + "/" + file, folder / file,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(kSamples + "/character.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Half of the text leaves the JSON unclosed. The stream is a temporary, so the file is flushed
    // and closed at the end of this statement, before the loader opens it.
    std::ofstream(folder / "broken.json") << text.substr(0, text.size() / 2);
    ResourceProvider::SetProvider(std::make_shared<LocalDirectoryProvider>(folder.string()));
    LogCapture log;
    bool answered = false;
    std::shared_ptr<SkeletonData> loaded;
    SpineSkeletonLoader::Load({"broken.json", "character.atlas"}, [&](std::shared_ptr<SkeletonData> d) {
        answered = true;
        loaded = std::move(d);
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_TRUE(log.ContainsError("Unable to load spine skeleton 'broken.json': ")) << log.Entries().size();
    // With an error code, a failed clean-up does not throw and cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// A page is a line that ends in exactly ".png" once leading blanks and the line ending are off,
// and it is joined to the atlas's folder: "one.png" in "a/x.atlas" gives "a/one.png", while
// "x.atlas" has no folder to add. A line that climbs out of the folder or is absolute is dropped
// alone; of the three in the last case, "sub/ok.png" still comes through.
TEST(SpineSkeletonLoaderTest, PageLinesBecomePathsNextToTheAtlas) {
    struct Case {
        const char* name;
        const char* atlasPath;
        const char* text;
        std::vector<std::string> pages;
    };
    for (const Case& c :
         std::vector<Case>{{"NoPages", "a/x.atlas", "size: 4,4\nregion\n", {}},
                           {"LeadingBlanksTrimmed",
                            "chars/hero.atlas",
                            "  hero.png\nhero2.png\n",
                            {"chars/hero.png", "chars/hero2.png"}},
                           {"TrailingBlankOrCapitalsAreNotPages", "a/x.atlas", "hero.png \nhero.PNG\n", {}},
                           {"NoFolder", "x.atlas", "\thero.png\n", {"hero.png"}},
                           {"CrLfLikeLf", "a/x.atlas", "one.png\r\ntwo.png\r\n", {"a/one.png", "a/two.png"}},
                           {"EscapesRefused", "a/x.atlas", "../up.png\n/abs.png\nsub/ok.png\n", {"a/sub/ok.png"}}}) {
        EXPECT_EQ(SpineSkeletonLoader::PagePaths(c.atlasPath, c.text), c.pages) << c.name;
    }
}

TEST_F(SpineNodeTest, LoaderBuildsTheSkeletonWithItsPageTextures) {
    ASSERT_EQ(data->atlas->pages().size(), 1u);
    ASSERT_NE(data->atlas->pages()[0].texture, nullptr);
    EXPECT_EQ(data->atlas->pages()[0].texture->name(), "character");
    EXPECT_EQ(data->atlas->pages()[0].texture->width(), 64);
    // Starts out non-null, so finding null afterwards proves that the callback ran and delivered
    // null, not that it was never called.
    std::shared_ptr<SkeletonData> none = std::make_shared<SkeletonData>();
    SpineSkeletonLoader::Load({"missing.json", "character.atlas"}, [&](auto d) { none = d; });
    EXPECT_EQ(none, nullptr);
}

TEST_F(SpineNodeTest, CreateNeedsALayerAndTakesSkinAndAnimation) {
    EXPECT_EQ(Build("nolayer", ""), nullptr);
    SpineNode::Node* plain = Build("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(HeadRegion(plain), ""); // default skin: no head
    EXPECT_EQ(plain->currentEntry(), nullptr);
    EXPECT_EQ(plain->GetLayers(), (std::vector<std::string>{"front"}));
    // The description has no loop flag set, yet the animation it names starts looping, as the
    // entry shows below.
    SpineNode::Node* dressed = Build("dressed", "front", "blue", "walk");
    ASSERT_NE(dressed, nullptr);
    EXPECT_EQ(HeadRegion(dressed), "head-alt");
    ASSERT_NE(dressed->currentEntry(), nullptr);
    EXPECT_TRUE(dressed->currentEntry()->loop);
    EXPECT_EQ(dressed->materials().size(), 1u);
}

TEST_F(SpineNodeTest, TimedAnimateLoopsFreezesAndMovesTheFrozenEntry) {
    SpineNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    SceneGraph::Node* base = n;
    // A time of -1 plays the animation in a loop; the times from 0 up used with "walk" below hold
    // it still at that position instead, with a time scale of 0.
    base->Animate("walk", -1);
    auto looping = n->currentEntry();
    ASSERT_NE(looping, nullptr);
    EXPECT_TRUE(looping->loop);
    base->Animate("walk", 0.5f); // replaces the looping entry by a frozen one at half
    auto frozen = n->currentEntry();
    EXPECT_NE(frozen, looping);
    EXPECT_FALSE(frozen->loop);
    EXPECT_EQ(frozen->timeScale, 0);
    EXPECT_NEAR(HipX(n), 10, 1e-3f); // walk's hip is at +10 half way
    // The entry is already a frozen "walk", so it is moved and not replaced: the pointer stays the
    // same while the hip goes from 10 to 0.
    base->Animate("walk", 0.75f);
    EXPECT_EQ(n->currentEntry(), frozen);
    EXPECT_NEAR(HipX(n), 0, 1e-3f);
    // Frozen: frames do not move it.
    n->skeleton()->Advance(0.3f);
    EXPECT_NEAR(HipX(n), 0, 1e-3f);
    LogCapture log;
    base->Animate("fly", 0.5f); // unknown: nothing, silently
    EXPECT_EQ(n->currentEntry(), frozen);
    EXPECT_EQ(log.Entries().size(), 0u);
    // An empty name clears the track, both in the node's own record and in the animation state.
    base->Animate("", 0);
    EXPECT_EQ(n->currentEntry(), nullptr);
    EXPECT_EQ(n->skeleton()->state()->GetCurrent(0), nullptr);
}

TEST_F(SpineNodeTest, TrackFormKeepsALoopingAnimationAndRestartsOtherwise) {
    SpineNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    // After the name come the track, a value that stays 1 throughout this test, the speed, the mix
    // time and the loop flag. The second call shows it: 2 arrives in timeScale and 0.3 in
    // mixDuration.
    n->Animate("walk", 0, 1, 1, 0, true);
    auto* state = n->skeleton()->state();
    auto entry = state->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    // Moves the track on so that the two outcomes can be told apart: an entry that is kept stays
    // above 0.25, a restarted one is back below 0.01.
    state->Update(0.25f);
    n->Animate("walk", 0, 1, 2, 0.3f, true); // plays on with new speed and mix
    EXPECT_EQ(state->GetCurrent(0), entry);
    EXPECT_EQ(entry->timeScale, 2);
    EXPECT_FLOAT_EQ(entry->mixDuration, 0.3f);
    EXPECT_GT(entry->trackTime, 0.25f);
    n->Animate("walk", 0, 1, 1, 0, false); // restarts
    EXPECT_NE(state->GetCurrent(0), entry);
    EXPECT_LT(state->GetCurrent(0)->trackTime, 0.01f);
    // A second track layers its animation.
    n->Animate("wave", 1, 1, 1, 0, true);
    EXPECT_NE(state->GetCurrent(1), nullptr);
    EXPECT_NE(state->GetCurrent(0), nullptr);
}

TEST_F(SpineNodeTest, LayerColourTintsThePageMaterialsAndSwitchesSaturationOnOnce) {
    SpineNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    auto& m = *n->materials()[0];
    ExpectLayerColourTintsAndSwitchesSaturationOnOnce(*n, m);
    // What draws takes it at once, also for a character standing still (the mesh draws with copies).
    n->SetLayerColor("front", {0.5f, 1, 1, 1}, 0);
    // Without this check an empty list would let the loop pass with nothing tested. No frame is
    // advanced after SetLayerColor, so the drawn copies must have been updated by the call itself.
    ASSERT_FALSE(n->skeleton()->renderer()->sharedMaterials().empty());
    for (const auto& drawn : n->skeleton()->renderer()->sharedMaterials()) {
        EXPECT_TRUE(drawn->IsKeywordEnabled("SATURATION"));
        EXPECT_FLOAT_EQ(drawn->GetFloat("_Saturation"), 0);
        EXPECT_FLOAT_EQ(drawn->color().r, 0.5f);
    }
}

TEST_F(SpineNodeTest, BoundsAndHitTestFollowTheDrawnBoxWhileActive) {
    SpineNode::Node* n = Build("hero", "front", "green");
    ASSERT_NE(n, nullptr);
    platform::Bounds box;
    ASSERT_TRUE(n->GetBounds(box));
    EXPECT_GT(box.size().y, 0);
    // Copied because the inactive checks below need the same point: it hit while the node was
    // active, so a miss can only come from switching it off.
    platform::Vector3 c = box.center;
    EXPECT_TRUE(n->HitTest({c.x, c.y}));
    // Three half-widths from the centre is a full box width beyond the right edge.
    EXPECT_FALSE(n->HitTest({c.x + box.extents.x * 3, c.y}));
    n->SetActive(false);
    EXPECT_FALSE(n->HitTest({c.x, c.y}));
    EXPECT_FALSE(n->GetBounds(box));
}

TEST_F(SpineNodeTest, SkinNodePutsItsSkinOnWhenSwitchedOn) {
    // Constructing the node already puts the skin on if its target exists: "green" changes the
    // head with no SetActive call, while "early" finds no "hero" and does nothing.
    auto skin = [&](const char* id, const char* name) {
        auto d = std::make_shared<SpineSkinNode::Description>();
        d->id = id;
        d->spineID = "hero";
        d->skin = name;
        return new SpineSkinNode::Node(d, object->root);
    };
    auto* early = skin("early", "blue"); // before the Spine node: nothing to dress
    SpineNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(HeadRegion(n), "");
    early->SetActive(true); // already on: nothing
    EXPECT_EQ(HeadRegion(n), "");
    // The skin is applied on a change from off to on, so the node has to go off first. The target
    // is looked up again at that point, which is why a node built before "hero" can dress it now.
    early->SetActive(false);
    early->SetActive(true);
    EXPECT_EQ(HeadRegion(n), "head-alt");
    auto* green = skin("green", "green");
    EXPECT_EQ(HeadRegion(n), "head");
    green->SetActive(false);
    EXPECT_EQ(HeadRegion(n), "head"); // switching off changes nothing
    // The skin switched on last wins, so "blue" replaces "green" although its node is the older
    // one.
    early->SetActive(false);
    early->SetActive(true);
    EXPECT_EQ(HeadRegion(n), "head-alt");
    // A skin the skeleton does not have, an empty name too, is logged and the skin on stays.
    for (const char* name : {"purple", ""}) {
        // A new capture for each name, so the message about "purple" cannot satisfy the check for
        // the empty name. That one expects two spaces at the end, as nothing stands between them.
        LogCapture log;
        skin(name[0] ? "bad" : "unnamed", name);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Info, std::string("Unable to set spine skin ") + name + " "))
            << "'" << name << "'";
        EXPECT_EQ(HeadRegion(n), "head-alt") << "'" << name << "'";
    }
}

TEST_F(SpineNodeTest, AnimationNodeDefaultsLoopAndRestart) {
    SpineNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    // The animation starts in the constructor, as the entry read right after the first call shows.
    // Speed and mix time are left unset, so the 1 and 0 checked below are the defaults.
    auto anim = [&](const char* id, const char* name, bool loop, int track = 0) {
        auto d = std::make_shared<AnimationNode::Description>();
        d->id = id;
        d->targetID = "hero";
        d->animation = name;
        d->loop = loop;
        d->track = track;
        return new AnimationNode::Node(d, object->root);
    };
    auto* walk = anim("walk", "walk", true);
    auto* state = n->skeleton()->state();
    auto entry = state->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->loop);
    EXPECT_EQ(entry->timeScale, 1);
    EXPECT_EQ(entry->mixDuration, 0);
    walk->SetActive(false);
    walk->SetActive(true);
    EXPECT_EQ(state->GetCurrent(0), entry); // looping: not restarted
    // Put on track 1 so that its restart can be seen without touching the looping entry on track
    // 0.
    auto* once = anim("once", "idle", false, 1);
    auto first = state->GetCurrent(1);
    once->SetActive(false);
    once->SetActive(true);
    EXPECT_NE(state->GetCurrent(1), first); // not looping: restarted
    EXPECT_EQ(state->GetCurrent(0), entry); // both tracks play
}

} // namespace
} // namespace narravel::test
