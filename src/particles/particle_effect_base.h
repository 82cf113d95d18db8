#pragma once
// ParticleEffectBase: a running effect of an effect system (an emitter or a sequence). Effects and
// particles never construct effects themselves: they ask the system through the spawn function, which
// returns the new, initialised effect (already in the system's list) or null. Creators that keep an effect
// (child effects) share it, so a child that died and left the list is still safe to move.
#include <functional>
#include <memory>
#include <vector>

#include "particles/bundle_data.h"
#include "platform/core/math.h"

namespace narravel::player::particles {

class ParticleEffectBase;
class Particle;

using EffectPtr = std::shared_ptr<ParticleEffectBase>;
using SpawnFunction = std::function<EffectPtr(const BundleData::Spawn&)>;
using ParticleList = std::vector<Particle>;

class ParticleEffectBase {
public:
    virtual ~ParticleEffectBase() = default;
    virtual void Init(const SpawnFunction& spawn) = 0;
    virtual void Update(float dt, ParticleList& particles, const SpawnFunction& spawn) = 0;

    platform::Vector2 position;
    float rotation = 0;
    float baseRotation = 0;
    bool dead = false;
    bool adoptRotation = false;
};

} // namespace narravel::player::particles
