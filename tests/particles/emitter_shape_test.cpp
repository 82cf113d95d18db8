/*
 * Checks where emitter shapes place particles and which way these head. EmitBatch runs a shape
 * through its cycle, Preload and then one Emit per particle, and the tests compare the positions
 * and rotations it collects. Random shapes draw from a scripted source installed by a RandomScope,
 * so their results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "particle_test_support.h"
#include "particles/emitter_shape.h"
#include "particles/particle.h"
#include "particles/particle_sequence.h"

namespace narravel::test {
namespace {

using namespace player::particles;

constexpr float kPi = 3.1415927f;

struct Placed {
    float x, y, rotation;
};

// Preload has to come before the first Emit, because a uniform ring spaces its particles by the
// announced count. Each particle is new, so what is collected comes from this one Emit.
std::vector<Placed> EmitBatch(EmitterShape& shape, int count, float theta, platform::Vector2 at = {}) {
    BundleData::Emitter data;
    BundleData::Sequence none;
    ParticleSequence emitter(none); // any effect carries a position and rotation
    emitter.position = at;
    emitter.rotation = theta;
    shape.Preload(count);
    std::vector<Placed> out;
    for (int i = 0; i < count; ++i) {
        Particle p(data, nullptr);
        shape.Emit(emitter, p);
        out.push_back({p.position.x, p.position.y, p.rotation});
    }
    return out;
}

BundleData::Params Ring(float angle, float radius = 10, bool radial = true) {
    BundleData::Params p;
    p.angle = angle;
    p.radius = radius;
    p.uniform = true;
    p.radial = radial;
    return p;
}

// A full ring divides its angle by the count, since a particle at the end would fall on the first
// one. An arc divides by the count less one and fills both ends: three particles on a quarter turn
// stand at -π/4, 0 and +π/4 around the emitter's rotation.
TEST(EmitterShapeTest, UniformRingsSpreadEvenly) {
    RingShape full(Ring(6.2831855f));
    auto placed = EmitBatch(full, 4, 0.5f);
    for (int k = 0; k < 4; ++k) {
        float want = 0.5f + 6.2831855f + float(k) * 6.2831855f / 4;
        EXPECT_NEAR(placed[size_t(k)].rotation, want, 1e-4f) << k;
        EXPECT_NEAR(placed[size_t(k)].x, 10 * std::cos(want), 1e-3f) << k;
    }
    RingShape arc(Ring(kPi / 2));
    placed = EmitBatch(arc, 3, 1);
    EXPECT_NEAR(placed[0].rotation, 1 - kPi / 4, 1e-5f);
    EXPECT_NEAR(placed[1].rotation, 1, 1e-5f);
    EXPECT_NEAR(placed[2].rotation, 1 + kPi / 4, 1e-5f);
    placed = EmitBatch(arc, 1, 1); // a single particle sits at the arc's start, with no division by zero
    EXPECT_NEAR(placed[0].rotation, 1 - kPi / 4, 1e-5f);
    RingShape almost(Ring(6.19f));
    placed = EmitBatch(almost, 2, 0);
    // An arc would put its two particles 6.19 apart; half of that shows the division by the count.
    EXPECT_NEAR(placed[1].rotation - placed[0].rotation, 6.19f / 2, 1e-5f); // counts as a full ring
}

// The emitter's rotation of 0.3 has to come through unchanged, wherever on the shape the particle
// is placed.
TEST(EmitterShapeTest, WithoutRadialEveryShapeHeadsAlongTheEmitter) {
    auto random = std::make_shared<ScriptedRandom>();
    RandomScope scope(random);
    BundleData::Params p;
    p.width = 40;
    p.height = 20;
    p.radius = 30;
    p.angle = 1;
    BoxShape box(p);
    CircleShape circle(p);
    RingShape ring(p);
    for (EmitterShape* shape : std::initializer_list<EmitterShape*>{&box, &circle, &ring})
        for (const Placed& placed : EmitBatch(*shape, 5, 0.3f))
            EXPECT_FLOAT_EQ(placed.rotation, 0.3f);
}

TEST(EmitterShapeTest, DrawOrdersOfBoxAndCircle) {
    // Box: x first, then y; offsets turned by the emitter's rotation.
    RandomScope box(std::make_shared<ScriptedRandom>(std::deque<float>{1, 0}));
    // The draws 1 and 0 give the offsets (1 - 0.5) * 40 = 20 and (0 - 0.5) * 20 = -10. A quarter
    // turn takes (20, -10) to (10, 20), which is added to the emitter's (100, 0).
    BundleData::Params p;
    p.width = 40;
    p.height = 20;
    p.radial = true;
    BoxShape shape(p);
    auto placed = EmitBatch(shape, 1, kPi / 2, {100, 0});
    EXPECT_NEAR(placed[0].x, 100 + 10, 1e-4f); // hx = 20, hy = -10, turned a quarter
    EXPECT_NEAR(placed[0].y, 20, 1e-4f);
    EXPECT_NEAR(placed[0].rotation, kPi / 2 + std::atan2(-10.0f, 20.0f), 1e-5f);

    // Circle: angle first, then distance; a tiny angle means the whole circle.
    RandomScope circle(std::make_shared<ScriptedRandom>(std::deque<float>{0.75f, 1}));
    // The newer scope takes over while the box's still lives. Draw 0.75 gives (0.75 - 0.5) * 2π =
    // π/2, and draw 1 gives the full radius, so the particle lands at (0, 8).
    BundleData::Params c;
    c.radius = 8;
    c.radial = true;
    CircleShape disc(c);
    placed = EmitBatch(disc, 1, 0);
    EXPECT_NEAR(placed[0].rotation, kPi / 2, 1e-4f);
    EXPECT_NEAR(placed[0].y, 8, 1e-4f);
}

TEST(EmitterShapeTest, UniformRingsMakeNoDrawsAndUnknownTypesMakeNoShape) {
    auto random = std::make_shared<ScriptedRandom>();
    RandomScope scope(random);
    RingShape ring(Ring(1));
    EmitBatch(ring, 6, 0);
    EXPECT_EQ(random->draws, 0);
    // Type names are case-sensitive, and an unknown one gives null, so whoever calls Make has to
    // check the result.
    EXPECT_EQ(EmitterShape::Make("Box", {}), nullptr);
    EXPECT_EQ(EmitterShape::Make("", {}), nullptr);
    EXPECT_NE(EmitterShape::Make("ring", {}), nullptr);
}

} // namespace
} // namespace narravel::test
