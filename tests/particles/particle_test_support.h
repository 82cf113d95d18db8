#pragma once
// Shared pieces of the particle tests: deterministic random sources installed for one test, and bundles
// written as small JSON texts on top of a settings record whose switches are all off.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "particles/bundle_data.h"
#include "particles/particle_effect_system.h"
#include "platform/core/random.h"

namespace narravel::test {

// u_i = i * 2654435761 mod 2^32 for i = 1, 2, ...: reproducible without the library's generator, so a
// separate calculation can follow the same draws.
class CounterRandom final : public platform::RandomSource {
public:
    uint32_t NextUInt() override { return uint32_t(++i_ * 2654435761ull); }

private:
    uint64_t i_ = 0;
};

// Hands out the given values (as Random::Value() results, 0..1) in order, then 0.5; counts the draws.
class ScriptedRandom final : public platform::RandomSource {
public:
    explicit ScriptedRandom(std::deque<float> values = {}) : values_(std::move(values)) {}
    uint32_t NextUInt() override {
        ++draws;
        float v = 0.5f;
        if (!values_.empty()) {
            v = values_.front();
            values_.pop_front();
        }
        return uint32_t(std::lround(double(v) * 16777215.0)) << 8;
    }
    int draws = 0;

private:
    std::deque<float> values_;
};

// Installs a source for the test's life and restores the default afterwards.
class RandomScope {
public:
    explicit RandomScope(std::shared_ptr<platform::RandomSource> source) { platform::Random::SetSource(source); }
    ~RandomScope() { platform::Random::SetSource(nullptr); }
};

// A bundle from its JSON text; fails the test when it does not read.
inline std::shared_ptr<const player::particles::BundleData> Bundle(const std::string& json) {
    std::string why;
    auto b = player::particles::ReadBundleData(json, why);
    EXPECT_TRUE(b) << why;
    return std::make_shared<player::particles::BundleData>(b ? std::move(*b) : player::particles::BundleData{});
}

// An atlas with a 20 x 10 frame "dot" at (0, 0) with pivot 0.5, and a 3-frame animation "mc_run_000N".
inline std::shared_ptr<const player::particles::AtlasData> SmallAtlas() {
    player::particles::AtlasData a;
    player::particles::AtlasData::Frame f;
    f.frame = {0, 0, 20, 10};
    f.spriteSourceSize = {0, 0, 20, 10};
    f.pivot = {0.5f, 0.5f};
    a.frames["dot"] = f;
    for (int k = 1; k <= 3; ++k)
        a.frames["mc_run_000" + std::to_string(k)] = f;
    a.meta.emplace().image = "page.png";
    return std::make_shared<player::particles::AtlasData>(std::move(a));
}

// A system without entity or renderer running the bundle's emitter `id`.
inline std::unique_ptr<player::particles::ParticleEffectSystem>
Simulate(const std::shared_ptr<const player::particles::BundleData>& bundle, int id = 1,
         player::particles::ParticleBudget budget = {}) {
    return std::make_unique<player::particles::ParticleEffectSystem>(
        id, bundle, SmallAtlas(), nullptr, nullptr, player::particles::ParticleRendererKind::ShaderUniform, budget);
}

} // namespace narravel::test
