/*
 * Builds particle nodes along one path: a loaded bundle spawns an effect, and CreateNode puts that
 * effect into a Node that joins the parent group. Create follows this path for descriptions, and
 * the contract methods offer the same steps singly to the scene. The node reaches its effect
 * system through system(), which turns null after Release, so later calls do nothing.
 */
#include "nodes/particles/particles_node.h"

#include <mutex>

#include "drama/record_registry.h"
#include "nodes/particles/particle_bundle_loader.h"
#include "scene/scene_2d.h"
#include "scene/scene_registered_types.h"

namespace narravel::player::scene2dnodes {

using particles::ParticleBundle;
using particles::ParticleEffectSystem;

// Returns null when no bundle is held or the bundle yields no system for the emitter. Otherwise
// the Effect owns the system and destroys it if no node ever takes it over.
std::shared_ptr<ParticlesContract::Effect> ParticlesNode::Bundle::Spawn(const std::string& emitter,
                                                                        platform::Transform& parent) {
    if (!bundle) return nullptr;
    std::unique_ptr<ParticleEffectSystem> system = bundle->Spawn(emitter, &parent);
    if (!system) return nullptr;
    return std::make_shared<Effect>(std::move(system));
}

// --- Node --------------------------------------------------------------------------------------------

ParticlesNode::Node::Node(const std::string& name, GroupNode& parent, std::shared_ptr<ParticlesContract::Effect> effect,
                          std::string layer)
    : SceneGraph::Node(name), effect_(std::move(effect)), layer_(std::move(layer)) {
    // The parent becomes the owner, so a node must be made with new and not deleted by its maker.
    parent.AddChild(this);
}

// The contract allows effects of other classes, hence the checked cast; a null effect_ also gives
// null here.
ParticleEffectSystem* ParticlesNode::Node::system() const {
    auto* e = dynamic_cast<Effect*>(effect_.get());
    return e ? e->system.get() : nullptr;
}

void ParticlesNode::Node::SetDepth(float z) {
    if (ParticleEffectSystem* s = system()) s->SetZ(z);
}

// Hiding pauses playback and keeps the system, so showing the node again can resume it.
void ParticlesNode::Node::SetActive(bool active) {
    if (ParticleEffectSystem* s = system()) s->SetPlaying(active);
}

void ParticlesNode::Node::SetLayerColor(const std::string& layer, platform::Color tint, float saturation) {
    // A tint for another layer is ignored, so just the layer named at creation colours this
    // effect.
    if (layer != layer_) return;
    if (ParticleEffectSystem* s = system()) s->SetColor(tint, saturation);
}

void ParticlesNode::Node::Update(float dt) {
    if (ParticleEffectSystem* s = system()) s->Update(dt);
}

void ParticlesNode::Node::Release() {
    // Destroyed explicitly because effect_ is shared and another holder could keep it alive past
    // the reset. If this was the last reference, ~Effect calls Destroy again, so Destroy must
    // tolerate a second call.
    if (ParticleEffectSystem* s = system()) s->Destroy();
    effect_.reset();
}

// --- Factory and contract ----------------------------------------------------------------------------

void ParticlesNode::OnEnable() {
    SceneGraph::RegisterFactory<Description>(this);
    // Released first: a token of this same contract released after the new install would clear it.
    contractToken_.Release();
    contractToken_ = Scene2D::InstallParticlesContract(*this);
}

// Undoes both registrations made in OnEnable; enabling again installs a fresh contract token.
void ParticlesNode::OnDisable() {
    SceneGraph::UnregisterFactory<Description>(this);
    contractToken_.Release();
}

// Goes through RequestBundle so that the request uses the same pair of paths GetBundle later asks
// for. Another kind of description, or an empty path, requests nothing.
void ParticlesNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d || d->path.empty()) return;
    RequestBundle(sink, d->path, d->atlasPath);
}

SceneGraph::Node* ParticlesNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                        GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d || !parent || !assets) return nullptr;
    platform::Transform* layer = parent->GetOrAdd(d->layer);
    if (!layer) return nullptr;
    auto bundle = GetBundle(*assets, d->path, d->atlasPath);
    if (!bundle) return nullptr;
    auto effect = bundle->Spawn(d->emitter, *layer);
    if (!effect) return nullptr;
    // The unchecked cast holds because this class's GetBundle returns its own Bundle, whose Spawn
    // makes this Effect and returns null rather than one without a system. The reference stays
    // valid until the effect is handed on below.
    auto& system = *static_cast<Effect&>(*effect).system;
    system.SetName(d->id);
    system.SetX(d->x);
    system.SetY(d->y);
    system.SetScale(d->scale);
    system.SetRotation(d->rotation);
    return CreateNode(d->id, *parent, std::move(effect), d->layer);
}

void ParticlesNode::RequestBundle(AssetRequestSink& sink, const std::string& path, const std::string& atlasPath) {
    if (path.empty()) return;
    // The loader reads the bundle path as its first path and the atlas path as its second, so this
    // order matters.
    sink.Request<ParticleBundleLoader>(path, {atlasPath});
}

std::shared_ptr<ParticlesContract::Bundle> ParticlesNode::GetBundle(AssetSource& assets, const std::string& path,
                                                                    const std::string& atlasPath) {
    if (path.empty()) return nullptr;
    std::shared_ptr<ParticleBundle> loaded = assets.Get<ParticleBundle>(path, {atlasPath});
    // Each call makes a new wrapper, while the loaded bundle inside remains shared.
    return loaded ? std::make_shared<Bundle>(std::move(loaded)) : nullptr;
}

SceneGraph::Node* ParticlesNode::CreateNode(const std::string& name, GroupNode& parent,
                                            std::shared_ptr<ParticlesContract::Effect> effect,
                                            const std::string& layer) {
    // The constructor has already added the node to `parent`; the returned pointer does not own
    // it.
    return new Node(name, parent, std::move(effect), layer);
}

void RegisterParticlesNodeRecords() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSceneRecords();
        drama::RecordRegistry& reg = drama::RecordRegistry::Global();
        using D = ParticlesNode::Description;
        NARRAVEL_RECORD_DERIVED(reg, D, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.ParticlesNode+Description", path, atlasPath, emitter,
                                layer, x, y, scale, rotation);
    });
}

ParticlesNode* AddParticlesNodeKind(platform::Entity& host) {
    // Declares the record before the component is added.
    RegisterParticlesNodeRecords();
    return host.AddComponent<ParticlesNode>();
}

} // namespace narravel::player::scene2dnodes
