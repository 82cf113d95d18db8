// Particle runtime: 10,000 live particles (gravity, spin, fade, tint and scale all on) advanced one 30 Hz
// frame and handed to a renderer: the mesh-update renderer (CPU mesh rebuild) and the shader-uniform
// renderer (uniform arrays of 59 batches). The "pct_of_33ms_frame" counter is the share of a 33 ms frame on
// one core (goal: at most 3 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "particles/particle_effect_system.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/gfx/render_device.h"

namespace narravel::player::particles {
namespace {

// Fills one particle system with a single burst, then times its updates with each of two
// renderers. Both benchmarks go through Run with the same bundle, atlas and random seed, so the
// renderer kind is the only difference between them. The burst happens in an untimed first update,
// and its size is checked before timing begins.
constexpr size_t kParticles = 10000;

std::shared_ptr<const BundleData> Bundle() {
    std::string why;
    // Equal minimum and maximum spawn counts make the burst size independent of the random
    // numbers. The tints are packed RGB in decimal: 16777215 is 0xFFFFFF, white, and 16744448 is
    // 0xFF8000, orange.
    auto b = ReadBundleData(R"({"emitters": [{"id": 1, "name": "many", "duration": 0,
        "core": {"type": "circle", "params": {"radius": 100, "radial": true}},
        "spawnCountMin": 10000, "spawnCountMax": 10000, "useGravity": true, "gravity": 0.01,
        "particleSettings": {"componentID": "dot", "durationMin": 100000, "durationMax": 100000,
          "useMotion": true, "moveSpeedMin": 0.1, "moveSpeedMax": 0.5, "useRotation": true,
          "rotationSpeedMin": 0.01, "rotationSpeedMax": 0.05, "useAlpha": true, "alphaStartMin": 1,
          "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0, "alphaEase": "easeInQuad", "useTint": true,
          "tintStart": 16777215, "tintEnd": 16744448, "tintEase": "easeOutSine", "useScale": true,
          "uniformScale": true, "scaleStartMin": 1, "scaleStartMax": 2, "scaleEndMin": 0.5, "scaleEndMax": 1,
          "scaleEase": "easeOutCubic"}}]})",
                            why);
    return std::make_shared<BundleData>(std::move(*b));
}

std::shared_ptr<const AtlasData> Atlas() {
    auto a = std::make_shared<AtlasData>();
    AtlasData::Frame f;
    f.frame = {0, 0, 8, 8};
    f.spriteSourceSize = {0, 0, 8, 8};
    f.pivot = {0.5f, 0.5f};
    // The frame name must match the bundle's componentID, "dot".
    a->frames["dot"] = f;
    return a;
}

void Run(benchmark::State& state, ParticleRendererKind kind) {
    static auto device = platform::RenderDevice::CreateHeadless(64, 64); // materials need a device
    // Seeded before the system exists, so each run draws the same random speeds and scales.
    platform::Random::Seed(1);
    platform::World world;
    platform::Entity* parent = world.CreateEntity("layer");
    // The budget's first number equals the burst size; a lower kParticles alone would no longer
    // match the 10000 written in the bundle.
    ParticleEffectSystem system(1, Bundle(), Atlas(), platform::Texture::White(), &parent->GetTransform(), kind,
                                ParticleBudget{kParticles, 16});
    system.Update(1 / 30.0f);
    // After SkipWithError the timed loop below does not run, so a smaller burst cannot pass as a
    // fast result.
    if (system.particles().size() != kParticles) state.SkipWithError("the burst did not fill the system");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        system.Update(1 / 30.0f);
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // Read after the loop, so it shows how many particles were still alive at the end.
    state.counters["particles"] = double(system.particles().size());
    // 0.99 ms per update gives 3, the goal's limit.
    state.counters["pct_of_33ms_frame"] = 100 * spent.count() / double(state.iterations()) / 0.033;
}

void BM_UpdateAndMesh10k(benchmark::State& state) { Run(state, ParticleRendererKind::MeshUpdate); }
void BM_UpdateAndShaderUniforms10k(benchmark::State& state) { Run(state, ParticleRendererKind::ShaderUniform); }

BENCHMARK(BM_UpdateAndMesh10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAndShaderUniforms10k)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::player::particles
