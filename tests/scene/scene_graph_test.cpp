// Name ids, the factory registry and the two walks over description trees.
#include <gtest/gtest.h>

#include "scene/variants_node.h"
#include "scene_test_support.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;

// Ids count up from 0 in the order names are first created, and asking again returns the same id.
// With false the call is a pure lookup: an unknown name gives -1 and the table stays empty. The
// empty name gives -1 even when creation is asked for, so it never takes a slot. The table is
// static, so the test resets it before and after; a leftover name would shift the expected 0 and
// 1.
TEST(SceneNameIds, TableRules) {
    SceneGraph::ResetStaticsForTesting();
    EXPECT_EQ(SceneGraph::Node::GetNameId("", true), -1);
    EXPECT_EQ(SceneGraph::NameTableSize(), 0u);
    EXPECT_EQ(SceneGraph::Node::GetNameId("a", false), -1);
    EXPECT_EQ(SceneGraph::NameTableSize(), 0u);
    EXPECT_EQ(SceneGraph::Node::GetNameId("a", true), 0);
    EXPECT_EQ(SceneGraph::Node::GetNameId("b", true), 1);
    EXPECT_EQ(SceneGraph::Node::GetNameId("a", true), 0);
    EXPECT_EQ(SceneGraph::Node::GetNameId("a", false), 0);
    EXPECT_EQ(SceneGraph::NameTableSize(), 2u);
    SceneGraph::ResetStaticsForTesting();
}

TEST(SceneNameIds, DescriptionsBuiltInCodeGetAGuid) {
    SceneGraph::NodeDescription d;
    // An assert rather than an expect, because the next line indexes into the string.
    ASSERT_EQ(d.id.size(), 36u);
    EXPECT_EQ(d.id[8], '-');
    EXPECT_NE(d.id, SceneGraph::NodeDescription().id);
}

// The registry is looked up by description type and hands back the very pointer it was given. A
// second registration for the same type changes nothing, and unregistering takes effect only when
// the pointer passed is the one registered, so the call with second leaves first in place. Both
// factories are locals, so neither may still be registered when the test returns.
TEST(SceneFactories, FirstRegistrationWinsAndOnlyItCanUnregister) {
    SceneGraph::ResetStaticsForTesting();
    QuadKind first, second;
    QuadDescription d;
    SceneGraph::RegisterFactory<QuadDescription>(&first);
    SceneGraph::RegisterFactory<QuadDescription>(&second);
    EXPECT_EQ(SceneGraph::FindFactory(d), &first);
    SceneGraph::UnregisterFactory<QuadDescription>(&second);
    EXPECT_EQ(SceneGraph::FindFactory(d), &first);
    SceneGraph::UnregisterFactory<QuadDescription>(&first);
    EXPECT_EQ(SceneGraph::FindFactory(d), nullptr);
    SceneGraph::ResetStaticsForTesting();
}

