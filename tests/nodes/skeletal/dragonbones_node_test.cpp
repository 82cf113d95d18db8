// The DragonBones node kinds in a real scene (camera, scene layer, camera rig, object root) with the
// sample hero: creation rules, slot display choices, timed animation, layer colour, bounds and the pixel
// hit test, bone positions and the anchor, skins and their materials.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>

#include "dragonbones_node_fixture.h"
#include "nodes/skeletal/dragonbones_anchor_node.h"
#include "nodes/skeletal/dragonbones_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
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

// An unset armature name differs from an empty one: unset takes the skeleton's first armature,
// while an empty or unknown name gives no node.
TEST_F(DragonbonesNodeTest, CreateBuildsTheFirstArmatureAndNeedsALayerAndAName) {
    DragonbonesNode::Node* first = Build("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->armature()->data().name, "hero");
    // One material for the hero's single atlas.
    EXPECT_EQ(first->materials().size(), 1u);
    EXPECT_EQ(first->animationState(), nullptr);
    EXPECT_EQ(first->displayObject()->Name(), "first");
    EXPECT_EQ(Build("unnamed", "front", std::string()), nullptr);
    EXPECT_EQ(Build("missing", "front", std::string("villain")), nullptr);
    EXPECT_EQ(Build("nolayer", ""), nullptr);
    // Nothing stays registered under the temporary name, whatever the outcome.
    EXPECT_EQ(DragonbonesNode::Factory().GetDragonBonesData("_tmpID"), nullptr);
    EXPECT_TRUE(DragonbonesNode::Factory().TextureAtlases("_tmpID").empty());
    DragonbonesNode::Node* playing = Build("playing", "front", std::nullopt, "idle");
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(playing->animationState(), nullptr);
    // Zero play times means the animation loops without end.
    EXPECT_EQ(playing->animationState()->playTimes, 0);
}

TEST_F(DragonbonesNodeTest, AnUnreadableAtlasLeavesNothingBehind) {
    // Copies the atlas list but shares its entries, so the changes below do not reach the
    // fixture's own data.
    auto broken = std::make_shared<DragonBonesData>(*data);
    // Taken by value, because the insert may reallocate the list and the page is needed again
    // afterwards.
    auto good = broken->atlases.front();
    broken->atlases.insert(broken->atlases.begin(), good);
    // The list is now good, good, bad, so reading fails at the third atlas, after two have already
    // been handled. The bad one has a usable page but no "SubTexture" list, which leaves its JSON
    // as the reason for the failure.
    broken->atlases.push_back({std::make_shared<nlohmann::json>(nlohmann::json{{"imagePath", "x.png"}}), good.second});
    assets.Put("broken_ske.json", {}, broken);
    LogCapture log;
    EXPECT_EQ(Build("broken", "front", std::nullopt, std::nullopt, "broken_ske.json"), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "unable to read an atlas"));
    EXPECT_TRUE(DragonbonesNode::Factory().TextureAtlases("_tmpID").empty());
    EXPECT_EQ(DragonbonesNode::Factory().GetDragonBonesData("_tmpID"), nullptr);
    // The materials made before the bad atlas let go of their pages.
    auto materials = DragonbonesNode::CreateMaterials("_check", nullptr, broken->atlases);
    EXPECT_TRUE(materials.empty());
    EXPECT_TRUE(DragonbonesNode::Factory().TextureAtlases("_check").empty());
}

TEST_F(DragonbonesNodeTest, BadSkeletonsGiveNoNodeWithALogLine) {
    // The cases fail at different depths: no armature list at all, a list with no entries, and an
    // entry that has no name.
    struct Case {
        const char* name;
        nlohmann::json armature;
    };
    for (const Case& c : std::vector<Case>{
             {"NotASkeleton", {{"name", "x"}}},
             {"EmptyArmatureList", {{"armature", nlohmann::json::array()}}},
             {"ArmatureWithoutName", {{"armature", nlohmann::json::array({nlohmann::json::object()})}}},
         }) {
        // Keeps the hero's good atlases, so the skeleton alone can be the cause of the refusal.
        auto bad = std::make_shared<DragonBonesData>(*data);
        bad->armature = std::make_shared<nlohmann::json>(c.armature);
        // A path of its own for each case keeps the asset entries apart.
        const std::string path = std::string(c.name) + "_ske.json";
        assets.Put(path, {}, bad);
        LogCapture log;
        EXPECT_EQ(Build(c.name, "front", std::nullopt, std::nullopt, path), nullptr) << c.name;
        EXPECT_GT(log.Count(platform::LogLevel::Warning), 0u) << c.name;
        // The factory is shared between builds, so data left under the temporary name would still
        // be there for the next case.
        EXPECT_EQ(DragonbonesNode::Factory().GetDragonBonesData("_tmpID"), nullptr) << c.name;
        EXPECT_TRUE(DragonbonesNode::Factory().TextureAtlases("_tmpID").empty()) << c.name;
    }
}

