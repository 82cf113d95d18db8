#pragma once
// Particle: one short-lived sprite of an emitter. The emitter's shape places it, Init draws its random
// properties from the emitter's particle settings, Update advances it (gravity with a floor to bounce
// on, or an eased straight travel; spin, fade, tint, scale) and fires its spawn events. Motion under
// gravity and spinning count in steps of a 60 Hz frame.
#include <memory>
#include <vector>

#include "particles/bundle_data.h"
#include "particles/easing_table.h"
#include "particles/particle_effect_base.h"
#include "particles/sprite_source.h"
#include "platform/core/math.h"

namespace narravel::player::particles {

class Particle {
public:
    Particle(const BundleData::Emitter& emitter, std::shared_ptr<const SpriteSource> spriteSource);

    void Init(const SpawnFunction& spawn);
    void Update(float dt, const SpawnFunction& spawn);
    EffectPtr Spawn(const SpawnFunction& spawn, const BundleData::Spawn& entry);
    float BlendWeight() const { return settings->blendMode == 0 ? 1.0f : 0.0f; }

    // Public state, read by the system and the renderers.
    platform::Vector2 position;
    platform::Vector2 scale{1, 1};
    float rotation = 0;
    platform::Color color = platform::Color::White();
    bool dead = false;
    float age = 0;
    std::shared_ptr<const SpriteSource> sprite;

    // Drawn and derived state (public for tests and tools).
    const BundleData::Settings* settings;
    float lifetime = 0;
    platform::Vector2 startPosition;
    platform::Vector2 velocity;
    EaseFunction motionCurve = &EasingTable::Linear;
    bool useGravity = false;
    float gravity = 0;
    float floorY = -1;
    float bounceFactor = 0;
    float frictionFactor = 0;
    platform::Color startColor = platform::Color::White(), endColor = platform::Color::White();
    EaseFunction colorCurve = &EasingTable::Linear;
    float startAlpha = 0, alphaDelta = 0;
    EaseFunction alphaCurve = &EasingTable::Linear; // an empty alphaEase runs linearly
    float fadeInDuration = 0, alphaDuration = 0;
    EaseFunction fadeInCurve = &EasingTable::Linear;
    float rotationSpeed = 0;
    platform::Vector2 startScale, scaleDelta;
    EaseFunction scaleXCurve = &EasingTable::Linear, scaleYCurve = &EasingTable::Linear;
    float scaleInDuration = 0, scaleDuration = 0;
    EaseFunction scaleInCurve = &EasingTable::Linear;
    bool halfwayPending = false;
    std::vector<EffectPtr> children;

    static constexpr float kStep = 0.0166666f;
    static constexpr float kPi = 3.1415927f;

private:
    void Death(const SpawnFunction& spawn);
    void SpawnEvent(const SpawnFunction& spawn, const std::vector<BundleData::Spawn>& entries);
};

// 0xRRGGBB (top byte ignored) as a colour with alpha 1.
platform::Color UnpackTint(uint32_t tint);

} // namespace narravel::player::particles
