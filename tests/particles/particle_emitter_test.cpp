// Emitters and sequences on their own: batch timing, bursts, rotation, children and spawn counts.
#include <gtest/gtest.h>

#include <set>

#include "particle_test_support.h"
#include "particles/particle_emitter.h"
#include "particles/particle_sequence.h"

namespace narravel::test {
namespace {

using namespace player::particles;

// One emitter definition with a long-lived particle of the small atlas's frame; `extra` adds keys.
std::shared_ptr<const BundleData> EmitterBundle(const std::string& extra, const std::string& more = "") {
    // The `extra` text lands inside the emitter object, so it must start with a comma, while
    // `more` follows the emitter's closing brace and so needs its own leading comma to add another
    // emitter to the array. A key given again in `extra` has to win over the one written here: the
    // burst test passes a spawnCountMin of 3 after this text's 1 and expects three particles.
    return Bundle(R"({"emitters": [{"id": 1, "name": "e", "core": {"type": "box", "params": {}},
        "spawnCountMin": 1, "spawnCountMax": 1, "spawnFrequencyMin": 0.1, "spawnFrequencyMax": 0.1,
        "particleSettings": {"componentID": "dot", "durationMin": 100, "durationMax": 100})" +
                  extra + "}" + more + "]}");
}

// The emitter takes its sprite as a shared pointer that may be null; the test without a sprite
// passes nullptr in place of this frame.
std::shared_ptr<SpriteSource> Dot() { return std::make_shared<SpriteFrame>(*SmallAtlas()->FindFrame("dot"), 0, 0); }

// Answers a spawn request with a null effect, for tests whose emitters and sequences are not
// expected to create child effects.
SpawnFunction NoSpawn() {
    return [](const BundleData::Spawn&) { return EffectPtr(); };
}

std::vector<float> Ages(const ParticleList& list, size_t from = 0) {
    std::vector<float> out;
    for (size_t i = from; i < list.size(); ++i)
        out.push_back(list[i].age);
    return out;
}

// With 0.1 s between batches, a frame of 0.25 s covers the batches due at 0, 0.1 and 0.2. Each new
// particle starts with the time that has passed since its batch was due, so the ages are 0.25,
// 0.15 and 0.05 and the spacing does not depend on the frame rate.
TEST(ParticleEmitterTest, LongFramesFireSeveralBatchesWithTheirLateness) {
    auto bundle = EmitterBundle(R"(, "infinite": true)");
    ParticleEmitter emitter(bundle->emitters[0], Dot());
    ParticleList particles;
    emitter.Update(0.25f, particles, NoSpawn());
    auto ages = Ages(particles);
    ASSERT_EQ(ages.size(), 3u);
    EXPECT_NEAR(ages[0], 0.25f, 1e-6f);
    EXPECT_NEAR(ages[1], 0.15f, 1e-6f);
    EXPECT_NEAR(ages[2], 0.05f, 1e-6f);
    // The next spawn time is a point on the emitter's own clock, not a countdown: the last batch
    // was due at 0.2, so the next is at 0.3, which is 0.05 s after this frame.
    EXPECT_NEAR(emitter.nextSpawnTime, 0.3f, 1e-6f);
}

TEST(ParticleEmitterTest, TimedEmitterFiresUntilItsDurationThenDies) {
    auto bundle = Bundle(R"({"emitters": [{"id": 1, "core": {"type": "box"}, "duration": 1,
        "spawnCountMin": 1, "spawnCountMax": 1, "spawnFrequencyMin": 0.5, "spawnFrequencyMax": 0.5,
        "particleSettings": {"componentID": "dot", "durationMin": 100, "durationMax": 100}}]})");
    ParticleEmitter emitter(bundle->emitters[0], Dot());
    ParticleList particles;
    emitter.Update(0.4f, particles, NoSpawn());
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_NEAR(particles[0].age, 0.4f, 1e-6f);
    // The clock goes from 0.4 to 0.8 and passes the batch due at 0.5, whose particle is therefore
    // 0.3 s old at the end of the frame.
    emitter.Update(0.4f, particles, NoSpawn());
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_NEAR(particles[1].age, 0.3f, 1e-6f);
    EXPECT_FALSE(emitter.dead);
    // The clock reaches 1.2, past the duration of 1. A batch would have been due at exactly 1.0,
    // but the count stays at 2, so the end of the duration does not belong to the emitting time.
    emitter.Update(0.4f, particles, NoSpawn());
    EXPECT_TRUE(emitter.dead);
    EXPECT_EQ(particles.size(), 2u);
}