TEST(SceneColor, ColorWithSaturation) {
    EXPECT_EQ(SceneGraph::ColorWithSaturation({0.2f, 0.4f, 0.6f, 0.5f}, 1), (platform::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    // At saturation 0 pure red becomes the weight of red in the grey, 0.299 in all three channels.
    // Alpha comes out as 1 although 0.5 went in, while saturation 1 above keeps the alpha.
    platform::Color grey = SceneGraph::ColorWithSaturation({1, 0, 0, 0.5f}, 0);
    EXPECT_FLOAT_EQ(grey.r, 0.299f);
    EXPECT_FLOAT_EQ(grey.g, 0.299f);
    EXPECT_FLOAT_EQ(grey.b, 0.299f);
    EXPECT_FLOAT_EQ(grey.a, 1);
}

// A description type nobody registered: the walks skip it and everything below it.
struct UnknownDescription : TransformNode::Description {};

using SceneWalks = SceneTest;

// Both walks must agree on what they skip. Preloading makes name ids for the nodes it reaches, and
// building creates their nodes; if only one of them skipped the unknown type, the collected ids
// would not match the built tree.
TEST_F(SceneWalks, UnregisteredTypesAreSkippedWithTheirSubtree) {
    auto unknown = Named<UnknownDescription>("unknown");
    unknown->children = {Quad("hidden quad", "front")};
    auto tree = Group("top", {unknown, Quad("seen quad", "front")});

    std::set<int> ids;
    SceneGraph::PreloadTree(nullptr, ids, tree, {});
    EXPECT_EQ(ids.size(), 2u); // top, seen quad
    // Looked up with false so that the check does not itself add the name it expects to be absent.
    EXPECT_EQ(SceneGraph::Node::GetNameId("unknown", false), -1);
    EXPECT_EQ(SceneGraph::Node::GetNameId("hidden quad", false), -1);
    EXPECT_EQ(quadKind.expands, 1);

    SceneObject* object = AddObject("o", tree);
    EXPECT_EQ(quadKind.creates, 1);
    auto* top = dynamic_cast<GroupNode*>(object->root->FindChild("top"));
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->Children().size(), 1u);
    EXPECT_NE(object->root->FindNode("seen quad"), nullptr);
    EXPECT_EQ(object->root->FindNode("hidden quad"), nullptr);
}

// Only the selected variant is built, so the group starts with one child. Switching to angry
// appends a second child and deactivates the first instead of destroying it, which is why calmNode
// stays valid through the rebuilds. Switching back finds the calm node at index 0 again, and the
// count of created quads stays at 2.
TEST_F(SceneWalks, RebuildWithFewerChildrenHidesAndLaterReusesThem) {
    auto variants = Named<VariantsNode::Description>("switch");
    variants->name = "mood";
    auto calm = Group("calm", {Quad("calm quad", "back")});
    auto angry = Group("angry", {Quad("angry quad", "back")});
    variants->values = {{"calm", calm}, {"angry", angry}};
    SceneObject* object = AddObject("o", Group("top", {variants}), {{"mood", "calm"}});

    auto* group = dynamic_cast<GroupNode*>(object->root->FindNode("switch"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 1u);
    auto* calmNode = dynamic_cast<GroupNode*>(group->Children()[0].get());
    EXPECT_TRUE(calmNode->IsActive());

    object->variables["mood"] = "angry";
    Rebuild(*object);
    ASSERT_EQ(group->Children().size(), 2u);
    EXPECT_FALSE(calmNode->IsActive());
    auto* angryNode = dynamic_cast<GroupNode*>(group->Children()[1].get());
    EXPECT_TRUE(angryNode->IsActive());
    EXPECT_EQ(quadKind.creates, 2);

    object->variables["mood"] = "calm";
    Rebuild(*object);
    ASSERT_EQ(group->Children().size(), 2u);
    EXPECT_EQ(group->Children()[0].get(), calmNode);
    EXPECT_TRUE(calmNode->IsActive());
    EXPECT_FALSE(angryNode->IsActive());
    EXPECT_EQ(quadKind.creates, 2); // nothing new was built

    // Fewer children: a variable value without a variant hides both and builds nothing.
    object->variables["mood"] = "Calm";
    // Keys match by exact case, so "Calm" selects nothing although "calm" exists.
    Rebuild(*object);
    EXPECT_FALSE(calmNode->IsActive());
    EXPECT_FALSE(angryNode->IsActive());
    EXPECT_EQ(group->Children().size(), 2u);
}

// The object is still added and keeps its description with the id "gone", but its root has no
// children. Building with null for the first two arguments likewise leaves the root empty.
TEST_F(SceneWalks, AMissingDescriptionBuildsAnEmptyTree) {
    SceneObject* object = AddObject("o", std::make_shared<SceneGraph::MissingDescription>("gone"));
    EXPECT_TRUE(object->root->Children().empty());
    EXPECT_EQ(object->description->id, "gone");
    SceneGraph::BuildTree(nullptr, nullptr, object->root, {});
    EXPECT_TRUE(object->root->Children().empty());
}

// The failing quad comes first among the children, so finding the good one shows that the walk
// goes on to later siblings after the exception.
TEST_F(SceneWalks, AThrowingFactoryLosesOnlyItsOwnDescription) {
    auto bad = Quad("bad", "front");
    bad->throwOnCreate = true;
    SceneObject* object = AddObject("o", Group("top", {bad, Quad("good", "front")}));
    EXPECT_EQ(object->root->FindNode("bad"), nullptr);
    EXPECT_NE(object->root->FindNode("good"), nullptr);
}

TEST_F(SceneWalks, PreloadVisitsOnlySelectedVariantsAndCallsThePreloadOfEachKind) {
    auto variants = Named<VariantsNode::Description>("v");
    variants->name = "which";
    variants->values = {{"a", Quad("qa", "front")}, {"b", Quad("qb", "front")}};
    // Accepts requests and drops them, so the test can count preload calls through quadKind
    // without loading anything.
    struct NullSink : AssetRequestSink {
        void RequestLoader(const AssetKey&, std::type_index, const LoaderFactory&) override {}
        void RetainRecentOfKind(std::type_index, int) override {}
    } sink;
    std::set<int> ids;
    // With which set to "b" the walk enters only that variant: one preload call, an id for qb and
    // none for qa.
    SceneGraph::PreloadTree(&sink, ids, variants, {{"which", "b"}});
    EXPECT_EQ(quadKind.preloads, 1);
    EXPECT_EQ(SceneGraph::Node::GetNameId("qa", false), -1);
    EXPECT_TRUE(ids.count(SceneGraph::Node::GetNameId("qb", false)));
}

TEST_F(SceneWalks, CyclicOrDeepTreesAreCutOffWithAnError) {
    auto a = Group("a", {});
    a->children.push_back(a); // a cycle, as hostile scene data could give
    // Must exist before the walks below, since it counts the errors they log.
    LogCapture log;
    std::set<int> ids;
    SceneGraph::PreloadTree(nullptr, ids, a, {});
    SceneObject* object = AddObject("o", a);
    // Preloading and building both run into the cycle, and together they must log at least two
    // errors. The build still keeps the part above the cut, so the first "a" is found under the
    // root.
    EXPECT_GE(log.Count(platform::LogLevel::Error), 2u);
    EXPECT_NE(object->root->FindChild("a"), nullptr);
    a->children.clear(); // break the cycle for the shared pointers
}

} // namespace
} // namespace narravel::test