TEST_F(DragonbonesNodeTest, SlotChoicesApplyAtTheNextUpdate) {
    DragonbonesNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    const auto* table = n->GetSlotDisplays();
    ASSERT_NE(table, nullptr);
    // The order matters: displayIndex counts positions in this list, so "head" is 0 and "head_alt"
    // is 1.
    EXPECT_EQ(table->at("head"), (std::vector<std::string>{"head", "head_alt"}));
    auto* head = n->armature()->GetSlot("head");
    n->SetSlotDisplay("head", "head");
    n->SetSlotDisplay("head", "head_alt"); // the later choice wins
    n->SetSlotDisplay("tail", "head");     // no such slot: dropped
    // Still the starting display, since the choices above are only waiting.
    EXPECT_EQ(head->displayIndex(), 0);
    // A step of zero seconds applies the waiting choices without moving any animation on.
    n->Update(0);
    EXPECT_EQ(head->displayIndex(), 1);
    n->SetSlotDisplay("head", "hat"); // not in the list: hidden
    n->Update(0);
    // Index -1 stands for no display, which is why the slot's display is null as well.
    EXPECT_EQ(head->displayIndex(), -1);
    EXPECT_EQ(head->display(), nullptr);
}

TEST_F(DragonbonesNodeTest, TimedAnimationPosesAndEndlessOnesRunWithUpdate) {
    DragonbonesNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    SceneGraph::Node* base = n;
    // A time of -1 lets the animation run with Update; a real time, as with "wave" below, poses it
    // at that moment.
    base->Animate("idle", -1);
    auto* idle = n->animationState();
    ASSERT_NE(idle, nullptr);
    n->Update(0.25f);
    EXPECT_NEAR(idle->currentTime(), 0.25f, 1e-5f);
    // A counted animation played freely runs with the frames until it ends.
    base->Animate("nod", -1);
    auto* nod = n->animationState();
    ASSERT_NE(nod, nullptr);
    EXPECT_EQ(nod->playTimes, 2);
    n->Update(0.3f);
    EXPECT_NEAR(nod->currentTime(), 0.3f, 1e-5f);
    // Ten more steps bring the total to 0.3 + 10 * 0.3 = 3.3 seconds, enough to finish both plays
    // of "nod".
    for (int i = 0; i < 10; ++i)
        n->Update(0.3f);
    EXPECT_TRUE(nod->isCompleted());
    base->Animate("wave", 0.5f);
    auto* wave = n->animationState();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->playTimes, 1);
    EXPECT_NEAR(wave->currentTime(), 0.5f, 1e-5f);
    n->Update(0.3f); // counted plays move only through Animate
    EXPECT_NEAR(wave->currentTime(), 0.5f, 1e-5f);
    base->Animate("wave", 0.25f); // the same state, moved back
    // Comparing pointers shows that the running state was moved to the new time, not replaced by a
    // fresh one.
    EXPECT_EQ(n->animationState(), wave);
    EXPECT_NEAR(wave->currentTime(), 0.25f, 1e-5f);
    LogCapture log;
    base->Animate("fly", 0.5f); // unknown: nothing, silently
    EXPECT_EQ(n->animationState(), wave);
    EXPECT_EQ(log.Entries().size(), 0u);
    // Unlike an unknown name, which keeps the current state, an empty name clears every state.
    base->Animate("", 0);
    EXPECT_TRUE(n->armature()->animation().states().empty());
    EXPECT_EQ(n->animationState(), nullptr);
    n->Update(0.1f); // nothing plays, nothing breaks
}

