#pragma once
// Emitter shapes: where a new particle starts and which way it heads. The emitter calls Preload once
// per batch with the batch's size, then Emit for each particle before the particle's Init. Box: a
// width x height rectangle; circle: a disc or a sector; ring: a circle's edge, at random or spread evenly.
#include <memory>
#include <string>

#include "particles/bundle_data.h"

namespace narravel::player::particles {

class ParticleEffectBase;
class Particle;

class EmitterShape {
public:
    explicit EmitterShape(const BundleData::Params& shapeParams) : params(shapeParams) {}
    virtual ~EmitterShape() = default;
    virtual void Preload(int /*count*/) {}
    virtual void Emit(const ParticleEffectBase& emitter, Particle& particle) = 0;

    // Null for a type other than "box", "circle" or "ring".
    static std::unique_ptr<EmitterShape> Make(const std::string& type, const BundleData::Params& params);

    BundleData::Params params;
};

class BoxShape final : public EmitterShape {
public:
    using EmitterShape::EmitterShape;
    void Emit(const ParticleEffectBase& emitter, Particle& particle) override;
};

class CircleShape final : public EmitterShape {
public:
    using EmitterShape::EmitterShape;
    void Emit(const ParticleEffectBase& emitter, Particle& particle) override;
};

class RingShape final : public EmitterShape {
public:
    using EmitterShape::EmitterShape;
    void Preload(int count) override;
    void Emit(const ParticleEffectBase& emitter, Particle& particle) override;

    float nextAngle = 0;
    float angleStep = 0;
};

} // namespace narravel::player::particles
