// Sequence timing and variant selection.
#include <gtest/gtest.h>

#include "scene/sequence_node.h"
#include "scene/variants_node.h"
#include "scene_test_support.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;

using Sequences = SceneTest;

struct SequenceCase {
    // Serves as the trace label and as the id of the scene object.
    const char* name;
    std::vector<float> delays;
    bool loop;
    // Time steps, passed to Update one after the other.
    std::vector<float> steps;
    float wantTime;
    int wantShown; // index of the frame shown, -1 for none
};

TEST_F(Sequences, TimingTable) {
    // A looping time wraps at the total: 0.5 + 0.6 + 0.6 = 1.7, less 1.5, leaves 0.2 and the first
    // frame. A one-shot time runs on to 2.0 and shows nothing, and a time of exactly the total is
    // already past the end. A frame without delay is passed over, so at time 0 the second one
    // shows. With a total of 0.0005 or 0 the time stays at 0.
    const SequenceCase cases[] = {
        {"loop_wraps", {0.5f, 1.0f}, true, {0.5f, 0.6f, 0.6f}, 0.2f, 0},
        {"loop_second_frame", {0.5f, 1.0f}, true, {0.7f}, 0.7f, 1},
        {"one_shot_past_end", {0.5f, 1.0f}, false, {1.0f, 1.0f}, 2.0f, -1},
        {"one_shot_last_frame", {0.5f, 1.0f}, false, {1.2f}, 1.2f, 1},
        {"time_on_the_total_shows_nothing", {0.25f, 0.25f}, false, {0.5f}, 0.5f, -1},
        {"tiny_total_stays_at_zero", {0.0f, 0.0005f}, true, {0.3f}, 0, 1},
        {"zero_delay_never_shown", {0.0f, 0.4f}, true, {0.0f}, 0, 1},
        {"all_zero_shows_nothing", {0.0f, 0.0f}, true, {0.2f}, 0, -1},
    };
    int n = 0;
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The number keeps the ids of the cases apart, as objects of earlier cases live until
        // TearDown.
        auto seq = Named<SequenceNode::Description>(std::string("seq") + std::to_string(n));
        seq->loop = c.loop;
        for (size_t i = 0; i < c.delays.size(); ++i)
            seq->AddFrame(Quad("f" + std::to_string(n) + "_" + std::to_string(i), "front"), c.delays[i]);
        SceneObject* o = AddObject(c.name, seq);
        auto* node = dynamic_cast<SequenceNode::Node*>(o->root->FindChild(seq->id));
        ASSERT_NE(node, nullptr);
        for (float dt : c.steps)
            o->Update(dt);
        EXPECT_NEAR(node->time(), c.wantTime, 1e-5f);
        // Each frame has its own description here, so child i belongs to frame i.
        for (size_t i = 0; i < node->Children().size(); ++i) {
            auto* leaf = dynamic_cast<QuadLeaf*>(node->Children()[i].get());
            // Compared as int, so that -1 matches no index and every frame must be hidden.
            EXPECT_EQ(leaf->entity()->ActiveSelf(), int(i) == c.wantShown) << "frame " << i;
        }
        ++n;
    }
}

TEST_F(Sequences, SharedFramesShowOneChildAndChildrenAreNotUpdated) {
    auto frame = Quad("shared", "front");
    auto other = Quad("other", "front");
    auto seq = Named<SequenceNode::Description>("seq");
    seq->AddFrame(frame, 0.5f);
    seq->AddFrame(other, 0.5f);
    seq->AddFrame(frame, 0.5f);
    SceneObject* o = AddObject("o", seq);
    auto* node = dynamic_cast<SequenceNode::Node*>(o->root->FindChild("seq"));
    // Three frames but two children: the first and the third share one description and so one
    // node.
    ASSERT_EQ(node->Children().size(), 2u);
    auto* shared = dynamic_cast<QuadLeaf*>(node->FindChild("shared"));
    // 1.2 s lies in the third frame, which runs from 1.0 to 1.5 and shows the shared child again.
    o->Update(1.2f);
    EXPECT_TRUE(shared->entity()->ActiveSelf());
    // A shown frame is still not updated: the sequence does not pass its time on to its children.
    EXPECT_FLOAT_EQ(shared->updated, 0);
}

