// Bone world transforms, animation samples, fades, play counts, display index and z-order against
// values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "dragonbones_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;
using namespace platform::dragonbones;

// Bone rotations are in radians while the JSON gives degrees, so the root's 90 degrees is expected
// as kPi / 2.
constexpr float kPi = 3.14159265f;

// root at (10, 0) turned 90 degrees (clockwise on screen, y down), arm 5 along it, hand scaled.
const std::string kBones = R"([{"name":"root","transform":{"x":10,"skX":90,"skY":90}},
    {"name":"arm","parent":"root","length":4,"transform":{"x":5,"scX":2}},
    {"name":"hand","parent":"arm","transform":{"x":1}}])";

// Reads the world transforms straight after construction, without AdvanceTime, so building an
// armature has to leave its pose already computed.
TEST(DragonBonesPoseTest, BoneWorldTransformsFollowParents) {
    auto a = MakeArmature(ArmatureJson(kBones));
    ASSERT_NE(a, nullptr);
    Bone* arm = a->GetBone("arm");
    Bone* hand = a->GetBone("hand");
    ASSERT_TRUE(arm && hand);
    // The root's x axis points down (+y), so arm's x = 5 lands at (10, 5).
    EXPECT_NEAR(arm->globalX, 10, 1e-4f);
    EXPECT_NEAR(arm->globalY, 5, 1e-4f);
    // arm has no rotation of its own, just a position and a scale, so it shows the root's 90
    // degrees unchanged.
    EXPECT_NEAR(arm->globalRotation, kPi / 2, 1e-4f);
    // hand's x = 1 is doubled by arm's scale: (10, 7).
    EXPECT_NEAR(hand->globalX, 10, 1e-4f);
    EXPECT_NEAR(hand->globalY, 7, 1e-4f);
    EXPECT_EQ(a->GetBone("none"), nullptr);
}

// An offset is a change made by code on top of the data's pose. It shows in the world transforms
// after the next AdvanceTime, and a step of 0 is enough, so no clock has to move.
TEST(DragonBonesPoseTest, OffsetsAddOnTopOfThePose) {
    auto a = MakeArmature(ArmatureJson(kBones));
    Bone* arm = a->GetBone("arm");
    // Turning the root back by 90 degrees through its offset puts arm at (15, 0).
    a->GetBone("root")->offset.rotation = -kPi / 2;
    a->AdvanceTime(0);
    EXPECT_NEAR(arm->globalX, 15, 1e-4f);
    EXPECT_NEAR(arm->globalY, 0, 1e-4f);
    // The root is level by now, so the offset adds to arm's own x along the world x axis: 10 + 5 +
    // 1 = 16.
    arm->offset.x = 1;
    a->AdvanceTime(0);
    EXPECT_NEAR(arm->globalX, 16, 1e-4f);
}

// Animations on arm: "move" tweens x 0 -> 10 linearly over 10 frames, "hold" has no tween, "turn" goes
// 170 -> -170 degrees the short way, "ease" eases out, "curve" is a curve with y = x^3.
const std::string kAnimations = R"([
  {"name":"move","duration":10,"playTimes":0,"bone":[{"name":"arm","translateFrame":[
    {"duration":10,"tweenEasing":0,"x":0},{"duration":0,"x":10}]}]},
  {"name":"hold","duration":10,"bone":[{"name":"arm","translateFrame":[
    {"duration":10,"x":0},{"duration":0,"x":10}]}]},
  {"name":"turn","duration":10,"bone":[{"name":"arm","rotateFrame":[
    {"duration":10,"tweenEasing":0,"rotate":170},{"duration":0,"rotate":-170}]}]},
  {"name":"ease","duration":10,"bone":[{"name":"arm","translateFrame":[
    {"duration":10,"tweenEasing":1,"x":0},{"duration":0,"x":10}]}]},
  {"name":"curve","duration":10,"bone":[{"name":"arm","translateFrame":[
    {"duration":10,"curve":[0.33333334,0,0.6666667,0],"x":0},{"duration":0,"x":10}]}]},
  {"name":"far","duration":10,"bone":[{"name":"arm","translateFrame":[{"duration":10,"x":30}]}]},
  {"name":"grow","duration":10,"bone":[{"name":"arm","scaleFrame":[
    {"duration":10,"tweenEasing":0,"x":1},{"duration":0,"x":3}]}]}])";

