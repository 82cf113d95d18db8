/*
 * Builds and runs one on-screen effect from a bundle. The constructor creates the entity and
 * renderer when there is a parent, then spawns the root emitter through the same Spawn that
 * emitters, sequences and particles reach by way of spawn_. Update lets effects add to the shared
 * particle list, advances the particles, removes the dead and passes the rest to the renderer.
 * Entity and renderer are held through references that are checked at each use, so the simulation
 * also runs without them.
 */
#include "particles/particle_effect_system.h"

#include <algorithm>

#include "particles/debug_point_renderer.h"
#include "particles/mesh_update_renderer.h"
#include "particles/shader_uniform_renderer.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace narravel::player::particles {

using namespace platform;

ParticleBundle::ParticleBundle(std::shared_ptr<const BundleData> bundleData, std::shared_ptr<const AtlasData> atlasData,
                               std::shared_ptr<Texture> pageTexture)
    : bundle(std::move(bundleData)), atlas(std::move(atlasData)), texture(std::move(pageTexture)) {}

std::unique_ptr<ParticleEffectSystem> ParticleBundle::Spawn(const std::string& emitterName, Transform* parent,
                                                            ParticleRendererKind renderer) {
    if (!bundle || !atlas) return nullptr;
    // Resolving the name before building the system means an unknown name leaves no entity behind.
    // From here on the emitter is addressed by id.
    const BundleData::Emitter* emitter = bundle->FindEmitterByName(emitterName);
    if (!emitter) return nullptr;
    return std::make_unique<ParticleEffectSystem>(emitter->id, bundle, atlas, texture, parent, renderer);
}

ParticleEffectSystem::ParticleEffectSystem(int32_t emitterId, std::shared_ptr<const BundleData> bundleData,
                                           std::shared_ptr<const AtlasData> atlasData, std::shared_ptr<Texture> texture,
                                           Transform* parent, ParticleRendererKind rendererKind, ParticleBudget limits)
    : bundle_(std::move(bundleData)), atlas_(std::move(atlasData)), texture_(std::move(texture)), budget_(limits) {
    if (parent) {
        Entity& parentEntity = parent->GetEntity();
        Entity* entity = parentEntity.GetWorld().CreateEntity("particles");
        entity->SetLayer(parentEntity.Layer());
        entity->SetParent(&parentEntity, false);
        container_ = entity;
        switch (rendererKind) {
        case ParticleRendererKind::ShaderUniform: {
            auto* r = entity->AddComponent<ShaderUniformRenderer>();
            r->Init(texture_);
            renderer_ = r;
            break;
        }
        case ParticleRendererKind::MeshUpdate: {
            auto* r = entity->AddComponent<MeshUpdateRenderer>();
            r->Init(texture_);
            renderer_ = r;
            break;
        }
        case ParticleRendererKind::DebugPoint: {
            auto* r = entity->AddComponent<DebugPointRenderer>();
            r->Init();
            renderer_ = r;
            break;
        }
        }
    }
    // Must be set before the root is spawned, because that emitter's Init already receives it, and
    // calling an empty std::function throws. The lambda captures this, so the system has to stay
    // at its address; the deleted copy operations also rule out implicit moves.
    spawn_ = [this](const BundleData::Spawn& entry) { return Spawn(entry); };
    BundleData::Spawn root;
    root.type = 0;
    root.id = emitterId;
    root.scale = 1;
    Spawn(root);
}

ParticleEffectSystem::~ParticleEffectSystem() = default;

ParticleRenderer* ParticleEffectSystem::renderer() const {
    // The reference is held as a Component, while ParticleRenderer is a separate base of the
    // renderer classes, so only a dynamic_cast can get from one to the other.
    Component* c = renderer_.Get();
    return c ? dynamic_cast<ParticleRenderer*>(c) : nullptr;
}

EffectPtr ParticleEffectSystem::Spawn(const BundleData::Spawn& entry) {
    if (entry.type != 0 && entry.type != 1) return nullptr;
    // The depth counts Spawn calls still in progress, as when an effect's Init spawns another
    // effect. The root runs at depth 0, so 16 nested levels are created and the next is refused.
    // Both limits share one flag: the first refusal is logged and later ones of either kind are
    // silent.
    if (effects_.size() >= budget_.maxEffects || spawnDepth_ >= kMaxSpawnDepth) {
        if (!budget_.effectsReported) {
            budget_.effectsReported = true;
            Log::Warning(spawnDepth_ >= kMaxSpawnDepth
                             ? "Particle effects nest deeper than " + std::to_string(kMaxSpawnDepth) +
                                   " levels (an effect that spawns itself?); the deeper ones are not created"
                             : "Particle effect reached its budget of " + std::to_string(budget_.maxEffects) +
                                   " effects; further spawns are not created");
        }
        return nullptr;
    }
    ++spawnDepth_;
    EffectPtr effect;
    if (entry.type == 1)
        effect = SpawnSequence(entry.id);
    else
        effect = SpawnEmitter(entry.id);
    --spawnDepth_;
    if (effect) {
        // Set after Init has returned, so an effect's own Init does not see these values yet.
        effect->adoptRotation = entry.adoptRotation;
        effect->baseRotation = effect->rotation;
    }
    return effect;
}

