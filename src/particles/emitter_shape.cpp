/*
 * Gives a new particle its start position and heading from the emitter's placement and one shape's
 * parameters. Make picks the shape by type string, and Emit then places one particle per call,
 * overwriting position and rotation; Particle::Init later reads that rotation as the direction of
 * travel. Only RingShape keeps state between calls: Preload sets the first angle and the step, and
 * uniform Emit calls walk through them.
 */
#include "particles/emitter_shape.h"

#include <cmath>

#include "particles/particle.h"
#include "particles/particle_effect_base.h"
#include "platform/core/random.h"

namespace narravel::player::particles {

using platform::Random;

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
} // namespace

std::unique_ptr<EmitterShape> EmitterShape::Make(const std::string& type, const BundleData::Params& params) {
    if (type == "box") return std::make_unique<BoxShape>(params);
    if (type == "circle") return std::make_unique<CircleShape>(params);
    if (type == "ring") return std::make_unique<RingShape>(params);
    return nullptr;
}

void BoxShape::Emit(const ParticleEffectBase& emitter, Particle& particle) {
    float dx = Random::Range(-params.width, params.width);
    float dy = Random::Range(-params.height, params.height);
    // Halving turns the draw from -width..width into a box centred on the emitter: width 4 gives
    // hx from -2 to 2.
    float hx = dx * 0.5f, hy = dy * 0.5f;
    float theta = emitter.rotation, c = std::cos(theta), s = std::sin(theta);
    particle.position = {emitter.position.x + hx * c - hy * s, emitter.position.y + hx * s + hy * c};
    particle.rotation = params.radial ? theta + std::atan2(hy, hx) : theta;
}

void CircleShape::Emit(const ParticleEffectBase& emitter, Particle& particle) {
    // An angle near 0 selects the whole circle. Otherwise it is the full opening of a sector
    // centred on the emitter's rotation: angle 1 gives offsets from -0.5 to 0.5.
    float offset =
        std::fabs(params.angle) < 0.001f ? Random::Range(-kPi, kPi) : Random::Range(-params.angle, params.angle) * 0.5f;
    float theta = emitter.rotation, phi = theta + offset;
    particle.position = emitter.position;
    if (params.radius > 0.001f) {
        // The distance is drawn evenly, not the area, so particles lie denser towards the centre.
        float d = Random::Range(0.0f, params.radius);
        particle.position = particle.position + platform::Vector2{std::cos(phi), std::sin(phi)} * d;
    }
    particle.rotation = params.radial ? phi : theta;
}

void RingShape::Preload(int count) {
    float a = params.angle;
    // On a full circle the end meets the start, so the angle is split by count: 4 particles sit a
    // quarter turn apart. An open arc is split by count - 1 to reach both ends: angle 1 with 3
    // particles gives -0.5, 0 and 0.5.
    if (kTwoPi - a < 0.1f) {
        nextAngle = a;
        angleStep = count > 0 ? a / float(count) : 0;
    } else {
        nextAngle = a * -0.5f;
        // A single particle of an arc sits at the arc's start; there is no second one to step to.
        angleStep = count > 1 ? a / float(count - 1) : 0;
    }
}

void RingShape::Emit(const ParticleEffectBase& emitter, Particle& particle) {
    float offset;
    if (params.uniform) {
        offset = nextAngle;
        nextAngle += angleStep;
    } else {
        offset = Random::Range(-params.angle, params.angle) * 0.5f;
    }
    float theta = emitter.rotation, phi = theta + offset;
    particle.position = emitter.position + platform::Vector2{std::cos(phi), std::sin(phi)} * params.radius;
    particle.rotation = params.radial ? phi : theta;
}

} // namespace narravel::player::particles