TEST_F(Sequences, HideShowRestartsOnlyOneShotSequences) {
    auto looping = Named<SequenceNode::Description>("looping");
    looping->AddFrame(Quad("la", "front"), 1);
    auto once = Named<SequenceNode::Description>("once");
    // Sequences loop unless told otherwise, so the other one needs no setting.
    once->loop = false;
    once->AddFrame(Quad("oa", "front"), 1);
    SceneObject* o = AddObject("o", Group("top", {looping, once}));
    auto* l = dynamic_cast<SequenceNode::Node*>(o->root->FindNode("looping"));
    auto* s = dynamic_cast<SequenceNode::Node*>(o->root->FindNode("once"));
    o->Update(0.4f);
    // Both sequences are switched off and on at 0.4 s: the looping one goes on from there, the
    // one-shot starts again at 0.
    l->SetActive(false);
    l->SetActive(true);
    s->SetActive(false);
    s->SetActive(true);
    EXPECT_NEAR(l->time(), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(s->time(), 0);
    // A hidden parent freezes the sequence's time.
    auto* top = dynamic_cast<GroupNode*>(o->root->FindChild("top"));
    top->SetActive(false);
    o->Update(0.3f);
    EXPECT_NEAR(l->time(), 0.4f, 1e-6f);
    top->SetActive(true);
    o->Update(0.3f);
    // 0.4 + 0.3: the step made while the parent was hidden is not caught up.
    EXPECT_NEAR(l->time(), 0.7f, 1e-6f);
}

TEST_F(Sequences, NestedSequencesStartHidden) {
    auto inner = Named<SequenceNode::Description>("inner");
    inner->AddFrame(Quad("ia", "front"), 1);
    auto outer = Named<SequenceNode::Description>("outer");
    outer->AddFrame(inner, 1);
    SceneObject* o = AddObject("o", outer);
    auto* outerNode = dynamic_cast<SequenceNode::Node*>(o->root->FindChild("outer"));
    auto* innerNode = dynamic_cast<SequenceNode::Node*>(outerNode->FindChild("inner"));
    ASSERT_NE(innerNode, nullptr);
    // A new child of a sequence starts hidden; the first update shows the current frame.
    EXPECT_FALSE(innerNode->IsActive());
    o->Update(0.1f);
    EXPECT_TRUE(innerNode->IsActive());
}

// Updates skip what they can (an idle group, a frame that is still due); what changes in between is seen
// by the next update all the same.
TEST_F(Sequences, ChangesBetweenUpdatesAreSeenByTheNextOne) {
    auto seq = Named<SequenceNode::Description>("seq");
    seq->AddFrame(Quad("a", "front"), 1);
    seq->AddFrame(Quad("b", "front"), 1);
    auto description = Group("top", {seq, Group("empty", {})});
    SceneObject* o = AddObject("o", description);
    auto* node = dynamic_cast<SequenceNode::Node*>(o->root->FindNode("seq"));
    ASSERT_NE(node, nullptr);
    // Finds the child anew at each call and reads its own flag, which does not depend on its
    // parents.
    auto shown = [&](const char* id) { return dynamic_cast<QuadLeaf*>(node->FindChild(id))->entity()->ActiveSelf(); };
    o->Update(0.1f);
    EXPECT_TRUE(shown("a"));
    EXPECT_FALSE(shown("b"));
    // A rebuild shows every frame child again; the next update, still in the first frame, hides the other.
    SceneGraph::BuildTree(nullptr, description, o->root, {});
    EXPECT_TRUE(shown("b"));
    o->Update(0.1f);
    EXPECT_TRUE(shown("a"));
    EXPECT_FALSE(shown("b"));
    // With the earlier steps this is past the one second of the first frame and inside the second.
    o->Update(1.0f);
    EXPECT_FALSE(shown("a"));
    EXPECT_TRUE(shown("b"));
    // A child that updates, added to a group that had nothing to update, is updated from then on.
    auto* empty = dynamic_cast<GroupNode*>(o->root->FindNode("empty"));
    ASSERT_NE(empty, nullptr);
    // The constructor adds the leaf to the group, with no rebuild in between.
    auto* leaf = new QuadLeaf(empty, world.CreateEntity("late"), "front");
    o->Update(0.25f);
    o->Update(0.25f);
    // Both steps count, including the first one after the leaf was added.
    EXPECT_FLOAT_EQ(leaf->updated, 0.5f);
}

struct VariantCase {
    const char* name;
    SceneGraph::Variables variables;
    const char* wantShown; // id of the selected variant's node, or "" for none
};

TEST_F(Sequences, VariantSelectionTable) {
    const VariantCase cases[] = {
        {"exact_match", {{"look", "smile"}}, "smile_quad"},
        {"missing_variable", {}, ""},
        {"empty_value", {{"look", ""}}, ""},
        {"letter_case_differs", {{"look", "Smile"}}, ""},
        {"unknown_value", {{"look", "frown"}}, ""},
        {"shared_description", {{"look", "grin"}}, "smile_quad"},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset drops the registered kinds, so the quad kind is registered again here and the
        // core kinds by the switch below.
        SceneGraph::ResetStaticsForTesting();
        SceneGraph::RegisterFactory<QuadDescription>(&quadKind);
        kinds->SetActive(false);
        kinds->SetActive(true); // re-registers the core kinds
        auto smile = Quad("smile_quad", "front");
        auto v = Named<VariantsNode::Description>("face");
        v->name = "look";
        // Two values lead to the same description, so "grin" must select the node "smile_quad".
        v->values = {{"smile", smile}, {"grin", smile}, {"sad", Quad("sad_quad", "front")}};
        // Asks for the selection alone, without building a tree: one description for a match, none
        // otherwise.
        EXPECT_EQ(VariantsNode().Expand(v, c.variables).size(), std::string(c.wantShown).empty() ? 0u : 1u);
        SceneObject* o = AddObject(c.name, v, c.variables);
        auto* group = dynamic_cast<GroupNode*>(o->root->FindChild("face"));
        ASSERT_NE(group, nullptr);
        if (std::string(c.wantShown).empty()) {
            // The group node itself exists even when no variant is selected.
            EXPECT_TRUE(group->Children().empty());
        } else {
            ASSERT_EQ(group->Children().size(), 1u);
            EXPECT_EQ(group->Children()[0]->nameId, SceneGraph::Node::GetNameId(c.wantShown, false));
        }
        // The object stays in the fixture's list, so TearDown releases it a second time.
        o->Release();
    }
}

TEST_F(Sequences, ValuesMappingToOneIdShareAChild) {
    auto smile = Quad("smile_quad", "front");
    auto v = Named<VariantsNode::Description>("face");
    v->name = "look";
    v->values = {{"smile", smile}, {"grin", smile}};
    SceneObject* o = AddObject("o", v, {{"look", "smile"}});
    o->variables["look"] = "grin";
    // The new value selects a description with the same id, so the existing child is used again
    // and the factory is not asked for another.
    Rebuild(*o);
    auto* group = dynamic_cast<GroupNode*>(o->root->FindChild("face"));
    EXPECT_EQ(group->Children().size(), 1u);
    EXPECT_EQ(quadKind.creates, 1);
}

} // namespace
} // namespace narravel::test
