// Bone world transforms for every transform mode, and the constraints, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "spine_test_support.h"

namespace narravel::test {
namespace {

using namespace platform::spine;

struct ModeCase {
    const char* name;
    const char* parentScale; // "scaleX": .., "scaleY": ..
    float parentRotation;
    const char* mode;
    float a, b, c, d;
};

class TransformModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TransformModeTest, ChildWorldMatrixMatchesHandValues) {
    const ModeCase& m = GetParam();
    std::string json = std::string(R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root"},)") +
                       R"({"name":"parent","parent":"root","x":10,"rotation":)" + std::to_string(m.parentRotation) +
                       "," + m.parentScale + R"(},{"name":"child","parent":"parent","x":5,"transform":")" + m.mode +
                       R"("}]})";
    auto data = ReadSkeleton(json);
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    const Bone& parent = *skeleton.FindBone("parent");
    const Bone& child = *skeleton.FindBone("child");
    // The child's origin always follows the parent's full transform.
    EXPECT_NEAR(child.worldX, parent.a * 5 + 10, 1e-4f);
    EXPECT_NEAR(child.worldY, parent.c * 5, 1e-4f);
    EXPECT_NEAR(child.a, m.a, 1e-4f);
    EXPECT_NEAR(child.b, m.b, 1e-4f);
    EXPECT_NEAR(child.c, m.c, 1e-4f);
    EXPECT_NEAR(child.d, m.d, 1e-4f);
}

// Parent turned 90 degrees and scaled by 2: its x axis points up with length 2.
constexpr const char* kUniform = R"("scaleX":2,"scaleY":2)";
// Parent mirrored in x and scaled by 2.
constexpr const char* kMirrored = R"("scaleX":-2,"scaleY":2)";