std::shared_ptr<SpriteSource> ParticleEffectSystem::MakeSprite(const BundleData::Emitter& emitter) const {
    const BundleData::Settings& settings = emitter.particleSettings;
    BundleData::ComponentParams params = settings.componentParams.value_or(BundleData::ComponentParams{});
    if (settings.componentType == 1) {
        auto frames = atlas_->AnimationFrames(settings.componentID);
        if (frames.empty()) return nullptr;
        // Drawn once per emitter, so two emitters of the same record can animate at different
        // speeds.
        float frameTime = Random::Range(params.animationSpeedMin, params.animationSpeedMax);
        return std::make_shared<SpriteFrameAnimation>(frames, params.anchorX, params.anchorY, frameTime, params.loop);
    }
    if (settings.componentType == 0) {
        const AtlasData::Frame* frame = atlas_->FindFrame(settings.componentID);
        if (!frame) return nullptr;
        return std::make_shared<SpriteFrame>(*frame, params.anchorX, params.anchorY);
    }
    return nullptr;
}

std::shared_ptr<ParticleEmitter> ParticleEffectSystem::SpawnEmitter(int32_t id) {
    const BundleData::Emitter* data = bundle_->FindEmitter(id);
    if (!data) return nullptr;
    auto emitter = std::make_shared<ParticleEmitter>(*data, MakeSprite(*data), &budget_);
    // Init may spawn effects of its own, which therefore enter effects_ ahead of the emitter that
    // created them.
    emitter->Init(spawn_);
    effects_.push_back(emitter);
    return emitter;
}

std::shared_ptr<ParticleSequence> ParticleEffectSystem::SpawnSequence(int32_t id) {
    const BundleData::Sequence* data = bundle_->FindSequence(id);
    if (!data) return nullptr;
    auto sequence = std::make_shared<ParticleSequence>(*data);
    sequence->Init(spawn_);
    effects_.push_back(sequence);
    return sequence;
}

void ParticleEffectSystem::Update(float dt) {
    // While paused the renderer is not called either, so the last picture stays on screen.
    if (!playing) return;
    // Effects appended during the pass (children of new emitters, emitters a sequence fires) run in it too.
    for (size_t i = 0; i < effects_.size(); ++i) {
        // The copied pointer keeps the effect alive and valid when a spawn makes the vector
        // reallocate; a reference into effects_ would dangle.
        EffectPtr effect = effects_[i]; // the list may grow (and move) while the effect runs
        effect->Update(dt, particles_, spawn_);
    }
    // Spawning from here can grow effects_ but not particles_, since effects receive the particle
    // list only in their Update. That keeps this loop's iterators valid. Effects created here
    // first run in the next update.
    for (Particle& particle : particles_)
        particle.Update(dt, spawn_);
    // Removal waits until both passes are over, because a dying particle marks its children dead
    // during the second one.
    std::erase_if(effects_, [](const EffectPtr& e) { return e->dead; });
    std::erase_if(particles_, [](const Particle& p) { return p.dead; });
    // Called for an empty list too, which is how MeshUpdateRenderer learns to hide its mesh.
    if (ParticleRenderer* r = renderer()) r->UpdateParticles(particles_);
}

// localPosition keeps its value without an entity, so the setters work in a simulation-only system
// as well. Each setter changes one axis and sends the whole vector.
void ParticleEffectSystem::ApplyPosition() {
    if (Entity* e = container_.Get()) e->GetTransform().SetLocalPosition(localPosition);
}

void ParticleEffectSystem::SetX(float x) {
    localPosition.x = x;
    ApplyPosition();
}

void ParticleEffectSystem::SetY(float y) {
    localPosition.y = y;
    ApplyPosition();
}

void ParticleEffectSystem::SetZ(float z) {
    localPosition.z = z;
    ApplyPosition();
}

void ParticleEffectSystem::SetRotation(float radians) {
    // The transform takes degrees: a quarter turn of about 1.571 radians becomes 90 around z.
    if (Entity* e = container_.Get()) e->GetTransform().SetLocalEulerAngles({0, 0, radians * kRad2Deg});
}

void ParticleEffectSystem::SetScale(float s) {
    // z keeps a factor of 1, so the blend weight that MeshUpdateRenderer stores in vertex z is not
    // scaled along.
    if (Entity* e = container_.Get()) e->GetTransform().SetLocalScale({s, s, 1});
}

void ParticleEffectSystem::SetName(const std::string& name) {
    if (Entity* e = container_.Get()) e->SetName(name);
}

std::string ParticleEffectSystem::GetName() const {
    Entity* e = container_.Get();
    return e ? e->Name() : std::string();
}

void ParticleEffectSystem::SetColor(Color tint, float saturation) {
    if (ParticleRenderer* r = renderer()) r->SetColor(tint, saturation);
}

// The renderer goes first because it lives on the container entity. Effects and particles are left
// in place, so a later Update still simulates them but finds no renderer to pass them to.
void ParticleEffectSystem::Destroy() {
    if (ParticleRenderer* r = renderer()) r->Destroy();
    if (Entity* e = container_.Get()) e->GetWorld().Destroy(e);
    renderer_.Reset();
    container_.Reset();
}

} // namespace narravel::player::particles