// Neither bone has a transform, so arm rests at x 0, rotation 0, scale 1, and a sampled value
// comes from the animation alone.
const std::string kFlat = R"([{"name":"root"},{"name":"arm","parent":"root"}])";

// One animation sampled at one time in seconds. At 10 frames per second a duration of 10 is one
// second. Channels the animation does not key are expected at rest: 0, 0 and 1.
struct SampleCase {
    const char* name;
    const char* animation;
    float time;
    float x, rotationDegrees, scaleX;
};

class DragonBonesSampleTest : public ::testing::TestWithParam<SampleCase> {};

// Plays the animation and makes a single step from its start, so the local pose read back is the
// sample at exactly that time.
TEST_P(DragonBonesSampleTest, LocalPoseAtTime) {
    const SampleCase& c = GetParam();
    auto a = MakeArmature(ArmatureJson(kFlat, "[]", "[]", kAnimations));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->animation().Play(c.animation), nullptr);
    a->AdvanceTime(c.time);
    Bone* arm = a->GetBone("arm");
    EXPECT_NEAR(arm->x, c.x, 1e-3f);
    // Compares angles modulo a full turn, because 180 and -180 are the same pose: a result of -180
    // against 180 differs by -360, whose remainder is 0.
    EXPECT_NEAR(std::remainder(arm->rotation / kDeg2Rad - c.rotationDegrees, 360.0f), 0, 1e-2f);
    EXPECT_NEAR(arm->scaleX, c.scaleX, 1e-3f);
}

// The less obvious numbers: "move" loops, so 1.25 s wraps to 0.25 s and x = 2.5. "turn" covers 20
// degrees through 180 and is at 180 half-way. Easing out gives 10 * (1 - 0.5 * 0.5) = 7.5. The
// curve's control points at x = 1/3 and 2/3 make time run evenly, so y = 0.5^3 and x = 1.25.
INSTANTIATE_TEST_SUITE_P(Cases, DragonBonesSampleTest,
                         ::testing::Values(SampleCase{"LinearHalfWay", "move", 0.5f, 5, 0, 1},
                                           SampleCase{"LoopWrapsAround", "move", 1.25f, 2.5f, 0, 1},
                                           SampleCase{"NoTweenHolds", "hold", 0.9f, 0, 0, 1},
                                           SampleCase{"ShortWayThrough180", "turn", 0.5f, 0, 180, 1},
                                           SampleCase{"EaseOutIsAhead", "ease", 0.5f, 7.5f, 0, 1},
                                           SampleCase{"CurveEaseInIsBehind", "curve", 0.5f, 1.25f, 0, 1},
                                           SampleCase{"ScaleMultiplies", "grow", 0.5f, 0, 0, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// "far" has a single key, so its x is 30 throughout and the blend depends on the fade weight
// alone. After 0.2 s of a 0.4 s fade the weight is one half, and "hold" is at 0.3 s, still at x =
// 0.
TEST(DragonBonesPoseTest, FadeHalfWayBlendsBothAnimations) {
    auto a = MakeArmature(ArmatureJson(kFlat, "[]", "[]", kAnimations));
    a->animation().Play("hold"); // x = 0 for its first 0.9 s
    a->AdvanceTime(0.1f);
    a->animation().FadeIn("far", 0.4f);
    a->AdvanceTime(0.2f);
    EXPECT_NEAR(a->GetBone("arm")->x, 15, 1e-3f); // half of 0 and half of 30
    a->AdvanceTime(0.2f);
    EXPECT_NEAR(a->GetBone("arm")->x, 30, 1e-3f);
    EXPECT_EQ(a->animation().states().size(), 1u) << "the faded-out state is dropped";
}

// Two plays of a one-second animation end at 2 s. After 1.5 s the clock is 0.5 s into the second
// play. After 2.5 s it is past the end, and the current time stays at 1 instead of wrapping to
// 0.5.
TEST(DragonBonesPoseTest, PlayTimesAndCurrentTime) {
    auto a = MakeArmature(ArmatureJson(kFlat, "[]", "[]", kAnimations));
    AnimationState* s = a->animation().Play("hold", 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->playTimes, 2);
    EXPECT_NEAR(s->totalTime, 1, 1e-5f);
    a->AdvanceTime(1.5f);
    EXPECT_NEAR(s->currentTime(), 0.5f, 1e-4f);
    EXPECT_FALSE(s->isCompleted());
    a->AdvanceTime(1);
    EXPECT_TRUE(s->isCompleted());
    EXPECT_NEAR(s->currentTime(), 1, 1e-4f);
    // "hold" was given its count by the caller; here the argument is left out, so the 0 stored
    // with "move" applies, which loops without end.
    EXPECT_EQ(a->animation().Play("move")->playTimes, 0) << "-1 takes the data's own count";
    EXPECT_EQ(a->animation().Play("missing"), nullptr);
    EXPECT_TRUE(a->animation().HasAnimation("turn"));
}

// Two slots on root; "face" has two displays switched by a display timeline, colour tweened; z-order swaps.
const std::string kSlots = R"([{"name":"back","parent":"root"},{"name":"face","parent":"root","displayIndex":1}])";
// The unnamed skin covers both slots, while "other" names just "face" and gives it one display.
// That lets the test tell a replaced display list from one left alone.
const std::string kSkins = R"([{"name":"","slot":[
    {"name":"back","display":[{"name":"b","type":"mesh","vertices":[0,0,1,0,0,1],"uvs":[0,0,1,0,0,1],"triangles":[0,1,2]}]},
    {"name":"face","display":[{"name":"f0","type":"mesh","vertices":[0,0,1,0,0,1],"uvs":[0,0,1,0,0,1],"triangles":[0,1,2]},
                              {"name":"f1","type":"mesh","vertices":[0,0,2,0,0,2],"uvs":[0,0,1,0,0,1],"triangles":[0,1,2]}]}]},
  {"name":"other","slot":[{"name":"face","display":[{"name":"o","type":"mesh","vertices":[0,0,1,0,0,1],"uvs":[0,0,1,0,0,1],"triangles":[0,1,2]}]}]}])";
