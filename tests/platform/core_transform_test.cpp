// Transform maths: Euler order, parenting that keeps local values (or the world pose), world<->local.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/log_capture.h"

namespace narravel::platform {
namespace {

// Absolute tolerance, also used for the quaternion dot product. Sine and cosine results in single
// precision do not land exactly on values such as 0 or 1.
constexpr float kEps = 1e-4f;

// Compares axis by axis, so a failure names the component that is off. The tolerance is absolute:
// callers with coordinates around 100 pass a wider one.
void ExpectNear(Vector3 a, Vector3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation (q and -q are equal rotations).
void ExpectSameRotation(Quaternion a, Quaternion b) {
    // For unit quaternions this dot is the cosine of half the angle between the two rotations, so
    // 1 or -1 means equal and the absolute value accepts both signs.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::abs(dot), 1.0f, kEps);
}

TEST(TransformMaths, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler({90, 90, 90});
    // x: z turns it to y, x turns y to z, y turns z to x.
    ExpectNear(q.Rotate({1, 0, 0}), {1, 0, 0});
    // y: z turns it to -x, x leaves it, y turns -x to +z.
    ExpectNear(q.Rotate({0, 1, 0}), {0, 0, 1});
    // One axis at a time, to pin the direction of a quarter turn: z takes x to y, x takes y to z,
    // y takes z to x. The combined case above builds on these directions.
    ExpectNear(Quaternion::Euler({0, 0, 90}).Rotate({1, 0, 0}), {0, 1, 0});
    ExpectNear(Quaternion::Euler({90, 0, 0}).Rotate({0, 1, 0}), {0, 0, 1});
    ExpectNear(Quaternion::Euler({0, 90, 0}).Rotate({0, 0, 1}), {1, 0, 0});
}

class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

TEST_P(EulerRoundTrip, ToEulerGivesTheSameRotationInZeroTo360) {
    Quaternion q = Quaternion::Euler(GetParam());
    Vector3 e = q.ToEuler();
    // The range is half open: a full turn has to come back as 0. A tiny negative angle is the edge
    // case, because adding 360 to it in single precision can round to exactly 360.
    for (float v : {e.x, e.y, e.z}) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 360);
    }
    // Rotations are compared, not angles, since several triples describe the same rotation: {0, 0,
    // 370} may come back as {0, 0, 10}.
    ExpectSameRotation(Quaternion::Euler(e), q);
}

// Covers negative angles, more than a full turn, and x at 90 and -90, where y and z turn about the
// same axis and cannot be told apart. 89.9 sits just short of that pole.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{-45, 170, -10},
                                           Vector3{90, 30, 0}, Vector3{-90, 0, 45}, Vector3{0, 0, 370},
                                           Vector3{89.9f, 12, 7}));

TEST(Transform, EulerAnglesReadBackAsSetAndQuaternionsAsNormalisedAngles) {
    World world(std::make_unique<ManualClock>());
    Transform& t = world.CreateEntity("e")->GetTransform();
    t.SetLocalEulerAngles({0, 0, 370});
    // Exact comparison: the angles are kept as they were set. Deriving them from the quaternion
    // would turn 370 into 10.
    EXPECT_EQ(t.LocalEulerAngles(), (Vector3{0, 0, 370}));
    // Setting a quaternion has to replace the remembered angles, or the read below would still
    // give 370.
    t.SetLocalRotation(Quaternion::Euler({0, 0, -90}));
    ExpectNear(t.LocalEulerAngles(), {0, 0, 270});
}

