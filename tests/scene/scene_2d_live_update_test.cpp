// Live description updates: what changes in place, what rebuilds (only the changed object, after its
// assets loaded, with the engine paused meanwhile), and that the caller is told exactly once.
#include <gtest/gtest.h>

#include "scene/anchor_node.h"
#include "scene/variants_node.h"
#include "scene_2d_fixture.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using player::scene2dnodes::AnchorNode;
using player::scene2dnodes::TransformNode;
using player::scene2dnodes::VariantsNode;
using NodeList = SceneGraph::NodeList;

// The name is the object variable that selects, and the keys of values are what it is compared
// with: with name "mood", the variable mood = "happy" picks the child stored under "happy".
std::shared_ptr<VariantsNode::Description>
Variants(const std::string& id, const std::string& name,
         std::vector<std::pair<std::string, SceneGraph::NodeDescriptionPtr>> values) {
    auto d = Desc<VariantsNode::Description>(id);
    d->name = name;
    for (auto& [k, v] : values)
        d->values[k] = v;
    return d;
}

// Fresh copies every call, so that "the same data" never shares records with the live table.
NodeList SceneData(float groupX = 100, platform::Color second = {0, 0, 1, 1}, bool extraChild = false,
                   const std::string& variantName = "mood") {
    NodeList children{Tint("quad", "back", {1, 0, 0, 1}, 40)};
    if (extraChild) {
        auto extra = Tint("extra", "front", {0, 1, 0, 1}, 20);
        // This is the one description here that needs an asset, so asking for the extra child is
        // what makes an update wait for the loader.
        extra->asset = "extra.png";
        children.push_back(extra);
    }
    auto anchor = Desc<AnchorNode::Description>("hand");
    anchor->layer = "back";
    anchor->x = 5;
    children.push_back(anchor);
    return {
        Grp("first", children, groupX, 0),
        Grp("second", {Variants("face", variantName, {{"happy", Tint("smile", "back", second, 40)}})}),
    };
}

// Starts from two live objects: "a" shows a group with a quad and an anchor, "b" shows a variants
// node whose child depends on the variable "mood". Tests compare node pointers and
// tintKind.creates before and after an update to tell a change in place from a rebuild.
class Scene2DLiveUpdate : public Scene2DTest {
protected:
    void SetUp() override {
        Scene2DTest::SetUp();
        // The engine comes after the base SetUp, which resets the engine's statics, and TearDown
        // releases it before they are reset again.
        engine = std::make_unique<player::Engine>();
        player::Engine::SetPaused(false);
        Scene2D::SetDescriptions(SceneData());
        auto vars = At<s2d::SetObjectVars>(0);
        vars->objectID = "b";
        vars->variables["mood"] = "happy";
        Play({AddCmd("a", "first"), MoveCmd("a", 0, 256), AddCmd("b", "second"), MoveCmd("b", 300, 256), vars});
        // One quad for "a" and the smile for "b"; the anchor is not a TintQuad and is not counted.
        // Were "mood" unset, no variant would be selected and the count would be 1.
        ASSERT_EQ(tintKind.creates, 2);
    }
    void TearDown() override {
        engine.reset();
        Scene2DTest::TearDown();
    }

    // Sets the descriptions and counts the completion calls.
    void Update(std::optional<NodeList> data) {
        // Starting from zero makes done count the calls of this update alone, also when a test
        // updates twice.
        done = 0;
        Scene2D::SetDescriptions(std::move(data), [this] { ++done; });
    }
    SceneGraph::Node* Node(const std::string& object, const std::string& name) {
        return Object(object)->root->FindNode(name);
    }

    std::unique_ptr<player::Engine> engine;
    int done = 0;
};

// The nodes stay, yet each object must switch to the description record of the new table; the last
// two checks compare pointers, so equal data in the old record would not pass.
TEST_F(Scene2DLiveUpdate, IdenticalDataIsTakenInPlaceWithoutPausing) {
    SceneGraph::Node* smile = Node("b", "smile");
    Update(SceneData());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(player::Engine::IsPaused());
    EXPECT_EQ(tintKind.creates, 2);
    EXPECT_EQ(Node("b", "smile"), smile);
    EXPECT_EQ(Object("a")->description, scene->GetDescription("first"));
    EXPECT_EQ(Object("b")->description, scene->GetDescription("second"));
}

TEST_F(Scene2DLiveUpdate, MovedGroupIsMovedInPlace) {
    // Object "a" is at x = 0 and its group at 100, so the 40 pixel quad covers 80 to 120. After
    // the move to 120 it covers 100 to 140, which leaves 90 black and makes 135 red.
    EXPECT_TRUE(Near(AtScene(Render(), 90, 256), {255, 0, 0, 255}));
    Update(SceneData(120));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tintKind.creates, 2); // nothing rebuilt
    auto* group = dynamic_cast<TransformNode::Node*>(Node("a", "first"));
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->GetPositionX(), 120);
    auto px = Render();
    EXPECT_TRUE(Near(AtScene(px, 90, 256), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(AtScene(px, 135, 256), {255, 0, 0, 255}));
}

