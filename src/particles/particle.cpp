/*
 * Runs one particle from its first values to its death. Init draws the random values once and
 * stores each eased range as a start plus a delta, the form the ease functions take. Update
 * evaluates those eases at the current age, while gravity motion and spin are added up step by
 * step. Position and rotation must be set before Init, which derives the start point and the
 * velocity from them. Both methods create other effects through the spawn function, and Death ends
 * the child effects together with the particle.
 */
#include "particles/particle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"

namespace narravel::player::particles {

using platform::Random;

namespace {

// The table would answer an empty name with linear; fade-in and scale-in start from a sine ease
// instead.
EaseFunction EaseOrSine(const std::string& name) {
    return EasingTable::Get(name.empty() ? std::string_view("easeInSine") : std::string_view(name));
}

} // namespace

// Each channel maps 0..255 to 0..1: 0xFF8000 gives red 1, green about 0.502 and blue 0.
platform::Color UnpackTint(uint32_t tint) {
    return {float((tint >> 16) & 0xFF) / 255.0f, float((tint >> 8) & 0xFF) / 255.0f, float(tint & 0xFF) / 255.0f, 1};
}

// settings points into the emitter record, so that record must outlive the particle. A floorY of
// -1 means no floor, because Update bounces only when floorY is above 0.
Particle::Particle(const BundleData::Emitter& emitter, std::shared_ptr<const SpriteSource> spriteSource)
    : sprite(std::move(spriteSource)), settings(&emitter.particleSettings), useGravity(emitter.useGravity),
      gravity(emitter.gravity), floorY(emitter.useFloor ? emitter.floorY : -1) {}

void Particle::Init(const SpawnFunction& spawn) {
    const BundleData::Settings& s = *settings;
    lifetime = Random::Range(s.durationMin, s.durationMax);
    startPosition = position;

    if (useGravity) {
        bounceFactor = Random::Range(s.bounceFacMin, s.bounceFacMax);
        // Holds the share that is kept, not lost: a friction of 0.2 leaves 0.8 of the horizontal
        // speed after a bounce.
        frictionFactor = 1 - Random::Range(s.frictionMin, s.frictionMax);
        if (s.useMotion) {
            float speed = Random::Range(s.moveSpeedMin, s.moveSpeedMax);
            velocity = platform::Vector2{std::cos(rotation), std::sin(rotation)} * speed;
        }
    } else if (s.useMotion) {
        float distance = Random::Range(s.distanceMin, s.distanceMax);
        // Without gravity, velocity is the whole displacement and not a speed: Update multiplies
        // it by an ease from 0 to 1. A distance of 100 gives a vector of length 64.
        velocity = platform::Vector2{std::cos(rotation), std::sin(rotation)} * distance * 0.8f * 0.8f;
        motionCurve = EasingTable::Get(s.distanceEase);
    }

    if (s.useTint) {
        startColor = UnpackTint(s.tintStart);
        endColor = UnpackTint(s.tintEnd);
        colorCurve = EasingTable::Get(s.tintEase);
        color = startColor;
    } else {
        color = platform::Color::White();
    }

    if (s.useAlpha) {
        startAlpha = Random::Range(s.alphaStartMin, s.alphaStartMax);
        alphaDelta = Random::Range(s.alphaEndMin, s.alphaEndMax) - startAlpha;
        alphaCurve = EasingTable::Get(s.alphaEase);
        // The fade-in takes its share of the lifetime first and alphaCurve runs over the rest:
        // lifetime 2 with a factor of 0.25 gives 0.5 and 1.5.
        if (s.fadeIn) {
            alphaDuration = lifetime * (1 - s.fadeInDurationFac);
            fadeInDuration = lifetime * s.fadeInDurationFac;
            fadeInCurve = EaseOrSine(s.fadeInEase);
        }
    }

    if (s.useRotation) {
        // The velocity has been computed by now, so a random start rotation turns the sprite
        // without changing its direction of travel.
        if (s.randomStartRotation && !s.align) rotation = Random::Range(-kPi, kPi);
        rotationSpeed = Random::Range(s.rotationSpeedMin, s.rotationSpeedMax);
        if (s.randomRotationDirection && Random::Range(-1.0f, 1.0f) > 0) rotationSpeed = -rotationSpeed;
    }

    if (s.useScale) {
        if (s.uniformScale) {
            scaleXCurve = scaleYCurve = EasingTable::Get(s.scaleEase);
            float start = Random::Range(s.scaleStartMin, s.scaleStartMax);
            float end = Random::Range(s.scaleEndMin, s.scaleEndMax);
            startScale = {start, start};
            scaleDelta = {end - start, end - start};
        } else {
            scaleXCurve = EasingTable::Get(s.scaleXEase);
            scaleYCurve = EasingTable::Get(s.scaleYEase);
            float sx = Random::Range(s.scaleXStartMin, s.scaleXStartMax);
            float sy = Random::Range(s.scaleYStartMin, s.scaleYStartMax);
            float ex = Random::Range(s.scaleXEndMin, s.scaleXEndMax);
            float ey = Random::Range(s.scaleYEndMin, s.scaleYEndMax);
            startScale = {sx, sy};
            scaleDelta = {ex - sx, ey - sy};
        }
        if (s.scaleIn) {
            scaleDuration = lifetime * (1 - s.scaleInDurationFac);
            scaleInDuration = lifetime * s.scaleInDurationFac;
            scaleInCurve = EaseOrSine(s.scaleInEase);
            scale = {0, 0};
        } else {
            scale = startScale;
        }
    } else {
        scale = {1, 1};
    }

    // Spawning comes after the rotation draw because Spawn passes the particle's current position
    // and rotation on to the new effect.
    if (s.useSpawns) {
        for (const BundleData::Spawn& entry : s.spawn.onStart)
            Spawn(spawn, entry);
        halfwayPending = !s.spawn.onHalfway.empty();
    }

    if (s.useChilds) {
        // A refused spawn returns null and is left out, so Update and Death can use the children
        // without a null check.
        children.clear();
        for (const BundleData::Spawn& entry : s.childs)
            if (EffectPtr child = Spawn(spawn, entry)) children.push_back(std::move(child));
    }
}

void Particle::Update(float dt, const SpawnFunction& spawn) {
    if (dead) return; // dead is final: no second death and no second round of its spawns
    const BundleData::Settings& s = *settings;
    age += dt;
    // An expiring particle no longer moves, so its onComplete effects appear where the previous
    // update left it.
    if (age > lifetime) {
        Death(spawn);
        return;
    }
    // Gravity motion and spin are stored per step, not per second: a dt of 1/30 counts as about 2
    // steps.
    float steps = dt / kStep;

    if (useGravity) {
        position = position + velocity * steps;
        velocity.y += gravity * steps;
        if (s.align) rotation = std::atan2(velocity.y, velocity.x);
        // The floor lies towards larger y. Putting the particle back on it stops a deep overshoot
        // from counting as another bounce at the next update. A velocity.y of 10 with a bounce
        // factor of 0.5 becomes -5.
        if (floorY > 0 && position.y > floorY) {
            position.y = floorY;
            velocity.x *= frictionFactor;
            velocity.y = -(velocity.y * bounceFactor);
            SpawnEvent(spawn, s.spawn.onBounce);
            if (s.stopOnBounce) {
                Death(spawn);
                return;
            }
        }
    } else if (s.useMotion) {
        position = startPosition + velocity * motionCurve(age, 0, 1, lifetime);
    }

    if (s.useTint) {
        float k = std::clamp(colorCurve(age, 0, 1, lifetime), 0.0f, 1.0f);
        // std::clamp lets NaN through because both of its comparisons are false, so NaN is caught
        // after it and shows the start colour.
        if (std::isnan(k)) k = 0;
        color = platform::Color::Lerp(startColor, endColor, k);
    }

    // Has to follow the tint step, which replaces the whole colour, alpha included.
    if (s.useAlpha) {
        if (s.fadeIn && age < fadeInDuration)
            color.a = fadeInCurve(age, 0, startAlpha, fadeInDuration);
        else if (s.fadeIn)
            color.a = alphaCurve(age - fadeInDuration, startAlpha, alphaDelta, alphaDuration);
        else
            color.a = alphaCurve(age, startAlpha, alphaDelta, lifetime);
    }

    if (s.useRotation) rotation += rotationSpeed * steps;

    if (s.useScale) {
        bool scalingIn = s.scaleIn && age < scaleInDuration;
        float duration = s.scaleIn ? scaleDuration : lifetime;
        // Without a scale-in, scaleInDuration stays 0 and t is simply the age.
        float t = age - scaleInDuration;
        scale.x = scalingIn ? scaleInCurve(age, 0, startScale.x, scaleInDuration)
                            : scaleXCurve(t, startScale.x, scaleDelta.x, duration);
        if (s.uniformScale)
            scale.y = scale.x;
        else
            scale.y = scalingIn ? scaleInCurve(age, 0, startScale.y, scaleInDuration)
                                : scaleYCurve(t, startScale.y, scaleDelta.y, duration);
    }

    if (halfwayPending && age > 0.5f) {
        halfwayPending = false;
        SpawnEvent(spawn, s.spawn.onHalfway);
    }

    if (s.useChilds) {
        for (const EffectPtr& child : children) {
            child->position = position;
            if (child->adoptRotation) child->rotation = rotation;
        }
    }
}

EffectPtr Particle::Spawn(const SpawnFunction& spawn, const BundleData::Spawn& entry) {
    EffectPtr effect = spawn(entry);
    if (effect) {
        effect->position = position;
        // Added to the effect's own rotation rather than replacing it. The system stored
        // baseRotation before returning the effect, so this turn is not part of it.
        if (entry.adoptRotation) effect->rotation += rotation;
    }
    return effect;
}

void Particle::SpawnEvent(const SpawnFunction& spawn, const std::vector<BundleData::Spawn>& entries) {
    if (!settings->useSpawns) return;
    for (const BundleData::Spawn& entry : entries)
        Spawn(spawn, entry);
}

void Particle::Death(const SpawnFunction& spawn) {
    SpawnEvent(spawn, settings->spawn.onComplete);
    dead = true;
    // The system removes dead effects after its particle pass, so the children leave its list in
    // the same update.
    if (settings->useChilds)
        for (const EffectPtr& child : children)
            child->dead = true;
}

} // namespace narravel::player::particles
