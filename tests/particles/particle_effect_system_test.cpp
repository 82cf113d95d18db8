// The effect system: spawning, update order, pausing, child spawns and the bounds that keep downloaded
// bundles from exhausting the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "particle_test_support.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace player::particles;

// In a spawn entry, type 0 looks among the emitters and type 1 among the sequences. Another type
// or an unknown id gives null and adds nothing to the effect list.
TEST(ParticleEffectSystemTest, SpawnTypesAndBaseRotation) {
    auto bundle = Bundle(R"({"emitters": [{"id": 1, "rotation": 0.5, "infinite": true},
        {"id": 2, "infinite": true}], "sequences": [{"id": 3, "effects": [{"delay": 5}]}]})");
    auto system = Simulate(bundle);
    ASSERT_EQ(system->effects().size(), 1u);
    EXPECT_FLOAT_EQ(system->effects()[0]->baseRotation, 0.5f);
    BundleData::Spawn entry;
    entry.type = 2;
    entry.id = 1;
    EXPECT_EQ(system->Spawn(entry), nullptr);
    entry.type = 0;
    entry.id = 99;
    EXPECT_EQ(system->Spawn(entry), nullptr);
    EXPECT_EQ(system->effects().size(), 1u);
    entry.id = 1;
    entry.adoptRotation = true;
    auto effect = system->Spawn(entry);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->adoptRotation);
    // A spawned effect takes its base rotation from the emitter's data, and adoptRotation does not
    // change it.
    EXPECT_FLOAT_EQ(effect->baseRotation, 0.5f);
    entry.type = 1;
    entry.id = 3;
    EXPECT_NE(system->Spawn(entry), nullptr);
    // The root, the second emitter 1 and the sequence; the two refused entries left no trace.
    EXPECT_EQ(system->effects().size(), 3u);
}

TEST(ParticleEffectSystemTest, ChildrenStandBeforeTheirEmitterAndFollowItsRotation) {
    auto bundle = Bundle(R"({"emitters": [{"id": 1, "rotation": 1, "infinite": true,
        "childs": [{"type": 0, "id": 2, "adoptRotation": true}, {"type": 5, "id": 2}, {"type": 0, "id": 42}]},
        {"id": 2, "rotation": 0.5, "infinite": true}]})");
    auto system = Simulate(bundle);
    ASSERT_EQ(system->effects().size(), 2u); // entries that name nothing are skipped
    auto& child = *system->effects()[0];
    auto& root = *system->effects()[1];
    EXPECT_FLOAT_EQ(child.rotation, 1.5f);
    root.position = {10, 20};
    system->Update(0.1f);
    // A single update is enough for the child to take over its emitter's new position.
    EXPECT_EQ(child.position, (platform::Vector2{10, 20}));
    EXPECT_FLOAT_EQ(child.rotation, 1.5f);
    root.rotation = 2;
    system->Update(0.1f);
    EXPECT_FLOAT_EQ(child.rotation, 2.5f);
}

// With a spawn interval of 10 and a lifetime of 100, exactly one particle exists throughout, so
// its age serves as the system's clock.
TEST(ParticleEffectSystemTest, PausedSystemsStandStillAndMakeUpNoTime) {
    auto bundle = Bundle(R"({"emitters": [{"id": 1, "infinite": true, "core": {"type": "box"},
        "spawnCountMin": 1, "spawnCountMax": 1, "spawnFrequencyMin": 10, "spawnFrequencyMax": 10,
        "particleSettings": {"componentID": "dot", "durationMin": 100, "durationMax": 100}}]})");
    auto system = Simulate(bundle);
    system->Update(0.5f);
    ASSERT_EQ(system->particles().size(), 1u);
    float age = system->particles()[0].age;
    system->SetPlaying(false);
    for (int i = 0; i < 5; ++i)
        system->Update(1);
    EXPECT_FLOAT_EQ(system->particles()[0].age, age);
    system->SetPlaying(true);
    system->Update(0.25f);
    // The five paused updates of 1 each are lost for good. A system that made them up would add
    // 5.25 here, not 0.25.
    EXPECT_FLOAT_EQ(system->particles()[0].age, age + 0.25f);
}