// Only the colour of the smile differs, and a leaf cannot take that in place. The count goes from
// 2 to 3 and the quad of "a" keeps its address, so "a" was not touched.
TEST_F(Scene2DLiveUpdate, ChangedLeafRebuildsOnlyItsObject) {
    SceneGraph::Node* quad = Node("a", "quad");
    Update(SceneData(100, {1, 1, 0, 1}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tintKind.creates, 3); // the new smile only
    EXPECT_EQ(Node("a", "quad"), quad);
    EXPECT_TRUE(Object("b")->active());
    // The rebuilt tree follows the object's variables and draws the new colour.
    EXPECT_TRUE(Near(AtScene(Render(), 300, 256), {255, 255, 0, 255}));
}

TEST_F(Scene2DLiveUpdate, GainedChildRebuildsAfterItsAssetsLoadWithTheEnginePaused) {
    // Holding the loader back makes the time between request and completion visible: the engine is
    // paused, the caller is not yet told and the old tree still stands. CompleteAll then lets the
    // rebuild finish.
    FakeLoaderLog::Get().completeAtOnce = false;
    Update(SceneData(100, {0, 0, 1, 1}, true));
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(player::Engine::IsPaused());
    EXPECT_EQ(Node("a", "extra"), nullptr);
    ASSERT_EQ(FakeLoaderLog::Get().pending.size(), 1u);
    FakeLoaderLog::Get().CompleteAll();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(player::Engine::IsPaused());
    EXPECT_NE(Node("a", "extra"), nullptr);
    EXPECT_EQ(FakeLoaderLog::Get().loaded, (std::vector<std::string>{"extra.png"}));
}

// The variants node now looks at "humour", while the object still has just "mood" set. The old
// smile has to go, although no new leaf is created.
TEST_F(Scene2DLiveUpdate, ChangedSelectingVariableRebuilds) {
    Update(SceneData(100, {0, 0, 1, 1}, false, "humour"));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tintKind.creates, 2); // rebuilt, but "humour" is unset: nothing selected
    EXPECT_EQ(Node("b", "smile"), nullptr);
}

// PartialUpdate answers whether new data can be taken over without a rebuild. Anchors and groups
// may move, and the answer holds for a whole tree: one child that cannot follow, or a different
// set of children or keys, makes it false.
TEST_F(Scene2DLiveUpdate, PartialUpdateCases) {
    auto anchorA = Desc<AnchorNode::Description>("n");
    anchorA->layer = "back";
    auto anchorB = Desc<AnchorNode::Description>("n");
    anchorB->layer = "back";
    anchorB->x = 7;
    auto anchorOtherLayer = Desc<AnchorNode::Description>("n");
    anchorOtherLayer->layer = "front";
    auto other = Desc<AnchorNode::Description>("other");
    other->layer = "back";
    struct Case {
        const char* name;
        SceneGraph::NodeDescriptionPtr from, to;
        bool inPlace;
    };
    const Case cases[] = {
        {"new missing", anchorA, nullptr, false},
        {"old missing", nullptr, anchorA, false},
        {"ids differ", anchorA, other, false},
        {"anchor moved", anchorA, anchorB, true},
        {"anchor changed layer", anchorA, anchorOtherLayer, false},
        {"group moved", Grp("g", {anchorA}, 1), Grp("g", {anchorB}, 2), true},
        {"group gained a child", Grp("g", {anchorA}), Grp("g", {anchorA, anchorB}), false},
        {"kinds differ", Grp("n", {}), anchorA, false},
        {"same leaf data", Tint("t", "back", {1, 0, 0, 1}), Tint("t", "back", {1, 0, 0, 1}), true},
        {"leaf colour", Tint("t", "back", {1, 0, 0, 1}), Tint("t", "back", {0, 1, 0, 1}), false},
        {"variants key set", Variants("v", "m", {{"a", anchorA}}), Variants("v", "m", {{"b", anchorA}}), false},
        {"variants value moved", Variants("v", "m", {{"a", anchorA}}), Variants("v", "m", {{"a", anchorB}}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scene2D::PartialUpdate(nullptr, c.from, c.to), c.inPlace) << c.name;
}

// With objects present an update leaves the table's size as it was. Once the empty list has
// dropped them, the next update empties it.
TEST_F(Scene2DLiveUpdate, NameTableIsKeptWhileObjectsExist) {
    size_t names = SceneGraph::NameTableSize();
    ASSERT_GT(names, 0u);
    Update(SceneData());
    EXPECT_EQ(SceneGraph::NameTableSize(), names);
    scene->ApplyAll(*timeline, {}, *batch); // no objects any more
    Update(SceneData());
    EXPECT_EQ(SceneGraph::NameTableSize(), 0u);
    EXPECT_EQ(done, 1);
}

// An absent list is not an empty one: the objects keep their description records and nodes, and
// the caller is still told.
TEST_F(Scene2DLiveUpdate, NullDataLeavesObjectsAsTheyAre) {
    auto description = Object("a")->description;
    Update(std::nullopt);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Object("a")->description, description);
    EXPECT_EQ(tintKind.creates, 2);
}

// The changed colour calls for a rebuild, but there is no batch to load through. The update must
// then log an error, report completion and leave the engine running; otherwise a caller could wait
// for ever or the story stay paused.
TEST_F(Scene2DLiveUpdate, WithoutABatchTheUpdateEndsAndStillResumes) {
    LogCapture log;
    scene->UseAssets(nullptr);
    Update(SceneData(100, {1, 1, 0, 1}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(player::Engine::IsPaused());
    EXPECT_EQ(tintKind.creates, 2); // nothing rebuilt
    EXPECT_TRUE(log.ContainsError("Unable to update scene descriptions"));
}

} // namespace
} // namespace narravel::test
