// A seeded effect stepped at fixed time steps lands its particles where a separate single-precision
// calculation of the motion rules puts them (tests/particles/golden_particles.py prints the table).
#include <gtest/gtest.h>

#include "particle_test_support.h"

namespace narravel::test {
namespace {

// Particles live 3 s, while the longest run below is 16 steps of 0.125 s, or 2 s. None dies, so an
// index into the list keeps meaning the same particle.
constexpr const char* kGoldenBundle = R"({"emitters": [{
  "id": 1, "name": "golden", "core": {"type": "box", "params": {"width": 100, "height": 50}},
  "spawnFrequencyMin": 0.5, "spawnFrequencyMax": 0.5, "spawnCountMin": 2, "spawnCountMax": 2,
  "infinite": true, "useGravity": true, "gravity": 0.2, "rotation": 0.3,
  "particleSettings": {"componentType": 0, "componentID": "dot", "durationMin": 3, "durationMax": 3,
    "useMotion": true, "moveSpeedMin": 2, "moveSpeedMax": 4, "bounceFacMin": 0.5, "bounceFacMax": 0.5,
    "frictionMin": 0.1, "frictionMax": 0.1}}]})";

// One expected position: after `frame` updates, the particle at index `particle` of the system's
// list, counted in spawn order.
struct GoldenRow {
    int frame;
    size_t particle;
    float x, y;
};

constexpr GoldenRow kGolden[] = {
    {2, 0, 88.6123f, 47.3477f},     {2, 1, 37.7271f, 68.6727f},     {8, 0, 235.4848f, 464.0336f},
    {8, 1, 159.5107f, 477.5977f},   {8, 2, 142.8190f, 144.6690f},   {8, 3, 83.5709f, 163.4071f},
    {16, 0, 431.3146f, 1649.6196f}, {16, 1, 321.8889f, 1652.8359f}, {16, 2, 342.5973f, 971.4738f},
    {16, 3, 249.8975f, 979.8639f},
};

TEST(ParticleGoldenTest, SeededEffectFollowsTheIndependentCalculation) {
    // Declared before the system, so the replaced random source stays in place for the whole run
    // and is given back after the system is gone.
    RandomScope random(std::make_shared<CounterRandom>());
    auto system = Simulate(Bundle(kGoldenBundle));
    // Pairs of a frame and the particle count expected there. At frame 8 the clock is exactly 1.0,
    // yet the batch due at 1.0 is not out: two batches of two make 4. At frame 16 the batches from
    // 0, 0.5, 1 and 1.5 make 8.
    const std::pair<int, size_t> counts[] = {{2, 2}, {8, 4}, {16, 8}};
    int frame = 0;
    for (auto [until, count] : counts) {
        // The frame counter carries over between checkpoints, so one single run is inspected at
        // frames 2, 8 and 16.
        while (frame < until) {
            system->Update(0.125f);
            ++frame;
        }
        // This must be an ASSERT: going on with a shorter list would make the row lookup below
        // read past its end.
        ASSERT_EQ(system->particles().size(), count) << "frame " << frame;
        for (const GoldenRow& row : kGolden) {
            if (row.frame != frame) continue;
            const auto& p = system->particles()[row.particle];
            EXPECT_NEAR(p.position.x, row.x, 2e-3f) << "frame " << frame << " particle " << row.particle;
            EXPECT_NEAR(p.position.y, row.y, 2e-3f) << "frame " << frame << " particle " << row.particle;
        }
    }
}

TEST(ParticleGoldenTest, TheSameSeedGivesTheSameRunAndAnotherSeedDoesNot) {
    auto run = [](uint32_t seed) {
        // Each call installs a new source with the given seed, so the second run with seed 7
        // starts from the first draw again instead of continuing the sequence.
        RandomScope random(std::make_shared<platform::DefaultRandomSource>(seed));
        auto system = Simulate(Bundle(kGoldenBundle));
        for (int i = 0; i < 10; ++i)
            system->Update(0.125f);
        std::vector<float> xs;
        for (const auto& p : system->particles())
            xs.push_back(p.position.x);
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

} // namespace
} // namespace narravel::test
