// Touch interactions of the DragonBones node driven by the mouse of the process-wide input: grabbing,
// dragging and twisting within limits, and the fixed-step springs that bring a bone back to rest.
// Without a scene the screen-to-world mapping is the identity, so pointer positions are world points;
// the hero stands at (200, 200) to keep them on the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "dragonbones_node_fixture.h"
#include "platform/input/input.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using Interaction = DragonbonesNode::Description::Interaction;

class DragonbonesTouchTest : public DragonbonesNodeTest {
protected:
    void SetUp() override {
        DragonbonesNodeTest::SetUp();
        platform::Input::Reset();
        platform::Input::Current().SetScreenSize(1000, 1000);
    }
    void TearDown() override {
        platform::Input::Reset();
        DragonbonesNodeTest::TearDown();
    }

    DragonbonesNode::Node* BuildWith(std::vector<Interaction> interactions, const std::string& id = "hero") {
        DragonbonesNode::Node* n =
            Build(id, "front", std::nullopt, std::nullopt, "hero_ske.json", std::move(interactions));
        if (n) {
            n->displayObject()->GetTransform().SetLocalPosition({200, 200, 0});
            n->Update(0);
        }
        return n;
    }
    static Interaction Head(float radius = 6) {
        Interaction i;
        i.bone = "head";
        i.interactRadius = radius;
        i.limitX = 5;
        i.limitY = 5;
        i.limitR = 30;
        return i;
    }
    // One frame: the mouse goes to p (pressing or releasing when asked), then the node updates.
    void Frame(DragonbonesNode::Node* n, platform::Vector2 p, int button = 0, float dt = 1.0f / 60) {
        auto& input = platform::Input::Current();
        input.BeginFrame();
        input.PointerMove(p);
        if (button > 0) input.PointerButton(0, true, p);
        if (button < 0) input.PointerButton(0, false, p);
        n->Update(dt);
    }
    static platform::dragonbones::BoneOffset& OffsetOf(DragonbonesNode::Node* n, size_t i = 0) {
        return (*n->interactionStates())[i].bone->offset;
    }
};

TEST_F(DragonbonesTouchTest, AClickBendsTheBoneAndTheSpringBringsItBack) {
    DragonbonesNode::Node* n = BuildWith({Head()});
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->interactionStates()->size(), 1u);
    const platform::Vector2 rest = n->GetBonePosition("head");
    Frame(n, rest, +1); // grabbed and dragged by nothing in the same frame
    auto& state = n->interactionStates()->front();
    EXPECT_EQ(state.pointerId, 0);
    EXPECT_FLOAT_EQ(OffsetOf(n).x, 0);
    for (int i = 1; i <= 10; ++i)
        Frame(n, {rest.x + float(i) * 4, rest.y - float(i) * 4});
    const auto bent = OffsetOf(n);
    EXPECT_NE(bent.x, 0);
    EXPECT_LE(std::hypot(bent.x, bent.y), 5 * std::sqrt(2.0f) + 1e-4f);
    EXPECT_LE(std::fabs(bent.rotation), 0.5235988f + 1e-6f);
    const platform::Vector2 moved = n->GetBonePosition("head");
    EXPECT_GT(std::hypot(moved.x - rest.x, moved.y - rest.y), 1); // the drawn pose follows
    Frame(n, {rest.x + 40, rest.y - 40}, -1);
    EXPECT_EQ(state.pointerId, -1);
    for (int i = 0; i < 600; ++i)
        Frame(n, {rest.x + 40, rest.y - 40});
    EXPECT_NEAR(OffsetOf(n).x, 0, 1e-3f);
    EXPECT_NEAR(OffsetOf(n).y, 0, 1e-3f);
    EXPECT_NEAR(OffsetOf(n).rotation, 0, 1e-4f);
    const platform::Vector2 back = n->GetBonePosition("head");
    EXPECT_NEAR(back.x, rest.x, 1e-2f);
    EXPECT_NEAR(back.y, rest.y, 1e-2f);
}

