// Transform groups, object roots, scene layers, the camera rig and anchors.
#include <gtest/gtest.h>

#include "scene/anchor_node.h"
#include "scene_test_support.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using platform::Vector3;

// Checks where groups, object roots, layers, the camera rig and anchors put things. A group has
// one transform per layer in use, and these chain upwards through the object's root and the rig to
// the layer's root, which maps scene pixels to world units. The tests therefore set values on
// nodes and read them back from TryGetLayerTransform, either locally or in the world. The
// fixture's camera, rig and layers are shared by all steps of a test, so later steps see what
// earlier ones set. ExpectNear allows 1e-4 per axis for float rounding.
void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

using TransformNodes = SceneTest;

struct ScaleCase {
    const char* name;
    float scale;
    bool flip;
    float setScaleAfter; // < 0: none
    Vector3 want;
};

// One scale value drives both x and y, while z stays 1. The flip only negates x, so scale 2
// mirrored is (-2, 2, 1).
TEST_F(TransformNodes, ScaleAndFlipTable) {
    const ScaleCase cases[] = {
        {"scale_2", 2, false, -1, {2, 2, 1}},
        {"flipped", 2, true, -1, {-2, 2, 1}},
        {"flipped_then_half", 2, true, 0.5f, {-0.5f, 0.5f, 1}},
        {"default", 1, false, -1, {1, 1, 1}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = AddObject(
            c.name, Group(std::string("g_") + c.name, {Quad(std::string("q_") + c.name, "front")}, 0, 0, c.scale));
        auto* g = dynamic_cast<GroupNode*>(o->root->FindChild(std::string("g_") + c.name));
        ASSERT_NE(g, nullptr);
        g->SetFlipX(c.flip);
        // Scaling after the flip must keep the mirroring: 0.5 gives x = -0.5, not 0.5.
        if (c.setScaleAfter >= 0) g->SetScaleY(c.setScaleAfter);
        ASSERT_NE(g->TryGetLayerTransform("front"), nullptr);
        ExpectNear(g->TryGetLayerTransform("front")->LocalScale(), c.want);
    }
}

TEST_F(TransformNodes, GroupsChainTheirLayerObjectsUnderTheRig) {
    SceneObject* o = AddObject("o", Group("outer", {Group("inner", {Quad("q", "back")}, 5, 6)}, 100, 200, 2));
    auto* inner = dynamic_cast<GroupNode*>(o->root->FindNode("inner"));
    auto* outer = dynamic_cast<GroupNode*>(o->root->FindNode("outer"));
    ASSERT_TRUE(inner && outer);
    platform::Transform* t = inner->TryGetLayerTransform("back");
    ASSERT_NE(t, nullptr);
    // The parent of a layer object is the next group's object for the same layer, so "back" and
    // "front" form separate chains through the same nodes.
    EXPECT_EQ(t->Parent(), outer->TryGetLayerTransform("back"));
    EXPECT_EQ(outer->TryGetLayerTransform("back")->Parent(), o->root->TryGetLayerTransform("back"));
    EXPECT_EQ(o->root->TryGetLayerTransform("back")->Parent(), rig->TryGetLayerTransform("back"));
    EXPECT_EQ(rig->TryGetLayerTransform("back")->GetEntity().Name(), "camera");
    EXPECT_EQ(rig->TryGetLayerTransform("back")->Parent(), layers[0]->root());
    ExpectNear(t->LocalPosition(), {5, 6, 0});
    // Scene pixel (110, 212) of the group lands where the layer maps it: s = 2 * 2.56 / 512 = 0.01.
    Vector3 worldPoint = t->Position();
    // The outer scale applies to the inner offset: x is 100 + 2 * 5 = 110 pixels, which is 1.1 -
    // 2.56 = -1.46 in the world.
    EXPECT_NEAR(worldPoint.x, (100 + 2 * 5) * 0.01f - 2.56f, 1e-4f);
    EXPECT_NEAR(worldPoint.y, (200 + 2 * 6) * 0.01f - 2.56f, 1e-4f);
    // The front layer was never asked for.
    EXPECT_EQ(inner->TryGetLayerTransform("front"), nullptr);
}

TEST_F(TransformNodes, FindNodeGetOrAddAndRoot) {
    SceneObject* o = AddObject("o", Group("top", {Group("mid", {Quad("leaf", "front")})}));
    auto* top = dynamic_cast<GroupNode*>(o->root->FindChild("top"));
    auto* mid = dynamic_cast<GroupNode*>(top->FindChild("mid"));
    // The search includes the node it starts from.
    EXPECT_EQ(top->FindNode("top"), top);
    // Looking up an unknown name must not add it to the shared name table, or every failed search
    // would make the table grow.
    size_t names = SceneGraph::NameTableSize();
    EXPECT_EQ(top->FindNode("never used"), nullptr);
    EXPECT_EQ(SceneGraph::NameTableSize(), names);
    // Root climbs the nodes, not the transforms: it stops at the object's root although that
    // root's layer objects hang below the rig.
    EXPECT_EQ(mid->Root(), o->root);
    EXPECT_EQ(o->root->Root(), o->root);
    EXPECT_EQ(rig->Root(), rig.get());
    // An unknown or empty layer name gives null and must leave no stray entity behind, hence the
    // count before and after.
    size_t entities = world.EntityCount();
    EXPECT_EQ(mid->GetOrAdd("no such layer"), nullptr);
    EXPECT_EQ(mid->GetOrAdd(""), nullptr);
    EXPECT_EQ(world.EntityCount(), entities);
    EXPECT_EQ(top->TryGetLayerTransform("no such layer"), nullptr);
}

TEST_F(TransformNodes, InactiveGroupsPassOnEverythingButUpdate) {
    SceneObject* o = AddObject("o", Group("top", {Quad("leaf", "front")}));
    auto* top = dynamic_cast<GroupNode*>(o->root->FindChild("top"));
    auto* leaf = dynamic_cast<QuadLeaf*>(top->FindChild("leaf"));
    top->Update(0.5f);
    EXPECT_FLOAT_EQ(leaf->updated, 0.5f);
    top->SetActive(false);
    top->Update(0.5f);
    EXPECT_FLOAT_EQ(leaf->updated, 0.5f);
    EXPECT_FALSE(leaf->entity()->ActiveInHierarchy()); // hangs below the hidden layer object
    // The leaf's own flag stays set; it is hidden only through its parent, so showing the group
    // again needs no change to the leaf.
    EXPECT_TRUE(leaf->entity()->ActiveSelf());
    platform::Bounds box;
    EXPECT_FALSE(top->GetBounds(box));
    top->SetActive(true);
    EXPECT_TRUE(top->GetBounds(box));
    EXPECT_NEAR(box.size().x, 0.1f, 1e-4f); // 10 scene pixels
}

TEST_F(TransformNodes, GetLayersInOrderOfFirstAppearance) {
    SceneObject* o = AddObject("o", Group("top", {Quad("a", "front"), Quad("b", "back"), Quad("c", "front")}));
    auto layersOf = o->root->GetLayers();
    ASSERT_TRUE(layersOf);
    // "front" is listed once although two quads use it, and it comes first because the first child
    // does.
    EXPECT_EQ(*layersOf, (std::vector<std::string>{"front", "back"}));
    SceneObject* empty = AddObject("e", Group("lonely", {}));
    // A tree without any drawn node gives no value at all, not an empty list.
    EXPECT_FALSE(empty->root->GetLayers().has_value());
    GroupNode bare("bare", nullptr);
    EXPECT_FALSE(bare.GetLayers().has_value());
}

TEST_F(TransformNodes, ReleaseTwiceAndPrune) {
    SceneObject* o = AddObject(
        "o", Group("top", {Quad("keep", "front"), Quad("drop", "front"), Group("sub", {Quad("deep", "back")})}));
    auto* top = dynamic_cast<GroupNode*>(o->root->FindChild("top"));
    // Prune keeps a node only if its own id is in the set. "sub" is listed and stays, but "deep"
    // below it is not and goes.
    std::set<int> keep{SceneGraph::Node::GetNameId("top", false), SceneGraph::Node::GetNameId("keep", false),
                       SceneGraph::Node::GetNameId("sub", false)};
    // Fetched before pruning, as the node can no longer be found by name afterwards.
    auto* dropEntity = dynamic_cast<QuadLeaf*>(top->FindChild("drop"))->entity();
    o->root->Prune(keep);
    ASSERT_EQ(top->Children().size(), 2u);
    EXPECT_NE(top->FindChild("keep"), nullptr);
    EXPECT_EQ(top->FindChild("drop"), nullptr);
    EXPECT_EQ(o->root->FindNode("deep"), nullptr);
    EXPECT_FALSE(dropEntity->ActiveSelf());
    // Lookups by name still find each remaining child after one before it went.
    EXPECT_EQ(top->FindChild("sub"), top->Children()[1].get());
    // RemoveChild hands the node over without releasing it, so the caller has to call Release.
    // "sub" then moves from index 1 to 0, and the lookup by name has to follow.
    auto taken = top->RemoveChild(top->FindChild("keep"));
    ASSERT_NE(taken, nullptr);
    taken->Release();
    EXPECT_EQ(top->FindChild("keep"), nullptr);
    EXPECT_EQ(top->FindChild("sub"), top->Children()[0].get());

    // Kept in a local because the group forgets its layer objects on Release. The entity is only
    // marked for destruction then and can still be read until FlushDestroyed.
    platform::Transform* layerObject = top->TryGetLayerTransform("front");
    ASSERT_NE(layerObject, nullptr);
    top->Release();
    EXPECT_FALSE(layerObject->GetEntity().ActiveSelf());
    EXPECT_TRUE(layerObject->GetEntity().IsDestroying());
    EXPECT_TRUE(top->Children().empty());
    EXPECT_EQ(top->TryGetLayerTransform("front"), nullptr);
    // Releasing again must do nothing, for a group as for the whole object below, whose child is
    // already released and whose entities are flushed.
    top->Release();
    world.FlushDestroyed();
    o->Release();
    o->Release();
}

TEST_F(TransformNodes, ObjectRootOffsetAndMultiplier) {
    SceneObject* o = AddObject("o", Quad("q", "front"));
    platform::Transform* t = o->root->TryGetLayerTransform("front");
    ASSERT_NE(t, nullptr);
    o->root->SetPosition({200, 300});
    // The offset adds to the position without replacing it: 200 + 100 = 300 and 300 - 50 = 250.
    o->root->SetOffset(100, -50);
    ExpectNear(t->LocalPosition(), {300, 250, 0});
    o->root->SetScaleY(2);
    o->root->SetFlipX(true);
    // The multiplier works per axis on top of scale and flip: x = -(2 * 0.5) = -1, y = 2 * 2 = 4.
    o->root->SetScaleMultiplier({0.5f, 2});
    ExpectNear(t->LocalScale(), {-1, 4, 1});
    o->root->ResetTransform();
    EXPECT_EQ(o->root->GetOffset(), (Vector3{0, 0, 0}));
    EXPECT_EQ(o->root->GetScaleMultiplier(), (platform::Vector2{1, 1}));
    // Setting a position after the reset shows that no offset is still added to it.
    o->root->SetPosition({0, 0});
    ExpectNear(t->LocalPosition(), {0, 0, 0});
}

struct RefreshCase {
    const char* name;
    int width, height;
    float ortho;
    float scale;
    Vector3 position;
};

// The scale is 2 * ortho / scene height, and the root moves to the camera's lower left corner: y =
// -ortho, x = -ortho * width / height. For 1080x1920 at 9.6 that is 19.2 / 1920 = 0.01 and x =
// -5.4. The z of 2 is the layer's depth, which Refresh leaves in place.
TEST_F(TransformNodes, LayerRefreshTable) {
    const RefreshCase cases[] = {
        {"portrait_1080x1920", 1080, 1920, 9.6f, 0.01f, {-5.4f, -9.6f, 2}},
        {"square_512", 512, 512, 2.56f, 0.01f, {-2.56f, -2.56f, 2}},
        {"landscape_1920x1080_ortho_5", 1920, 1080, 5, 10.0f / 1080, {-5 * 1920.0f / 1080, -5, 2}},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneGraph::sceneWidth = c.width;
        SceneGraph::sceneHeight = c.height;
        camera->orthographicSize = c.ortho;
        // Changes to the scene size or the camera reach the layer only through Refresh.
        layers[0]->Refresh();
        ExpectNear(layers[0]->root()->LocalScale(), {c.scale, c.scale, 1});
        ExpectNear(layers[0]->root()->LocalPosition(), c.position);
    }
    // Scene pixel (1080, 1920) lands on world (5.4, 9.6).
    SceneGraph::sceneWidth = 1080;
    SceneGraph::sceneHeight = 1920;
    camera->orthographicSize = 9.6f;
    // Takes the depth of 2 out, so the point below lands on z = 0.
    layers[0]->SetDepth(0);
    layers[0]->Refresh();
    ExpectNear(layers[0]->root()->TransformPoint({1080, 1920, 0}), {5.4f, 9.6f, 0});
    // At scene height 0 a new layer is neither scaled nor moved.
    SceneGraph::sceneHeight = 0;
    // The scale divides by the scene height, so at 0 the layer keeps scale 1 until a Refresh with
    // a real height.
    SceneLayer early("early", camera, &sceneRoot->GetTransform());
    ExpectNear(early.root()->LocalScale(), {1, 1, 1});
    EXPECT_EQ(early.root()->GetEntity().Name(), "layer<early>");
    SceneGraph::sceneHeight = 1920;
    early.Refresh();
    ExpectNear(early.root()->LocalScale(), {0.01f, 0.01f, 1});
    // This layer is not in the fixture's list, so the test releases it itself.
    early.Release();
}

struct RigCase {
    const char* name;
    float influence; // of layer "back"; "front" keeps 1
    Vector3 backPosition, backScale;
};

// The position is multiplied by the influence as it is, but the scale blends from 1 to the rig's 2
// with the influence held between 0 and 1. So 3 gives x = 300 but scale 2, not 4, and -1 gives x =
// -100 but scale 1, not 0.
TEST_F(TransformNodes, RigInfluenceTable) {
    const RigCase cases[] = {
        {"half", 0.5f, {50, 20, 0}, {1.5f, 1.5f, 1}},
        {"none", 0, {0, 0, 0}, {1, 1, 1}},
        {"opposite", -1, {-100, -40, 0}, {1, 1, 1}},
        {"triple", 3, {300, 120, 0}, {2, 2, 1}},
    };
    for (const RigCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh rig, or the influence and layer objects of the case before would
        // remain.
        rig->Release();
        rig = std::make_unique<ParallaxCameraRig>(&layers);
        // "back" gets its layer object without a GetOrAdd call, unlike "front" below.
        rig->SetInfluence("back", c.influence);
        // An influence for an unknown layer is dropped: reading it gives the default 1, and no
        // layer object appears.
        rig->SetInfluence("missing", 0.5f);
        EXPECT_FLOAT_EQ(rig->GetInfluence("missing"), 1);
        EXPECT_EQ(rig->TryGetLayerTransform("missing"), nullptr);
        rig->GetOrAdd("front");
        rig->SetPosition({100, 40});
        rig->SetScaleY(2);
        ExpectNear(rig->TryGetLayerTransform("back")->LocalPosition(), c.backPosition);
        ExpectNear(rig->TryGetLayerTransform("back")->LocalScale(), c.backScale);
        ExpectNear(rig->TryGetLayerTransform("front")->LocalPosition(), {100, 40, 0});
        ExpectNear(rig->TryGetLayerTransform("front")->LocalScale(), {2, 2, 1});
    }
}

TEST_F(TransformNodes, ShakeMovesOnlyListedLayersByTheirInfluence) {
    rig->SetInfluence("back", 0.5f);
    rig->GetOrAdd("front");
    rig->SetPosition({10, 0});
    // The shake is weighted like the position: x = 10 * 0.5 + 4 * 0.5 = 7 and y = 2 * 0.5 = 1.
    // Unknown names in the list are skipped.
    rig->ShakeLayers({"back", "nowhere"}, {4, 2});
    ExpectNear(rig->TryGetLayerTransform("back")->LocalPosition(), {7, 1, 0});
    ExpectNear(rig->TryGetLayerTransform("front")->LocalPosition(), {10, 0, 0});
    // Each call replaces the shake before it. With no layer listed, "back" returns to its plain 10
    // * 0.5 = 5.
    rig->ShakeLayers({}, {4, 2});
    ExpectNear(rig->TryGetLayerTransform("back")->LocalPosition(), {5, 0, 0});
}

TEST_F(TransformNodes, Anchors) {
    auto anchor = Named<AnchorNode::Description>("hand");
    anchor->layer = "front";
    anchor->x = 10;
    anchor->y = 20;
    auto noLayer = Named<AnchorNode::Description>("nowhere");
    auto mirrored = Group("mirror", {anchor}, 100, 0, 2);
    SceneObject* o = AddObject("o", Group("top", {mirrored, noLayer}));
    auto* mirror = dynamic_cast<GroupNode*>(o->root->FindNode("mirror"));
    // Mirroring turns the anchor's x around the group's origin: 100 - 2 * 10 = 80 pixels, which is
    // 0.8 - 2.56 = -1.76 in the world.
    mirror->SetFlipX(true);
    auto* hand = dynamic_cast<AnchorNode::Node*>(o->root->FindNode("hand"));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetLayer(), "front");
    EXPECT_NEAR(hand->GetWorldScale(), 0.02f, 1e-5f); // 2 x the layer's 0.01, positive although mirrored
    platform::Vector2 p = hand->GetWorldPosition();
    EXPECT_NEAR(p.x, (100 - 2 * 10) * 0.01f - 2.56f, 1e-4f);
    EXPECT_NEAR(p.y, (2 * 20) * 0.01f - 2.56f, 1e-4f);
    o->root->SetPosition({50, 0});
    // The anchor works out its position when asked, so moving the root by 50 pixels shows at once
    // as 50 * 0.01 = 0.5.
    EXPECT_NEAR(hand->GetWorldPosition().x, p.x + 0.5f, 1e-4f);
    // Empty layer: Create gives null, the half-built node stays and reads the defaults.
    auto* half = dynamic_cast<AnchorNode::Node*>(o->root->FindNode("nowhere"));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetWorldPosition(), (platform::Vector2{0, 0}));
    EXPECT_FLOAT_EQ(half->GetWorldScale(), 1);
}

} // namespace
} // namespace narravel::test