TEST_F(DragonbonesNodeTest, LayerColourTintsTheMaterialsAndSwitchesSaturationOnOnce) {
    DragonbonesNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    auto& m = *n->materials()[0];
    ExpectLayerColourTintsAndSwitchesSaturationOnOnce(*n, m);
    EXPECT_EQ(n->GetLayers(), (std::vector<std::string>{"front"}));
    // The page shader honours it: the blue body turns grey at saturation 0.
    platform::Vector2 body = n->GetBonePosition("body");
    // Four units above the bone's position lies inside the drawn body, away from its edge.
    body.y += 4;
    platform::Camera::RenderAll();
    const platform::Color32 coloured = ScreenPixel(platform::Graphics::ReadScreenPixels(), body);
    // Asks for a clear lead of blue over red first; otherwise the grey check below could pass on a
    // pixel that had no colour to lose.
    EXPECT_GT(int(coloured.b) - int(coloured.r), 60);
    // White leaves the tint neutral, so the change to grey comes from the saturation alone.
    n->SetLayerColor("front", {1, 1, 1, 1}, 0);
    // The pixels read back are those of the last render, so the new saturation needs another one.
    platform::Camera::RenderAll();
    const platform::Color32 grey = ScreenPixel(platform::Graphics::ReadScreenPixels(), body);
    // Grey means equal channels; the margin of 3 allows for rounding.
    EXPECT_LE(std::abs(int(grey.b) - int(grey.r)), 3) << int(grey.r) << "," << int(grey.g) << "," << int(grey.b);
}

TEST_F(DragonbonesNodeTest, LayersAreNoneOnlyWithoutALayerName) {
    auto none = std::make_shared<DragonbonesNode::Description>();
    none->id = "none";
    // Built by hand with no armature and no materials: the answer rests on the description's layer
    // alone.
    DragonbonesNode::Node unplaced(nullptr, nullptr, {}, none);
    EXPECT_EQ(unplaced.GetLayers(), std::nullopt);
    // A copy, because the first node still shares the original description.
    auto empty = std::make_shared<DragonbonesNode::Description>(*none);
    empty->layer = "";
    DragonbonesNode::Node emptyLayer(nullptr, nullptr, {}, empty);
    // An empty name still counts as a name, so the result is a list with one empty string and not
    // nullopt.
    EXPECT_EQ(emptyLayer.GetLayers(), (std::vector<std::string>{""}));
}

TEST_F(DragonbonesNodeTest, HitTestAnswersOnDrawnPixelsOnly) {
    DragonbonesNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    platform::Bounds box;
    ASSERT_TRUE(n->GetBounds(box));
    const platform::Vector3 lo = box.min(), hi = box.max();
    // The body's centre is drawn; the box's top-right corner (beside the head, above the arm) is not.
    platform::Vector2 body = n->GetBonePosition("body");
    body.y += 4;
    // Half a unit in from both edges keeps the point inside the box, so a test against the bounds
    // alone would wrongly accept it.
    const platform::Vector2 corner{hi.x - 0.5f, hi.y - 0.5f};
    EXPECT_TRUE(n->HitTest(body));
    EXPECT_FALSE(n->HitTest(corner));
    // Five units beyond the right edge at mid height, this point falls outside the box itself.
    EXPECT_FALSE(n->HitTest({hi.x + 5, (lo.y + hi.y) / 2}));
    // The screen agrees: the corner shows the background.
    platform::Camera::RenderAll();
    auto px = platform::Graphics::ReadScreenPixels();
    // The camera clears to a transparent background, so alpha 0 means nothing was drawn there.
    EXPECT_EQ(ScreenPixel(px, corner).a, 0);
    EXPECT_GT(ScreenPixel(px, body).a, 0);
    n->SetActive(false);
    // The same point was hit a moment ago; switching the node off is enough to refuse it.
    EXPECT_FALSE(n->HitTest(body));
}

