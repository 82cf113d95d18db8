#pragma once
// ParticleEmitter: the running form of one bundle emitter. It emits batches of particles at random
// intervals through its shape, turns by its auto rotation, and keeps its child effects at its position.
// Limits that keep downloaded content from exhausting the frame: the system's particle budget caps every
// batch, an interval below kMinSpawnInterval counts as that interval, a burst fires once, and one update
// fires at most kMaxBatchesPerUpdate batches.
#include <memory>
#include <vector>

#include "particles/emitter_shape.h"
#include "particles/particle.h"
#include "particles/particle_effect_base.h"
#include "particles/sprite_source.h"

namespace narravel::player::particles {

// What one effect system may hold at once. Shared by the system with its emitters.
struct ParticleBudget {
    size_t maxParticles = 16384;
    size_t maxEffects = 1024;
    bool particlesReported = false; // the budget's log lines are written once per system
    bool effectsReported = false;
    bool batchesReported = false;
};

class ParticleEmitter final : public ParticleEffectBase {
public:
    static constexpr float kMinSpawnInterval = 0.001f;
    static constexpr int kMaxBatchesPerUpdate = 256;

    ParticleEmitter(const BundleData::Emitter& emitterData, std::shared_ptr<const SpriteSource> spriteSource,
                    ParticleBudget* systemBudget = nullptr);

    void Init(const SpawnFunction& spawn) override;
    void Update(float dt, ParticleList& particles, const SpawnFunction& spawn) override;
    void Emit(float timeOffset, ParticleList& particles, const SpawnFunction& spawn);

    const BundleData::Emitter* data;
    std::unique_ptr<EmitterShape> shape;
    std::shared_ptr<const SpriteSource> sprite;
    float time = 0;
    float nextSpawnTime = 0;
    std::vector<EffectPtr> children;

private:
    ParticleBudget* budget_;
    bool burstFired_ = false;
};

} // namespace narravel::player::particles
