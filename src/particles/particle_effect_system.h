#pragma once
// ParticleBundle: one loaded bundle (its two records and the page picture). ParticleEffectSystem: one
// effect on screen, started by one emitter of the bundle; it owns the "particles" entity that carries its
// placement, its running effects, its live particles and its renderer. Update advances the effects, then
// the particles, drops what died and hands the particles to the renderer.
//
// Bounds for downloaded content: a system holds at most budget.maxParticles particles and
// budget.maxEffects effects, and effects that create effects while initialising stop at kMaxSpawnDepth
// (an emitter that lists itself as its own child); each limit is logged once per system.
#include <memory>
#include <string>
#include <vector>

#include "particles/bundle_data.h"
#include "particles/particle.h"
#include "particles/particle_emitter.h"
#include "particles/particle_renderer.h"
#include "particles/particle_sequence.h"
#include "platform/core/component.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/gfx/texture.h"

namespace narravel::player::particles {

class ParticleEffectSystem;

class ParticleBundle {
public:
    ParticleBundle(std::shared_ptr<const BundleData> bundleData, std::shared_ptr<const AtlasData> atlasData,
                   std::shared_ptr<platform::Texture> pageTexture);

    // A new system of the first emitter with that exact name under parent, or null (nothing is made).
    std::unique_ptr<ParticleEffectSystem> Spawn(const std::string& emitterName, platform::Transform* parent,
                                                ParticleRendererKind renderer = ParticleRendererKind::ShaderUniform);
    // Lets go of the page picture; systems spawned earlier keep their own reference to it.
    void Destroy() { texture.reset(); }

    std::shared_ptr<const BundleData> bundle;
    std::shared_ptr<const AtlasData> atlas;
    std::shared_ptr<platform::Texture> texture;
};

class ParticleEffectSystem {
public:
    static constexpr int kMaxSpawnDepth = 16;

    // parent null: a system without entity and renderer (simulation only: tests, benchmarks, tools).
    ParticleEffectSystem(int32_t emitterId, std::shared_ptr<const BundleData> bundleData,
                         std::shared_ptr<const AtlasData> atlasData, std::shared_ptr<platform::Texture> texture,
                         platform::Transform* parent,
                         ParticleRendererKind rendererKind = ParticleRendererKind::ShaderUniform,
                         ParticleBudget limits = {});
    ~ParticleEffectSystem();
    ParticleEffectSystem(const ParticleEffectSystem&) = delete;
    ParticleEffectSystem& operator=(const ParticleEffectSystem&) = delete;

    EffectPtr Spawn(const BundleData::Spawn& entry);
    std::shared_ptr<ParticleEmitter> SpawnEmitter(int32_t id);
    std::shared_ptr<ParticleSequence> SpawnSequence(int32_t id);
    void Update(float dt);

    void SetX(float x);
    void SetY(float y);
    void SetZ(float z);
    void SetRotation(float radians);
    void SetScale(float s);
    void SetName(const std::string& name);
    std::string GetName() const;
    void SetColor(platform::Color tint, float saturation);
    void SetPlaying(bool play) { playing = play; }
    // Destroys the renderer and the entity; the system draws nothing afterwards.
    void Destroy();

    platform::Entity* container() const { return container_.Get(); }
    // Null once the renderer's entity is gone.
    ParticleRenderer* renderer() const;
    const std::vector<EffectPtr>& effects() const { return effects_; }
    const ParticleList& particles() const { return particles_; }
    ParticleList& particles() { return particles_; }
    const ParticleBudget& budget() const { return budget_; }

    platform::Vector3 localPosition;
    bool playing = true;

private:
    void ApplyPosition();
    std::shared_ptr<SpriteSource> MakeSprite(const BundleData::Emitter& emitter) const;

    std::shared_ptr<const BundleData> bundle_;
    std::shared_ptr<const AtlasData> atlas_;
    std::shared_ptr<platform::Texture> texture_;
    ParticleBudget budget_;
    platform::Ref<platform::Entity> container_;
    platform::Ref<platform::Component> renderer_;
    std::vector<EffectPtr> effects_;
    ParticleList particles_;
    SpawnFunction spawn_;
    int spawnDepth_ = 0;
};

} // namespace narravel::player::particles