// Every timeline changes at or across frame 5 (0.5 s): the display goes from 0 to none, and the
// z-order key moves slot 0 one place up. Alpha runs evenly from 100 to 0 percent over the whole
// second.
const std::string kSlotAnimations = R"([{"name":"blink","duration":10,"slot":[{"name":"face",
    "displayFrame":[{"duration":5,"value":0},{"duration":5,"value":-1}],
    "colorFrame":[{"duration":10,"tweenEasing":0,"value":{"aM":100}},{"duration":0,"value":{"aM":0}}]}],
    "zOrder":{"frame":[{"duration":5},{"duration":5,"zOrder":[0,1]}]}}])";

// Samples either side of the half-second keys. At 0.25 s alpha is 1 - 0.25 = 0.75 and the first
// z-order key, which lists no moves, keeps the data's order. At 0.75 s the display index is -1,
// which means no display, and the two slots have swapped.
TEST(DragonBonesPoseTest, DisplayIndexColourAndZOrderFollowTheAnimation) {
    auto a = MakeArmature(ArmatureJson(R"([{"name":"root"}])", kSlots, kSkins, kSlotAnimations));
    ASSERT_NE(a, nullptr);
    Slot* face = a->GetSlot("face");
    EXPECT_EQ(face->displayIndex(), 1);
    EXPECT_EQ(face->display()->name, "f1");
    a->animation().Play("blink");
    a->AdvanceTime(0.25f);
    EXPECT_EQ(face->display()->name, "f0");
    EXPECT_NEAR(face->color.a, 0.75f, 1e-3f);
    EXPECT_EQ(a->drawOrder(), (std::vector<int>{0, 1}));
    a->AdvanceTime(0.5f);
    EXPECT_EQ(face->displayIndex(), -1);
    EXPECT_EQ(face->display(), nullptr);
    EXPECT_EQ(a->drawOrder(), (std::vector<int>{1, 0}));

    // The animation has to stop first, since its display timeline would set the index again. The
    // step of 0 then checks that the pose update does not put back the slot's initial index of 1.
    a->animation().Stop();
    a->SetDisplayIndex(*face, 0);
    a->AdvanceTime(0);
    EXPECT_EQ(face->display()->name, "f0") << "a display set by hand stays without a display timeline";
    a->ReplaceSkin(*a->data().FindSkin("other"));
    EXPECT_EQ(face->display()->name, "o");
    EXPECT_EQ(a->GetSlot("back")->display()->name, "b") << "slots the skin does not name keep their displays";
}