TEST_F(DragonbonesTouchTest, SpringRunsInFixedStepsOfASixtiethOfASecond) {
    Interaction i = Head();
    i.wobbleFactor = 0;
    i.wobbleSpeed = 0.5f;
    DragonbonesNode::Node* n = BuildWith({i});
    ASSERT_NE(n, nullptr);
    auto& state = n->interactionStates()->front();
    struct Case {
        float dt;
        int steps;
    };
    for (Case c : {Case{2, 60}, Case{0.5f, 29}, Case{0.01f, 0}}) {
        state.accumulator = 0;
        state.velocity[0] = 0;
        OffsetOf(n).x = 1;
        n->RunSpringPhase(c.dt);
        EXPECT_FLOAT_EQ(OffsetOf(n).x, std::pow(0.5f, float(c.steps))) << c.dt;
    }
    // With the default speed one step leaves o x (1 - 0.06).
    Interaction plain = Head();
    DragonbonesNode::Node* m = BuildWith({plain}, "plain");
    ASSERT_NE(m, nullptr);
    OffsetOf(m).y = 2;
    m->RunSpringPhase(1.0f / 60 + 0.001f);
    EXPECT_FLOAT_EQ(OffsetOf(m).y, 2 * (1 - 0.06f));
}

TEST_F(DragonbonesTouchTest, LimitsKeepDraggingAndTwistingInBounds) {
    Interaction onlyY = Head(20);
    onlyY.limitX = 0;
    onlyY.limitR = 0;
    DragonbonesNode::Node* n = BuildWith({onlyY});
    ASSERT_NE(n, nullptr);
    const platform::Vector2 g = n->GetBonePosition("head");
    Frame(n, g, +1);
    for (int k = 1; k <= 40; ++k)
        Frame(n, {g.x + float(k) * 3, g.y + float(k) * 3});
    // On the parent's axes the x part stays 0 and the y part within 5.
    auto* body = n->armature()->GetBone("body");
    const float c = std::cos(body->globalRotation), s = std::sin(body->globalRotation);
    const auto o = OffsetOf(n);
    EXPECT_NEAR(c * o.x + s * o.y, 0, 1e-4f);
    EXPECT_LE(std::fabs(c * o.y - s * o.x), 5 + 1e-4f);
    EXPECT_GT(std::fabs(c * o.y - s * o.x), 1);
    EXPECT_EQ(o.rotation, 0);
}

TEST_F(DragonbonesTouchTest, GrabRegionsAndWhoWins) {
    Interaction never = Head(0.01f); // too small a radius, no area: never grabbed
    Interaction area = Head(0);
    area.bone = "hand";
    area.interactArea = Interaction::Area{0, 0, 10, 10};
    Interaction missing = Head();
    missing.bone = "tail";
    Interaction root = Head();
    root.bone = "root";
    LogCapture log;
    DragonbonesNode::Node* n = BuildWith({never, area, missing, root});
    ASSERT_NE(n, nullptr);
    // Missing and root bones are left out; the last interaction comes first.
    ASSERT_EQ(n->interactionStates()->size(), 2u);
    EXPECT_EQ((*n->interactionStates())[0].interaction->bone, "hand");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no parent bone"));
    auto& hand = (*n->interactionStates())[0];
    auto& head = (*n->interactionStates())[1];
    // A point dx, dy display units from the hand (the layer scales display units into the world).
    auto near = [&](float dx, float dy) {
        auto* bone = n->armature()->GetBone("hand");
        platform::Vector3 w =
            n->displayObject()->GetTransform().TransformPoint({bone->globalX + dx, -bone->globalY + dy, 0});
        return platform::Vector2{w.x, w.y};
    };
    n->TouchStart(0, n->GetBonePosition("head"));
    EXPECT_EQ(head.pointerId, -1);
    // The rectangle reaches w / 2 either side of the bone (here no further).
    n->TouchStart(1, near(5.01f, 0));
    n->TouchStart(1, near(0, 5.01f));
    EXPECT_EQ(hand.pointerId, -1);
    n->TouchStart(2, near(-4.99f, -4.99f));
    EXPECT_EQ(hand.pointerId, 2);
    // A mouse release frees every state, whichever pointer holds it.
    Frame(n, {900, 900}, +1); // the mouse's own press grabs nothing there
    EXPECT_EQ(hand.pointerId, 2);
    Frame(n, {900, 900}, -1);
    EXPECT_EQ(hand.pointerId, -1);
    // Two interactions on one spot: the later one wins.
    DragonbonesNode::Node* both = BuildWith({Head(), Head()}, "twice");
    ASSERT_NE(both, nullptr);
    both->TouchStart(0, both->GetBonePosition("head"));
    EXPECT_EQ((*both->interactionStates())[0].pointerId, 0);
    EXPECT_EQ((*both->interactionStates())[1].pointerId, -1);
}

} // namespace
} // namespace narravel::test