TEST(ParticleEmitterTest, BurstFiresOnceEvenOverFramesWithoutTime) {
    auto bundle = EmitterBundle(R"(, "duration": 0, "spawnCountMin": 3, "spawnCountMax": 3)");
    ParticleEmitter emitter(bundle->emitters[0], Dot());
    ParticleList particles;
    // Two updates of length zero leave the clock at 0, where the first batch is due. The burst
    // must be remembered as fired, or the second call would add three more particles.
    emitter.Update(0, particles, NoSpawn());
    emitter.Update(0, particles, NoSpawn());
    EXPECT_EQ(particles.size(), 3u);
    EXPECT_FALSE(emitter.dead);
    // A duration of 0 ends once some time has passed, not during the updates at time 0, so the
    // emitter is still alive when its burst goes out.
    emitter.Update(1 / 30.0f, particles, NoSpawn());
    EXPECT_TRUE(emitter.dead);
    EXPECT_EQ(particles.size(), 3u);
}

TEST(ParticleEmitterTest, AutoRotationTurnsPerSixtiethOfASecond) {
    auto bundle = EmitterBundle(R"(, "infinite": true, "autoRotation": 0.01, "spawnCountMax": 0)");
    ParticleEmitter emitter(bundle->emitters[0], Dot());
    ParticleList particles;
    for (int i = 0; i < 30; ++i)
        emitter.Update(1 / 30.0f, particles, NoSpawn());
    // Thirty updates of 1/30 s make one second, which is 60 sixtieths, and 60 times 0.01 gives
    // 0.6. Reading autoRotation as an angle per update would give 0.3.
    EXPECT_NEAR(emitter.rotation, 0.6f, 1e-4f);
}

TEST(ParticleEmitterTest, SpawnCountsDrawFromTheHalfOpenRange) {
    // The fixed seed makes the draws repeat from run to run, which matters because the case from 1
    // to 3 must show both of its values within 40 draws.
    RandomScope random(std::make_shared<platform::DefaultRandomSource>(5));
    struct Case {
        int min, max;
        std::set<size_t> allowed;
    };
    // The maximum is left out of the draw, so 1 to 3 gives 1 or 2 and 0 to 1 gives nothing but 0.
    // When the maximum is equal to the minimum or below it, the minimum is used, as in 2 to 2 and
    // 3 to 1.
    const Case cases[] = {{2, 2, {2}}, {1, 3, {1, 2}}, {0, 1, {0}}, {3, 1, {3}}};
    for (const Case& c : cases) {
        auto bundle = EmitterBundle(R"(, "infinite": true, "spawnCountMin": )" + std::to_string(c.min) +
                                    R"(, "spawnCountMax": )" + std::to_string(c.max));
        ParticleEmitter emitter(bundle->emitters[0], Dot());
        std::set<size_t> seen;
        for (int i = 0; i < 40; ++i) {
            ParticleList particles;
            // Emit is called directly to get one batch without going through the spawn timing. The
            // list is new in each round, so its size is the count that was drawn.
            emitter.Emit(0, particles, NoSpawn());
            seen.insert(particles.size());
        }
        EXPECT_EQ(seen, c.allowed) << c.min << ".." << c.max;
    }
}

TEST(ParticleEmitterTest, NoSpriteOrNoShapeEmitsNothingButStillTurnsAndEnds) {
    auto bundle = Bundle(R"({"emitters": [{"id": 1, "core": {"type": "hexagon"}, "duration": 0.5,
        "autoRotation": 0.1, "spawnCountMin": 5, "spawnCountMax": 5, "spawnFrequencyMin": 0.1,
        "spawnFrequencyMax": 0.1}]})");
    // The core type in the bundle yields no shape in either round. The second round does have a
    // sprite, so there the absent shape alone must keep the list empty.
    for (bool withSprite : {false, true}) {
        ParticleEmitter emitter(bundle->emitters[0], withSprite ? Dot() : nullptr);
        ParticleList particles;
        emitter.Update(0.25f, particles, NoSpawn());
        EXPECT_TRUE(particles.empty());
        // A quarter of a second is 15 sixtieths, and 15 times 0.1 is 1.5. Rotation and lifetime
        // must not be tied to emitting, or an effect waiting for this emitter to die would never
        // finish.
        EXPECT_NEAR(emitter.rotation, 1.5f, 1e-5f);
        // The clock stands at 0.75 after this call, past the duration of 0.5.
        emitter.Update(0.5f, particles, NoSpawn());
        EXPECT_TRUE(emitter.dead);
    }
}