TEST_F(DragonbonesNodeTest, BonePositionsAndTheAnchorFollowTheAnimation) {
    auto anchorDesc = std::make_shared<DragonbonesAnchorNode::Description>();
    anchorDesc->id = "hand anchor";
    anchorDesc->dragonbonesID = "hero";
    anchorDesc->bone = "hand";
    anchorDesc->scale = 2;
    // The anchor is built before its target on purpose, to show that the target is looked up when
    // asked for and not fixed at creation.
    SceneGraph::BuildTree(&assets, anchorDesc, object->root, object->variables);
    auto* anchor = dynamic_cast<DragonbonesAnchorNode::Node*>(object->root->FindChild("hand anchor"));
    ASSERT_NE(anchor, nullptr);
    // Built before the DragonBones node: nothing yet.
    EXPECT_EQ(anchor->FindDragonbonesNode(), nullptr);
    EXPECT_EQ(anchor->GetWorldPosition(), (platform::Vector2{0, 0}));
    EXPECT_EQ(anchor->GetLayer(), "");
    DragonbonesNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(anchor->FindDragonbonesNode(), n);
    EXPECT_EQ(anchor->GetLayer(), "front");
    EXPECT_FLOAT_EQ(anchor->GetWorldScale(), 1); // the anchor's own scale is not a layer's
    EXPECT_FLOAT_EQ(anchor->GetScaleY(), 2);
    // An unknown bone gives the origin, not an error.
    EXPECT_EQ(n->GetBonePosition("tail"), (platform::Vector2{0, 0}));
    // The hand in world space: armature (x, y down) through the display object.
    auto* hand = n->armature()->GetBone("hand");
    // The armature's y axis points down and the world's points up, hence the minus sign.
    platform::Vector3 want = n->displayObject()->GetTransform().TransformPoint({hand->globalX, -hand->globalY, 0});
    platform::Vector2 before = anchor->GetWorldPosition();
    EXPECT_NEAR(before.x, want.x, 1e-4f);
    EXPECT_NEAR(before.y, want.y, 1e-4f);
    static_cast<SceneGraph::Node*>(n)->Animate("wave", 0.4f);
    // No Update runs in between: posing through Animate is enough for the anchor to report the new
    // place.
    platform::Vector2 after = anchor->GetWorldPosition();
    EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 5);
    // An empty id finds nothing.
    DragonbonesAnchorNode::Node lost("lost", object->root, "", "hand");
    EXPECT_EQ(lost.FindDragonbonesNode(), nullptr);
    // The node lives on the stack but its constructor hung it under the root. Taking it out and
    // releasing the returned pointer stops the root from deleting it.
    object->root->RemoveChild(&lost).release();
}

TEST_F(DragonbonesNodeTest, SkinsKeepTheirMaterialsUntilReplacedAndReapplyingIsFree) {
    DragonbonesNode::Node* n = Build("hero");
    ASSERT_NE(n, nullptr);
    auto skin = SkinData("alt");
    auto* head = n->armature()->GetSlot("head");
    ASSERT_NE(head->display(), nullptr);
    EXPECT_EQ(head->display()->name, "head");
    n->ApplySkin(skin);
    ASSERT_EQ(n->skinMaterials().size(), 1u);
    // Holding a shared pointer keeps the material alive after the node drops it, so its texture
    // can still be checked below.
    auto first = n->skinMaterials()[0];
    EXPECT_NE(first->mainTexture(), nullptr);
    EXPECT_EQ(head->display()->name, "head_alt");
    // The same data again (a sequence shows its skin node every frame): nothing is made or parsed.
    for (int i = 0; i < 5; ++i)
        n->ApplySkin(skin);
    ASSERT_EQ(n->skinMaterials().size(), 1u);
    EXPECT_EQ(n->skinMaterials()[0], first);
    // Another skin lets the first one's materials go.
    n->ApplySkin(SkinData("alt"));
    EXPECT_NE(n->skinMaterials()[0], first);
    EXPECT_EQ(first->mainTexture(), nullptr);
    EXPECT_EQ(DragonbonesNode::Factory().GetDragonBonesData("_tmpSkinID"), nullptr);
    EXPECT_TRUE(DragonbonesNode::Factory().TextureAtlases("_tmpSkinID").empty());
    // Kept aside because Release empties both lists, and the materials must still be reachable to
    // see that they let go of their pages.
    auto own = n->materials()[0], second = n->skinMaterials()[0];
    n->Release();
    EXPECT_TRUE(n->materials().empty());
    EXPECT_TRUE(n->skinMaterials().empty());
    EXPECT_EQ(own->mainTexture(), nullptr);
    EXPECT_EQ(second->mainTexture(), nullptr);
}

} // namespace
} // namespace narravel::test