// Each vertex lists a bone count, then pairs of bone index and weight. The first has two bones at
// 0.5, so y = 0.5 * 0 + 0.5 * 4 = 2, which becomes -2 in the mesh. The other two hang on bone 0
// alone. Each bone pose is a bone index followed by an identity matrix.
TEST(DragonBonesPoseTest, WeightedMeshFollowsItsBones) {
    // One vertex at (10, 0), half on each of two bones bound at the origin; moving bone "b" by 4 in y
    // moves the vertex by 2.
    std::string skins = R"([{"slot":[{"name":"s","display":[{"name":"m","type":"mesh",
        "vertices":[10,0,11,0,10,1],"uvs":[0,0,1,0,0,1],"triangles":[0,1,2],
        "weights":[2,0,0.5,1,0.5, 1,0,1, 1,0,1],"slotPose":[1,0,0,1,0,0],
        "bonePose":[0,1,0,0,1,0,0, 1,1,0,0,1,0,0]}]}]}])";
    auto a = MakeArmature(
        ArmatureJson(R"([{"name":"root"},{"name":"b","parent":"root"}])", R"([{"name":"s","parent":"root"}])", skins));
    ASSERT_NE(a, nullptr);
    a->GetBone("b")->offset.y = 4;
    a->AdvanceTime(0);
    skeletal::SkeletalMeshBuilder builder;
    // Begin starts a new mesh, BuildMesh adds the armature's slots to it, and Finish hands the
    // result over to mesh and materials, so the vertices can be read after that last call.
    builder.Begin();
    a->BuildMesh(builder);
    Mesh mesh;
    std::vector<std::shared_ptr<Material>> materials;
    builder.Finish(mesh, materials);
    ASSERT_EQ(mesh.vertices().size(), 3u);
    EXPECT_NEAR(mesh.vertices()[0].x, 10, 1e-4f);
    EXPECT_NEAR(mesh.vertices()[0].y, -2, 1e-4f) << "armature y down is local y up";
    // This vertex depends on the root alone, so moving "b" must leave it where it was.
    EXPECT_NEAR(mesh.vertices()[1].y, 0, 1e-4f);
}

// A chain of 1 lets the constraint turn the parent, upper, as well as lower. The target is about
// 14.1 away and the two bones reach 20, so an exact solution exists. It can bend either way, with
// the joint at (10, 0) or at (0, 10); checking the tip accepts both.
TEST(DragonBonesPoseTest, TwoBoneIkReachesTheTarget) {
    std::string bones = R"([{"name":"root"},{"name":"upper","parent":"root","length":10},
        {"name":"lower","parent":"upper","length":10,"transform":{"x":10}},
        {"name":"target","parent":"root","transform":{"x":10,"y":10}}])";
    auto a = MakeArmature(
        ArmatureJson(bones, "[]", "[]", "[]", R"(,"ik":[{"name":"ik","bone":"lower","target":"target","chain":1}])"));
    ASSERT_NE(a, nullptr);
    Bone* lower = a->GetBone("lower");
    // The tip of lower (its origin plus 10 along its x axis) sits on the target.
    float tipX = lower->globalX + 10 * std::cos(lower->globalRotation);
    float tipY = lower->globalY + 10 * std::sin(lower->globalRotation);
    EXPECT_NEAR(tipX, 10, 1e-2f);
    EXPECT_NEAR(tipY, 10, 1e-2f);
}

} // namespace
} // namespace narravel::test