INSTANTIATE_TEST_SUITE_P(
    Modes, TransformModeTest,
    ::testing::Values(ModeCase{"Normal", kUniform, 90, "normal", 0, -2, 2, 0},
                      ModeCase{"OnlyTranslation", kUniform, 90, "onlyTranslation", 1, 0, 0, 1},
                      // Scale kept, rotation dropped.
                      ModeCase{"NoRotationOrReflection", kUniform, 90, "noRotationOrReflection", 2, 0, 0, 2},
                      // Rotation kept, scale dropped.
                      ModeCase{"NoScale", kUniform, 90, "noScale", 0, -1, 1, 0},
                      ModeCase{"NoScaleOrReflection", kUniform, 90, "noScaleOrReflection", 0, -1, 1, 0},
                      // A mirrored parent: noScale keeps the reflection, noScaleOrReflection turns it
                      // into a half turn.
                      ModeCase{"NoScaleMirrored", kMirrored, 0, "noScale", -1, 0, 0, 1},
                      ModeCase{"NoScaleOrReflectionMirrored", kMirrored, 0, "noScaleOrReflection", -1, 0, 0, -1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(SpineBoneTest, RootTakesSkeletonPositionAndScaleAndShear) {
    auto data = ReadSkeleton(R"({"bones":[{"name":"root","x":3,"y":4,"rotation":90,"shearY":-45}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.x = 100;
    skeleton.scaleY = -1; // a y-down view
    skeleton.UpdateWorldTransform();
    const Bone& root = skeleton.bones()[0];
    EXPECT_NEAR(root.worldX, 103, 1e-4f);
    EXPECT_NEAR(root.worldY, -4, 1e-4f);
    // x axis: (cos 90, sin 90) with y flipped; y axis at 90 + 90 - 45 = 135 degrees, y flipped.
    EXPECT_NEAR(root.a, 0, 1e-4f);
    EXPECT_NEAR(root.c, -1, 1e-4f);
    EXPECT_NEAR(root.b, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(root.d, -std::sqrt(0.5f), 1e-4f);
}

constexpr const char* kArm = R"({"skeleton":{"spine":"4.2.0"},"bones":[
    {"name":"root"},
    {"name":"upper","parent":"root","length":10},
    {"name":"lower","parent":"upper","x":10,"length":10},
    {"name":"target","parent":"root","x":10,"y":10}],
  "ik":[{"name":"two","bones":["upper","lower"],"target":"target","bendPositive":BEND}]})";

platform::Vector2 End(const Bone& b) { return {b.a * b.data->length + b.worldX, b.c * b.data->length + b.worldY}; }

TEST(SpineConstraintTest, TwoBoneIkReachesTheTargetBendingTheAskedWay) {
    for (bool positive : {true, false}) {
        std::string json = kArm;
        json.replace(json.find("BEND"), 4, positive ? "true" : "false");
        auto data = ReadSkeleton(json);
        ASSERT_NE(data, nullptr);
        Skeleton skeleton(data);
        skeleton.UpdateWorldTransform();
        const Bone& lower = *skeleton.FindBone("lower");
        auto end = End(lower);
        // Target at distance 10·√2 with two bones of 10: a right angle at the joint.
        EXPECT_NEAR(end.x, 10, 1e-3f) << positive;
        EXPECT_NEAR(end.y, 10, 1e-3f) << positive;
        // The joint lies on (10, 0) bending one way and (0, 10) the other.
        EXPECT_NEAR(lower.worldX, positive ? 10 : 0, 1e-3f);
        EXPECT_NEAR(lower.worldY, positive ? 0 : 10, 1e-3f);
    }
}

TEST(SpineConstraintTest, OneBoneIkAimsAndHalfMixTurnsHalfWay) {
    auto data = ReadSkeleton(R"({"bones":[{"name":"root"},{"name":"b","parent":"root","length":5},
        {"name":"t","parent":"root","y":10}],"ik":[{"name":"aim","bones":["b"],"target":"t","mix":0.5}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(skeleton.FindBone("b")->WorldRotationX(), 45, 1e-3f);
    skeleton.ikConstraints()[0].mix = 1;
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(skeleton.FindBone("b")->WorldRotationX(), 90, 1e-3f);
    // The pose itself is untouched: the constraint works on applied values.
    EXPECT_EQ(skeleton.FindBone("b")->rotation, 0);
}

TEST(SpineConstraintTest, TransformConstraintCopiesRotationAndMixesPosition) {
    auto data = ReadSkeleton(R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"},
        {"name":"b","parent":"root"},{"name":"t","parent":"root","x":20,"rotation":60},
        {"name":"child","parent":"b","x":1}],
        "transform":[{"name":"copy","bones":["b"],"target":"t","rotation":10,"translateMix":0.5,
        "scaleMix":0,"shearMix":0}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    const Bone& b = *skeleton.FindBone("b");
    EXPECT_NEAR(b.WorldRotationX(), 70, 1e-3f);
    EXPECT_NEAR(b.worldX, 10, 1e-3f);
    // The child follows the moved bone.
    const Bone& child = *skeleton.FindBone("child");
    EXPECT_NEAR(child.worldX, 10 + std::cos(70 * platform::kDeg2Rad), 1e-3f);
    EXPECT_NEAR(child.worldY, std::sin(70 * platform::kDeg2Rad), 1e-3f);
}

TEST(SpineConstraintTest, PathConstraintPlacesBonesAlongAStraightPath) {
    // A straight path from (0, 0) to (30, 0): anchors with handles on the line.
    auto data = ReadSkeleton(R"({"bones":[{"name":"root"},{"name":"a","parent":"root","length":10},
        {"name":"b","parent":"a","x":10,"length":10}],
        "slots":[{"name":"path","bone":"root","attachment":"line"}],
        "path":[{"name":"follow","bones":["a","b"],"target":"path","position":0.5,"rotation":0}],
        "skins":[{"name":"default","attachments":{"path":{"line":{"type":"path","vertexCount":6,
        "lengths":[30],"vertices":[-10,0,0,0,10,0,20,0,30,0,40,0]}}}}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    // Half way along (15), then one bone length on; the second bone is clamped to the path's end.
    EXPECT_NEAR(skeleton.FindBone("a")->worldX, 15, 0.05f);
    EXPECT_NEAR(skeleton.FindBone("a")->worldY, 0, 1e-3f);
    EXPECT_NEAR(skeleton.FindBone("b")->worldX, 25, 0.05f);
    EXPECT_NEAR(skeleton.FindBone("a")->WorldRotationX(), 0, 1e-2f);
}

} // namespace
} // namespace narravel::test