TEST(Transform, ParentingKeepsLocalValuesByDefault) {
    World world(std::make_unique<ManualClock>());
    Entity* parent = world.CreateEntity("p");
    parent->GetTransform().SetLocal({10, 0, 0}, {0, 0, 90}, {2, 2, 2});
    Entity* child = world.CreateEntity("c");
    child->GetTransform().SetLocal({1, 0, 0}, {0, 0, 0}, {1, 1, 1});
    ExpectNear(child->GetTransform().Position(), {1, 0, 0});
    ASSERT_TRUE(child->SetParent(parent));
    // Exact, because default parenting leaves the local values untouched; recomputing them would
    // bring in rounding.
    EXPECT_EQ(child->GetTransform().LocalPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(child->GetTransform().LocalScale(), Vector3::One());
    // Parent scales by 2, turns x onto y and moves by 10 in x.
    ExpectNear(child->GetTransform().Position(), {10, 2, 0});
    ExpectNear(child->GetTransform().LossyScale(), {2, 2, 2});
}

TEST(Transform, ParentingCanKeepTheWorldPose) {
    World world(std::make_unique<ManualClock>());
    Entity* parent = world.CreateEntity("p");
    // The scale is equal in x and y, the plane both z rotations turn in, so no shear arises and
    // the child's world scale of 1 can be restored exactly.
    parent->GetTransform().SetLocal({10, 5, 0}, {0, 0, 90}, {2, 2, 1});
    Entity* child = world.CreateEntity("c");
    child->GetTransform().SetLocal({3, 4, 1}, {0, 0, 30}, {1, 1, 1});
    Vector3 worldBefore = child->GetTransform().Position();
    Quaternion rotationBefore = child->GetTransform().Rotation();
    // With true the local values are recomputed. Position: (3, 4, 1) minus (10, 5, 0) is (-7, -1,
    // 1), turned back by 90 degrees (-1, 7, 1), divided by the scale (-0.5, 3.5, 1).
    ASSERT_TRUE(child->SetParent(parent, true));
    ExpectNear(child->GetTransform().Position(), worldBefore);
    ExpectSameRotation(child->GetTransform().Rotation(), rotationBefore);
    ExpectNear(child->GetTransform().LossyScale(), {1, 1, 1});
    // World angle 30 less the parent's 90 is -60, which reads back as 300.
    ExpectNear(child->GetTransform().LocalEulerAngles(), {0, 0, 300});
    // And back to the root.
    ASSERT_TRUE(child->SetParent(nullptr, true));
    // Without a parent, local and world position are the same, so this also checks that two
    // conversions in a row do not drift.
    ExpectNear(child->GetTransform().LocalPosition(), worldBefore);
}

TEST(Transform, WorldMatrixFollowsAncestorChangesAfterBeingRead) {
    World world(std::make_unique<ManualClock>());
    Entity* a = world.CreateEntity("a");
    Entity* b = world.CreateEntity("b", a);
    Entity* c = world.CreateEntity("c", b);
    c->GetTransform().SetLocalPosition({1, 0, 0});
    // This read matters beyond its check: it brings the cached matrices up to date, so the changes
    // that follow must invalidate them.
    ExpectNear(c->GetTransform().Position(), {1, 0, 0});
    // The change is two levels above c, so it has to reach c through b.
    a->GetTransform().SetLocalPosition({0, 5, 0});
    ExpectNear(c->GetTransform().Position(), {1, 5, 0});
    b->GetTransform().SetLocalScale({3, 3, 3});
    ExpectNear(c->GetTransform().Position(), {3, 5, 0});
    // Moving a clean subtree under a new parent must not keep the old cached matrix.
    Entity* other = world.CreateEntity("other");
    other->GetTransform().SetLocalPosition({0, 0, 7});
    ExpectNear(other->GetTransform().Position(), {0, 0, 7});
    b->SetParent(other);
    // c's local x of 1 times b's scale of 3 gives 3, the new parent adds 7 in z, and the 5 in y
    // that came from a is gone.
    ExpectNear(c->GetTransform().Position(), {3, 0, 7});
}

TEST(Transform, WorldSettersWriteTheMatchingLocalValues) {
    World world(std::make_unique<ManualClock>());
    Entity* p = world.CreateEntity("p");
    // The parent moves, turns and scales, so a setter that stored the world value directly as the
    // local one would fail the read-back.
    p->GetTransform().SetLocal({1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    Transform& t = world.CreateEntity("c", p)->GetTransform();
    t.SetPosition({5, 5, 5});
    ExpectNear(t.Position(), {5, 5, 5});
    Quaternion want = Quaternion::Euler({0, 0, 45});
    t.SetRotation(want);
    ExpectSameRotation(t.Rotation(), want);
}

struct PoseCase {
    const char* name;
    Vector3 position, euler, scale;
};

class WorldLocalRoundTrip : public ::testing::TestWithParam<PoseCase> {};

TEST_P(WorldLocalRoundTrip, PointsAndVectorsSurviveBothWays) {
    const PoseCase& c = GetParam();
    World world(std::make_unique<ManualClock>());
    Entity* root = world.CreateEntity("root");
    // Uneven scale above a rotated child can shear the child's space, so the inverse has to undo
    // the whole ancestor chain.
    root->GetTransform().SetLocal({-2, 1, 0}, {0, 0, 15}, {1, 0.5f, 1});
    Entity* e = world.CreateEntity("e", root);
    e->GetTransform().SetLocal(c.position, c.euler, c.scale);
    const Transform& t = e->GetTransform();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-7, 0.5f, 100}}) {
        ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p, 1e-3f);
        ExpectNear(t.TransformPoint(t.InverseTransformPoint(p)), p, 1e-3f);
        ExpectNear(t.InverseTransformVector(t.TransformVector(p)), p, 1e-3f);
        ExpectNear(t.InverseTransformDirection(t.TransformDirection(p)), p, 1e-3f);
    }
    // The origin of the local space is the world position; directions keep their length.
    ExpectNear(t.TransformPoint({0, 0, 0}), t.Position());
    // (0, 3, 4) has length 5, and keeps it even though the root halves y and some cases scale or
    // mirror.
    EXPECT_NEAR(t.TransformDirection({0, 3, 4}).Length(), 5.0f, kEps);
}

INSTANTIATE_TEST_SUITE_P(Poses, WorldLocalRoundTrip,
                         ::testing::Values(PoseCase{"Identity", {}, {}, {1, 1, 1}},
                                           PoseCase{"Translated", {3, -4, 5}, {}, {1, 1, 1}},
                                           PoseCase{"RotatedZ", {1, 1, 0}, {0, 0, 90}, {1, 1, 1}},
                                           PoseCase{"RotatedAll", {0, 2, 0}, {30, -60, 135}, {1, 1, 1}},
                                           PoseCase{"NonUniformScale", {1, 0, 0}, {0, 0, 40}, {2, 0.25f, 3}},
                                           PoseCase{"Mirrored", {0, 0, 1}, {10, 20, 30}, {-1, 1, 1}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Transform, SingularScaleGivesADefinedResult) {
    World world(std::make_unique<ManualClock>());
    Transform& t = world.CreateEntity("e")->GetTransform();
    // A zero scale flattens x, so the matrix has no inverse; dividing by its zero determinant
    // would give infinity or NaN.
    t.SetLocalScale({0, 1, 1});
    Vector3 p = t.InverseTransformPoint({1, 2, 3});
    // Just finiteness is required; the value chosen for the lost axis is left open.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

} // namespace
} // namespace narravel::platform
