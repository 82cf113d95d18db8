#pragma once
// ParticleSequence: a timeline that fires emitters one after another at set delays (counted from its
// creation), each at the sequence's position with a random turn. At most one entry fires per update.
#include "particles/particle_effect_base.h"

namespace narravel::player::particles {

class ParticleSequence final : public ParticleEffectBase {
public:
    explicit ParticleSequence(const BundleData::Sequence& sequenceData) : data(&sequenceData) {}

    void Init(const SpawnFunction& spawn) override;
    void Update(float dt, ParticleList& particles, const SpawnFunction& spawn) override;
    void NextEffect();

    // The emitter id of a componentId text: decimal digits with an optional sign and surrounding white
    // space, within the 32-bit range; false for anything else.
    static bool ParseEmitterId(const std::string& text, int32_t& id);

    const BundleData::Sequence* data;
    float time = 0;
    float nextTime = 0;
    int index = -1;
};

} // namespace narravel::player::particles