// Pins the order of work across three frames. What a dying particle spawns waits for the next
// frame, while what a sequence fires still runs in the current one. Changing the order of effects
// and particles within Update would shift these times.
TEST(ParticleEffectSystemTest, DeathSpawnsRunFromTheNextFrameAndSequencesFireInTheSamePass) {
    auto bundle = Bundle(R"({"emitters": [
        {"id": 1, "duration": 0, "core": {"type": "box"}, "spawnCountMin": 1, "spawnCountMax": 1,
         "particleSettings": {"componentID": "dot", "durationMin": 0.15, "durationMax": 0.15, "useSpawns": true,
           "spawn": {"onComplete": [{"type": 1, "id": 9}]}}},
        {"id": 2, "infinite": true, "childs": [{"type": 0, "id": 3}]},
        {"id": 3, "infinite": true}],
      "sequences": [{"id": 9, "delay": 0, "effects": [{"componentType": 2, "componentId": "2", "delay": 0}]}]})");
    auto system = Simulate(bundle);
    system->Update(0.1f);
    // The emitter has a duration of 0 and still gives birth to its one particle in its first
    // update.
    ASSERT_EQ(system->particles().size(), 1u);
    system->Update(0.1f); // the particle dies: its sequence joins the list, not yet run
    EXPECT_TRUE(system->particles().empty());
    // The emitter itself has finished and left the list, so the one effect is the new sequence.
    ASSERT_EQ(system->effects().size(), 1u);
    auto* sequence = dynamic_cast<ParticleSequence*>(system->effects()[0].get());
    ASSERT_NE(sequence, nullptr);
    // Time 0 shows that the sequence was added after this frame's effects had run.
    EXPECT_FLOAT_EQ(sequence->time, 0);
    system->Update(0.1f); // the sequence fires emitter 2; it and its child run in this same pass
    // The sequence has left the list after firing its only effect. Emitter 2 and its child remain,
    // with the child in front.
    ASSERT_EQ(system->effects().size(), 2u);
    auto* child = dynamic_cast<ParticleEmitter*>(system->effects()[0].get());
    auto* fired = dynamic_cast<ParticleEmitter*>(system->effects()[1].get());
    ASSERT_TRUE(child && fired);
    EXPECT_EQ(child->data->id, 3);
    // Both carry the full step of 0.1, although they did not exist when the frame began.
    EXPECT_FLOAT_EQ(child->time, 0.1f);
    EXPECT_FLOAT_EQ(fired->time, 0.1f);
}

// Both systems come from one bundle, so anything kept in the shared data instead of in the system
// would make them disturb each other.
TEST(ParticleEffectSystemTest, TwoSystemsOfOneBundleRunIndependently) {
    ParticleBundle bundle(Bundle(R"({"emitters": [{"id": 1, "name": "a", "infinite": true, "core": {"type": "box",
        "params": {"width": 50}}, "spawnCountMin": 1, "spawnCountMax": 1, "spawnFrequencyMin": 0.1,
        "spawnFrequencyMax": 0.1, "particleSettings": {"componentID": "dot", "durationMin": 9, "durationMax": 9}}]})"),
                          SmallAtlas(), nullptr);
    EXPECT_EQ(bundle.Spawn("b", nullptr), nullptr);
    auto one = bundle.Spawn("a", nullptr);
    auto two = bundle.Spawn("a", nullptr);
    for (int i = 0; i < 5; ++i) {
        one->Update(0.1f);
        two->Update(0.05f);
    }
    // The first particle comes with the first update and another follows every 0.1. Five steps of
    // 0.1 give 5 particles, while five of 0.05 cover 0.25 and give 3, at 0, 0.1 and 0.2.
    EXPECT_EQ(one->particles().size(), 5u);
    EXPECT_EQ(two->particles().size(), 3u);
    // Each system draws its own positions across the box's width of 50.
    EXPECT_NE(one->particles()[0].position.x, two->particles()[0].position.x);
}

