#pragma once
// ParticlesNode: the node kind that places one emitter of a particle bundle in a scene layer, at (x, y)
// with a uniform scale and a rotation in radians. Preload requests the bundle (ParticleBundleLoader,
// keyed by path and atlas path, so descriptions naming the same files share one load); Create spawns the
// named emitter under the layer's transform. The runtime node forwards depth, pause (SetActive), the
// colour of its own layer, the frame update and release to its effect system.
//
// While enabled, the kind is also the scene's particles contract: the scene's particle command loads
// bundles and builds nodes through it.
#include <memory>
#include <string>

#include "particles/particle_effect_system.h"
#include "platform/core/behaviour.h"
#include "platform/core/statics.h"
#include "scene/node.h"
#include "scene/particles_contract.h"

namespace narravel::player::scene2dnodes {

class ParticlesNode : public platform::Behaviour, public NodeFactory, public ParticlesContract {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string path;      // bundle JSON
        std::string atlasPath; // atlas JSON
        std::string emitter;
        std::string layer;
        float x = 0, y = 0;
        float scale = 1;
        float rotation = 0; // radians
    };

    // One spawned effect system, as the contract hands it around.
    class Effect : public ParticlesContract::Effect {
    public:
        explicit Effect(std::unique_ptr<particles::ParticleEffectSystem> effectSystem)
            : system(std::move(effectSystem)) {}
        // An effect that never became a node (or outlived it) takes its entity along.
        ~Effect() override {
            if (system) system->Destroy();
        }
        void SetX(float x) override { system->SetX(x); }
        void SetY(float y) override { system->SetY(y); }
        void SetScale(float s) override { system->SetScale(s); }
        void SetRotation(float radians) override { system->SetRotation(radians); }
        std::unique_ptr<particles::ParticleEffectSystem> system;
    };

    class Bundle : public ParticlesContract::Bundle {
    public:
        explicit Bundle(std::shared_ptr<particles::ParticleBundle> loaded) : bundle(std::move(loaded)) {}
        std::shared_ptr<ParticlesContract::Effect> Spawn(const std::string& emitter,
                                                         platform::Transform& parent) override;
        std::shared_ptr<particles::ParticleBundle> bundle;
    };

    class Node : public SceneGraph::Node {
    public:
        // Adds itself to parent, which owns it from then on.
        Node(const std::string& name, GroupNode& parent, std::shared_ptr<ParticlesContract::Effect> effect,
             std::string layer);
        void SetDepth(float z) override;
        void SetActive(bool active) override;
        void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override;
        void Update(float dt) override;
        void Release() override;

        // Null once released (or when the effect is not a particle effect system).
        particles::ParticleEffectSystem* system() const;
        const std::string& layer() const { return layer_; }

    private:
        std::shared_ptr<ParticlesContract::Effect> effect_;
        std::string layer_;
    };

    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr&, const SceneGraph::Variables&) override {
        return {};
    }
    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;

    // The scene's particles contract.
    void RequestBundle(AssetRequestSink& sink, const std::string& path, const std::string& atlasPath) override;
    std::shared_ptr<ParticlesContract::Bundle> GetBundle(AssetSource& assets, const std::string& path,
                                                         const std::string& atlasPath) override;
    SceneGraph::Node* CreateNode(const std::string& name, GroupNode& parent,
                                 std::shared_ptr<ParticlesContract::Effect> effect, const std::string& layer) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::SinkToken contractToken_; // the scene's particles contract, while enabled
};

// Adds the particles node's record ("Narravel.Player.Scene2DNodes.ParticlesNode+Description") to the
// registry (after the scene's own); safe to call again.
void RegisterParticlesNodeRecords();

// Declares the record and adds the particles node kind to the entity that hosts the scene's node kinds.
ParticlesNode* AddParticlesNodeKind(platform::Entity& host);

} // namespace narravel::player::scene2dnodes
