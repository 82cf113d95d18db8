// One particle's life: motion, floor, spawn events, tint, alpha, scale and the all-off case.
#include <gtest/gtest.h>

#include "particle_test_support.h"
#include "particles/particle.h"

namespace narravel::test {
namespace {

using namespace player::particles;

// Supplies the spawn function and notes what was asked of it. The function captures this object's
// address, so the recorder must outlive it and must not move while it is in use.
struct Recorder {
    std::vector<int32_t> ids; // ids of the spawn entries in firing order
    std::vector<EffectPtr> made;
    SpawnFunction Fn() {
        return [this](const BundleData::Spawn& s) {
            ids.push_back(s.id);
            // The effects are kept in `made`, in the same order as the ids, so a test can look at
            // or change a child after the particle has received it.
            made.push_back(std::make_shared<ParticleSequence>(sequence));
            made.back()->adoptRotation = s.adoptRotation; // as the effect system does
            return made.back();
        };
    }
    BundleData::Sequence sequence;
};

// Both arguments are spliced in after existing keys and must start with a comma when not empty.
// The lifetime is fixed at 2 s, which the times in the tests below rely on.
std::shared_ptr<const BundleData> One(const std::string& emitterKeys, const std::string& settingsKeys) {
    return Bundle(R"({"emitters": [{"id": 1)" + emitterKeys +
                  R"(, "particleSettings": {"componentID": "dot", "durationMin": 2, "durationMax": 2)" + settingsKeys +
                  "}}]}");
}

Particle Make(const std::shared_ptr<const BundleData>& bundle, SpawnFunction spawn, float rotation = 0,
              platform::Vector2 at = {}) {
    Particle p(bundle->emitters[0], nullptr);
    // Position and rotation must be set before Init, as an emitter's shape would do: Init takes
    // the heading of the motion from the rotation and already fires the start spawns.
    p.position = at;
    p.rotation = rotation;
    p.Init(spawn);
    return p;
}

TEST(ParticleTest, WithEverySwitchOffTheParticleStaysAsItsShapeLeftIt) {
    // The values beside the switches differ from what the particle should show, so using any of
    // them with its switch off would be seen.
    auto bundle = One("", R"(, "useMotion": false, "useRotation": false, "useAlpha": false, "useScale": false,
        "useTint": false, "tintStart": 16711680, "alphaStartMin": 0.2, "scaleStartMin": 3)");
    Recorder r;
    Particle p = Make(bundle, r.Fn(), 0.7f, {5, 6});
    // 59 steps of 1/30 s come to about 1.97 s, just inside the lifetime of 2 s.
    for (int i = 0; i < 59; ++i) {
        p.Update(1 / 30.0f, r.Fn());
        ASSERT_FALSE(p.dead);
        EXPECT_EQ(p.position, (platform::Vector2{5, 6}));
        EXPECT_FLOAT_EQ(p.rotation, 0.7f);
        EXPECT_EQ(p.scale, (platform::Vector2{1, 1}));
        EXPECT_EQ(p.color, platform::Color::White());
    }
}

TEST(ParticleTest, AgeEqualToTheLifetimeIsStillAlive) {
    auto bundle = One("", "");
    Recorder r;
    Particle p = Make(bundle, r.Fn());
    p.Update(1, r.Fn());
    // The age is now exactly 2. The particle dies when its age goes above the lifetime, not when
    // it reaches it.
    p.Update(1, r.Fn());
    EXPECT_FALSE(p.dead);
    p.Update(0.0001f, r.Fn());
    EXPECT_TRUE(p.dead);
    p.Update(1, r.Fn()); // dead is final: no second death
    EXPECT_TRUE(r.ids.empty());
}

TEST(ParticleTest, DistanceMotionEndsAtSixtyFourHundredthsOfTheDistance) {
    auto bundle =
        One("", R"(, "useMotion": true, "distanceMin": 100, "distanceMax": 100, "distanceEase": "easeOutQuad")");
    Recorder r;
    Particle p = Make(bundle, r.Fn(), 1.5707964f, {10, 0});
    // One update takes the particle to the end of its life, where the easing has reached its full
    // value. The heading of a quarter turn puts the whole way on y: 100 * 0.64 = 64, with x still
    // at 10.
    p.Update(2, r.Fn());
    EXPECT_NEAR(p.position.x, 10, 1e-3f);
    EXPECT_NEAR(p.position.y, 64, 1e-3f);
}

TEST(ParticleTest, FloorBounceSpawnsThenStopsAndCompletes) {
    auto bundle = One(R"(, "useGravity": true, "gravity": 1, "useFloor": true, "floorY": 10)",
                      R"(, "bounceFacMin": 0.5, "bounceFacMax": 0.5, "frictionMin": 0.25, "frictionMax": 0.25,
        "useMotion": true, "moveSpeedMin": 2, "moveSpeedMax": 2, "useSpawns": true, "stopOnBounce": true,
        "useRotation": true, "rotationSpeedMin": 1, "rotationSpeedMax": 1,
        "spawn": {"onBounce": [{"id": 11}], "onComplete": [{"id": 12}]})");
    Recorder r;
    Particle p = Make(bundle, r.Fn(), 0, {0, 9});
    float rotationBefore = p.rotation;
    p.Update(Particle::kStep, r.Fn());
    EXPECT_FLOAT_EQ(p.position.y, 9); // velocity y was 0 during this step
    // The first step left y at 9 but gained downward speed from gravity. That speed now takes the
    // particle to the floor, where y is set to exactly 10.
    p.Update(Particle::kStep * 2, r.Fn());
    EXPECT_FLOAT_EQ(p.position.y, 10);
    EXPECT_TRUE(p.dead);
    // Stopping on the bounce also ends the particle, so the completion spawn follows the bounce
    // spawn within the same update.
    EXPECT_EQ(r.ids, (std::vector<int32_t>{11, 12}));
    EXPECT_FLOAT_EQ(p.rotation, rotationBefore + 1); // the bouncing update's spin did not run
}

TEST(ParticleTest, BounceKeepsAShareOfTheSpeedAndAFloorAtZeroIsNoFloor) {
    auto bounce = One(R"(, "useGravity": true, "gravity": 0, "useFloor": true, "floorY": 10)",
                      R"(, "bounceFacMin": 0.5, "bounceFacMax": 0.5, "frictionMin": 0.25, "frictionMax": 0.25,
        "useMotion": true, "moveSpeedMin": 4, "moveSpeedMax": 4)");
    Recorder r;
    Particle p = Make(bounce, r.Fn(), 0.7853982f, {0, 8});
    // A speed of 4 at 45 degrees is about 2.83 on each axis, so y would go from 8 to 10.83 and is
    // put back to 10. Friction takes a quarter off x, leaving 2.12, and the bounce factor turns y
    // round at half speed, -1.41.
    p.Update(Particle::kStep, r.Fn());
    EXPECT_FLOAT_EQ(p.position.y, 10);
    EXPECT_NEAR(p.velocity.x, 4 * std::cos(0.7853982f) * 0.75f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, -4 * std::sin(0.7853982f) * 0.5f, 1e-5f);
    // A floor height of zero or less turns the floor off even with useFloor set. Gravity pulls
    // towards larger y, so a working floor at 0 would have held this particle where it starts.
    for (const char* floor : {"0", "-5"}) {
        auto none = One(R"(, "useGravity": true, "gravity": 1, "useFloor": true, "floorY": )" + std::string(floor), "");
        Particle q = Make(none, r.Fn(), 0, {0, 0});
        for (int i = 0; i < 30; ++i)
            q.Update(Particle::kStep, r.Fn());
        EXPECT_GT(q.position.y, 100) << floor;
    }
}

TEST(ParticleTest, HalfwaySpawnsFireOnceAfterHalfASecond) {
    auto bundle = One("", R"(, "useSpawns": true, "spawn": {"onHalfway": [{"id": 5}], "onStart": [{"id": 4}]})");
    Recorder r;
    Particle p = Make(bundle, r.Fn());
    // The start spawn has fired within Init, before any time has passed.
    EXPECT_EQ(r.ids, (std::vector<int32_t>{4}));
    p.Update(0.5f, r.Fn());
    // At an age of exactly 0.5 nothing fires yet; the next update goes past it. The moment is
    // fixed at half a second and not tied to the lifetime, whose middle would be at 1 s.
    EXPECT_EQ(r.ids.size(), 1u);
    p.Update(0.01f, r.Fn());
    p.Update(0.5f, r.Fn());
    EXPECT_EQ(r.ids, (std::vector<int32_t>{4, 5}));
}

TEST(ParticleTest, TintStaysBetweenItsColoursWhileAlphaAndScaleOvershoot) {
    auto bundle = One("", R"(, "useTint": true, "tintStart": 4294901760, "tintEnd": 255, "tintEase": "easeOutBack",
        "useAlpha": true, "alphaStartMin": 0, "alphaStartMax": 0, "alphaEndMin": 1, "alphaEndMax": 1, "alphaEase": "easeOutBack",
        "useScale": true, "uniformScale": true, "scaleStartMin": 1, "scaleStartMax": 1, "scaleEndMin": 2, "scaleEndMax": 2,
        "scaleEase": "easeOutBack", "scaleXStartMin": 9, "scaleXStartMax": 9)");
    Recorder r;
    Particle p = Make(bundle, r.Fn());
    EXPECT_EQ(p.color, (platform::Color{1, 0, 0, 1})); // the top byte of the packed tint is ignored
    float maxAlpha = 0, maxScale = 0;
    for (int i = 0; i < 60; ++i) {
        p.Update(1 / 30.0f, r.Fn());
        // The easing goes past its end value before settling. The tint must be held within its two
        // colours, as red would otherwise drop below 0 and blue rise above 1.
        EXPECT_GE(p.color.r, 0);
        EXPECT_LE(p.color.r, 1);
        EXPECT_GE(p.color.b, 0);
        EXPECT_LE(p.color.b, 1);
        // Uniform scale drives both axes from one pair of values, so the separate x start of 9 has
        // no effect.
        EXPECT_EQ(p.scale.x, p.scale.y);
        maxAlpha = std::max(maxAlpha, p.color.a);
        maxScale = std::max(maxScale, p.scale.x);
    }
    // The peak of easeOutBack is about 1.1, so alpha from 0 to 1 reaches about 1.1 and scale from
    // 1 to 2 about 2.1.
    EXPECT_GT(maxAlpha, 1.05f);
    EXPECT_GT(maxScale, 2.05f);
}

TEST(ParticleTest, ScaleInGrowsFromNothingToTheStartScale) {
    auto bundle = One("", R"(, "useScale": true, "scaleIn": true, "scaleInDurationFac": 0.5, "scaleInEase": "",
        "uniformScale": false, "scaleXStartMin": 2, "scaleXStartMax": 2, "scaleYStartMin": 4, "scaleYStartMax": 4,
        "scaleXEndMin": 2, "scaleXEndMax": 2, "scaleYEndMin": 0, "scaleYEndMax": 0, "scaleXEase": "bogus", "scaleYEase": "")");
    Recorder r;
    Particle p = Make(bundle, r.Fn());
    // Init already sets the scale to zero, so the sprite does not flash at full size before its
    // first update.
    EXPECT_EQ(p.scale, (platform::Vector2{0, 0}));
    p.Update(0.5f, r.Fn()); // easeInSine at half the scale-in: 1 - cos(pi / 4)
    EXPECT_NEAR(p.scale.x, 2 * (1 - std::cos(0.7853982f)), 1e-4f);
    // The scale-in lasts half of the 2 s lifetime. At 1 s it is complete and the start scale of
    // (2, 4) is reached.
    p.Update(0.5f, r.Fn());
    EXPECT_NEAR(p.scale.x, 2, 1e-4f);
    EXPECT_NEAR(p.scale.y, 4, 1e-4f);
    p.Update(0.5f, r.Fn()); // then linear (unknown and empty names) towards the end
    // The change towards the end scale runs over the time left after the scale-in, from 1 s to 2
    // s. At 1.5 s it is halfway, so y has gone from 4 to 2.
    EXPECT_NEAR(p.scale.y, 2, 1e-4f);
}

TEST(ParticleTest, RandomStartRotationTurnsOnlyTheSpriteAndAlignIgnoresIt) {
    auto random = std::make_shared<ScriptedRandom>(std::deque<float>{});
    RandomScope scope(random);
    auto free = One("", R"(, "useMotion": true, "distanceMin": 10, "distanceMax": 10, "useRotation": true,
        "randomStartRotation": true)");
    Recorder r;
    Particle p = Make(free, r.Fn(), 0.5f);
    // The speed is built from the distance, 10 * 0.64 = 6.4, along the angle of 0.5 given by Make.
    // Using the random sprite angle here would send particles off in directions the shape did not
    // choose.
    EXPECT_NEAR(p.velocity.y, 6.4f * std::sin(0.5f), 1e-4f); // heading from the shape
    EXPECT_NE(p.rotation, 0.5f);
    auto aligned = One("", R"(, "useRotation": true, "randomStartRotation": true, "align": true)");
    Particle q = Make(aligned, r.Fn(), 0.5f);
    // With align the sprite keeps to its heading, so the random start angle is left out.
    EXPECT_FLOAT_EQ(q.rotation, 0.5f);
}

TEST(ParticleTest, ChildrenFollowAndDieWithTheParticle) {
    auto bundle = One("", R"(, "useChilds": true, "useMotion": true, "distanceMin": 50, "distanceMax": 50,
        "childs": [{"id": 1, "adoptRotation": true}, {"id": 2}])");
    Recorder r;
    Particle p = Make(bundle, r.Fn(), 0.25f);
    // The children are made during Init, so they exist before the first update.
    ASSERT_EQ(p.children.size(), 2u);
    r.made[0]->rotation = 3; // the effect's own rotation before the particle's was added
    p.Update(1, r.Fn());
    EXPECT_EQ(r.made[0]->position, p.position);
    // The child's rotation is replaced by the particle's 0.25 and not added to, since the 3 set
    // above would otherwise give 3.25.
    EXPECT_FLOAT_EQ(r.made[0]->rotation, 0.25f);
    EXPECT_EQ(r.made[1]->position, p.position);
    // The age becomes 2.5, past the lifetime of 2, and the dying particle marks its children dead
    // along with itself.
    p.Update(1.5f, r.Fn());
    EXPECT_TRUE(r.made[0]->dead && r.made[1]->dead);
}

} // namespace
} // namespace narravel::test