TEST(ParticleEmitterTest, ZeroOrNaNFrequenciesCannotHangTheFrame) {
    // An interval of zero or less never moves the next spawn time forward, and 1e-30 is too small
    // to change a float clock that has moved away from zero. A loop that runs until it has caught
    // up would not end for these.
    for (const char* frequency : {"0", "-1", "1e-30"}) {
        auto bundle = EmitterBundle(R"(, "infinite": true, "spawnFrequencyMin": )" + std::string(frequency) +
                                    R"(, "spawnFrequencyMax": )" + frequency);
        ParticleBudget budget;
        ParticleEmitter emitter(bundle->emitters[0], Dot(), &budget);
        ParticleList particles;
        emitter.Update(100, particles, NoSpawn());
        // One particle is spawned per batch here, so the list size counts the batches, and the
        // limit per update bounds it even though the frame lasts 100 s.
        EXPECT_LE(particles.size(), size_t(ParticleEmitter::kMaxBatchesPerUpdate)) << frequency;
        // Reaching the limit is noted in the budget object passed to the constructor, which the
        // test keeps so that it can read the flag.
        EXPECT_TRUE(budget.batchesReported) << frequency;
        emitter.Update(1, particles, NoSpawn()); // the skipped backlog does not come back
        EXPECT_LE(particles.size(), size_t(2 * ParticleEmitter::kMaxBatchesPerUpdate)) << frequency;
    }
}

// Entry delays count from the end of the sequence's own delay, not from the entry before: with a
// sequence delay of 1, the entries at 0 and 0.5 fire at 1 and 1.5. The last two entries, one with
// component type 0 and one with an id that does not parse, must not reach the spawn function.
TEST(ParticleSequenceTest, EntriesFireOneUpdateAtATimeFromTheSequenceDelay) {
    auto bundle = Bundle(R"({"emitters": [{"id": 7, "rotation": 3}], "sequences": [{"id": 1, "delay": 1,
        "effects": [{"componentType": 2, "componentId": "7", "delay": 0, "rotationMin": 0.25, "rotationMax": 0.25},
                    {"componentType": 2, "componentId": " +7 ", "delay": 0.5},
                    {"componentType": 2, "componentId": "7", "delay": 0.5},
                    {"componentType": 0, "componentId": "7", "delay": 0.5},
                    {"componentType": 2, "componentId": "7x", "delay": 0.5}]}]})");
    ParticleSequence sequence(bundle->sequences[0]);
    std::vector<std::pair<float, BundleData::Spawn>> fired;
    float now = 0;
    std::vector<EffectPtr> made;
    // Returns a real effect because the sequence writes the entry's rotation onto what it gets
    // back. The list `made` keeps these effects alive for the checks after the loop.
    SpawnFunction spawn = [&](const BundleData::Spawn& s) {
        fired.push_back({now, s});
        made.push_back(std::make_shared<ParticleSequence>(bundle->sequences[0]));
        return made.back();
    };
    sequence.Init(spawn);
    ParticleList particles;
    for (int i = 0; i < 12; ++i) {
        now += 0.25f;
        sequence.Update(0.25f, particles, spawn);
    }
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_FLOAT_EQ(fired[0].first, 1);
    EXPECT_FLOAT_EQ(fired[1].first, 1.5f);
    EXPECT_FLOAT_EQ(fired[2].first, 1.75f); // due with the second, fired in the update after it
    // The request carries its own type value, 0, although the entry's componentType was 2, and the
    // id text has become the number 7.
    EXPECT_EQ(fired[0].second.type, 0);
    EXPECT_EQ(fired[0].second.id, 7);
    // The entry's range is fixed at 0.25, and that is the rotation the new effect ends up with;
    // the 3 belongs to the emitter definition.
    EXPECT_FLOAT_EQ(made[0]->rotation, 0.25f);
    // Entries that spawn nothing are still used up, so they do not keep the sequence alive.
    EXPECT_TRUE(sequence.dead);
}

TEST(ParticleSequenceTest, EmitterIdTextsReadStrictly) {
    struct Case {
        const char* text;
        bool ok;
        int32_t id;
    };
    // Spaces and tabs around the number are accepted along with one sign, but the rest must be
    // decimal digits to the end. 99999999999 fails because it is above the int32_t maximum of
    // 2147483647.
    const Case cases[] = {{"7", true, 7},    {" 12\t", true, 12}, {"-3", true, -3},          {"+4", true, 4},
                          {"7x", false, 0},  {"", false, 0},      {"  ", false, 0},          {"-", false, 0},
                          {"1.5", false, 0}, {"+-5", false, 0},   {"99999999999", false, 0}, {"0x10", false, 0}};
    for (const Case& c : cases) {
        int32_t id = 0;
        EXPECT_EQ(ParticleSequence::ParseEmitterId(c.text, id), c.ok) << '"' << c.text << '"';
        // The id is compared after a successful parse; what a failed one leaves in it is not part
        // of the contract tested here.
        if (c.ok) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

TEST(ParticleSequenceTest, AnEmptySequenceIsDeadAtOnce) {
    auto bundle = Bundle(R"({"sequences": [{"id": 1, "delay": 0}]})");
    ParticleSequence sequence(bundle->sequences[0]);
    // With no entries and no delay, Init alone has to mark the sequence dead, since no Update
    // follows here.
    sequence.Init(NoSpawn());
    EXPECT_TRUE(sequence.dead);
}

} // namespace
} // namespace narravel::test
