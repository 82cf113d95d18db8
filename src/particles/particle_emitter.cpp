/*
 * Turns elapsed time into batches of particles appended to a list the caller owns. Init creates
 * the child effects, Update advances the clock and decides which batches are due, and Emit makes
 * one batch within what the shared budget leaves. Once the clock of a finite emitter passes its
 * duration, the emitter is dead and Update returns before turning, spawning or moving children.
 */
#include "particles/particle_emitter.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace narravel::player::particles {

using platform::Random;

// Keeps a pointer to emitterData, not a copy, so the bundle data must outlive the emitter. Without
// a core there is no shape, and Emit then produces nothing.
ParticleEmitter::ParticleEmitter(const BundleData::Emitter& emitterData,
                                 std::shared_ptr<const SpriteSource> spriteSource, ParticleBudget* systemBudget)
    : data(&emitterData), sprite(std::move(spriteSource)), budget_(systemBudget) {
    rotation = emitterData.rotation;
    if (emitterData.core)
        shape = EmitterShape::Make(emitterData.core->type, emitterData.core->params.value_or(BundleData::Params{}));
}

void ParticleEmitter::Init(const SpawnFunction& spawn) {
    for (const BundleData::Spawn& entry : data->childs) {
        EffectPtr effect = spawn(entry);
        if (!effect) continue; // an entry that names nothing has nothing to place
        effect->position = position;
        if (entry.adoptRotation) effect->rotation += rotation;
        children.push_back(std::move(effect));
    }
}

void ParticleEmitter::Update(float dt, ParticleList& particles, const SpawnFunction& spawn) {
    time += dt;
    if (!data->infinite) {
        // A burst fires once, also when its first frames last no time at all.
        if (data->duration < 0.001f && !dead && !burstFired_) {
            burstFired_ = true;
            Emit(0, particles, spawn);
        }
        if (time > data->duration) {
            dead = true;
            return;
        }
    }
    rotation += dt * 60 * data->autoRotation;
    int batches = 0;
    // Catches up on the batches that fell due during the step. With time at 0.1, nextSpawnTime at
    // 0 and a constant interval of 0.04, batches go out for 0, 0.04 and 0.08 with offsets of 0.1,
    // 0.06 and 0.02.
    while (time > nextSpawnTime) {
        if (batches++ == kMaxBatchesPerUpdate) {
            if (budget_ && !budget_->batchesReported) {
                budget_->batchesReported = true;
                platform::Log::Warning("Particle emitter \"" + data->name + "\" is due more than " +
                                       std::to_string(kMaxBatchesPerUpdate) +
                                       " batches in one frame; the rest are skipped");
            }
            // Drops the backlog; otherwise the following updates would keep working through it.
            nextSpawnTime = time;
            break;
        }
        Emit(time - nextSpawnTime, particles, spawn);
        float interval = Random::Range(data->spawnFrequencyMin, data->spawnFrequencyMax);
        if (!(interval >= kMinSpawnInterval)) interval = kMinSpawnInterval; // also NaN
        nextSpawnTime += interval;
    }
    for (const EffectPtr& child : children) {
        child->position = position;
        // Set afresh from baseRotation, since adding the emitter's rotation on each update would
        // pile it up.
        if (child->adoptRotation) child->rotation = child->baseRotation + rotation;
    }
}

void ParticleEmitter::Emit(float timeOffset, ParticleList& particles, const SpawnFunction& spawn) {
    if (!sprite || !shape) return; // nothing to show, or nowhere to place it
    int count = Random::Range(data->spawnCountMin, data->spawnCountMax);
    if (budget_) {
        // The comparison comes first because the unsigned subtraction would wrap once the list is
        // over the limit. With 16380 of 16384 particles present, a count of 10 is cut to 4.
        size_t room = particles.size() < budget_->maxParticles ? budget_->maxParticles - particles.size() : 0;
        if (size_t(std::max(count, 0)) > room) {
            if (!budget_->particlesReported) {
                budget_->particlesReported = true;
                platform::Log::Warning("Particle effect reached its budget of " +
                                       std::to_string(budget_->maxParticles) + " particles; emitter \"" + data->name +
                                       "\" emits fewer");
            }
            count = int(room);
        }
    }
    shape->Preload(count);
    for (int i = 0; i < count; ++i) {
        Particle particle(*data, sprite);
        shape->Emit(*this, particle);
        particle.Init(spawn);
        // Runs the new particle through the time since its batch was due, so batches caught up in
        // one frame do not all start at the same age.
        particle.Update(timeOffset, spawn);
        particles.push_back(std::move(particle));
    }
}

} // namespace narravel::player::particles