// Each case would grow without end or feed unusable numbers into the simulation if nothing held it
// back: an enormous burst, an emitter naming itself twice as a child and so doubling at each
// level, a particle spawning its own emitter at birth and death, and negative or overflowing
// times.
TEST(ParticleEffectSystemTest, AbsurdBundlesStayWithinTheBudget) {
    struct Case {
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"huge counts", R"({"emitters": [{"id": 1, "infinite": true, "core": {"type": "circle"},
            "spawnCountMin": 1000000000, "spawnCountMax": 1000000000, "spawnFrequencyMin": 0.01,
            "spawnFrequencyMax": 0.01, "maxParticles": 0,
            "particleSettings": {"componentID": "dot", "durationMin": 100, "durationMax": 100}}]})"},
        {"an emitter that is its own child", R"({"emitters": [{"id": 1, "infinite": true,
            "childs": [{"type": 0, "id": 1}, {"type": 0, "id": 1}]}]})"},
        {"a particle that respawns its emitter at birth and death", R"({"emitters": [{"id": 1, "duration": 0,
            "core": {"type": "box"}, "spawnCountMin": 50, "spawnCountMax": 50,
            "particleSettings": {"componentID": "dot", "durationMin": 0, "durationMax": 0, "useSpawns": true,
              "useChilds": true, "childs": [{"id": 1}],
              "spawn": {"onStart": [{"id": 1}], "onComplete": [{"id": 1}, {"type": 1, "id": 2}]}}}],
            "sequences": [{"id": 2, "effects": [{"componentType": 2, "componentId": "1"}]}]})"},
        {"not-a-number times", R"({"emitters": [{"id": 1, "duration": -5, "core": {"type": "ring",
            "params": {"angle": 1, "uniform": true}}, "spawnCountMin": 1, "spawnCountMax": 1,
            "particleSettings": {"componentID": "mc_run", "componentType": 1, "durationMin": -1, "durationMax": 1e39,
              "useAlpha": true, "useScale": true, "useTint": true, "alphaEase": "easeInOutElastic"}}]})"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ParticleBudget budget;
        budget.maxParticles = 2000;
        budget.maxEffects = 300;
        auto system = Simulate(Bundle(c.json), 1, budget);
        for (int i = 0; i < 20; ++i) {
            system->Update(1 / 30.0f);
            // Checked after each update and not just at the end, so that a passing peak is caught
            // too. Particles must stay strictly within their budget, while the check on effects
            // leaves room for 60 more than theirs.
            ASSERT_LE(system->particles().size(), 2000u) << c.name;
            ASSERT_LE(system->effects().size(), 300u + 60u) << c.name;
        }
        // No result is compared after these two steps; the point is that an update with a time
        // that is no number, or with an enormous one, returns at all.
        system->Update(std::numeric_limits<float>::quiet_NaN());
        system->Update(1e30f);
    }
}

// Bursts of 7 against a budget of 10: the first fits, and only 3 of the next do. Later updates
// keep running into the limit, because new bursts are due much more often than the old particles
// die.
TEST(ParticleEffectSystemTest, BudgetLimitsAreLoggedOnce) {
    LogCapture log;
    ParticleBudget budget;
    budget.maxParticles = 10;
    auto system = Simulate(Bundle(R"({"emitters": [{"id": 1, "name": "many", "infinite": true, "core": {"type": "box"},
        "spawnCountMin": 7, "spawnCountMax": 7, "spawnFrequencyMin": 0.01, "spawnFrequencyMax": 0.01,
        "particleSettings": {"componentID": "dot", "durationMin": 100, "durationMax": 100}}]})"),
                           1, budget);
    for (int i = 0; i < 10; ++i)
        system->Update(0.1f);
    // Exactly 10 means that a burst is cut to the room left; dropping it whole would leave 7.
    EXPECT_EQ(system->particles().size(), 10u);
    size_t lines = 0;
    for (const auto& e : log.Entries())
        lines += e.message.find("budget of 10 particles") != std::string::npos;
    // The limit was hit in many frames and reported once, which keeps a bad bundle from flooding
    // the log.
    EXPECT_EQ(lines, 1u);
}

} // namespace
} // namespace narravel::test
