#pragma once
// ParticlesContract: what the scene module needs of the particle runtime to place the effect of a
// `Particles` command. The scene knows neither the bundle loader type nor the particles node; the particle
// node kind installs an implementation with Scene2D::InstallParticlesContract while it is enabled. Without
// one, `Particles` commands request nothing and place nothing.
#include <memory>
#include <string>

#include "resources/asset_request.h"
#include "scene/scene_graph.h"

namespace narravel::platform {
class Transform;
}
namespace narravel::player::scene2dnodes {
class GroupNode;
}

namespace narravel::player {

class ParticlesContract {
public:
    // One spawned effect (a particle effect system): its local pose inside the parent it was spawned under.
    class Effect {
    public:
        virtual ~Effect() = default;
        virtual void SetX(float x) = 0; // scene pixels
        virtual void SetY(float y) = 0;
        virtual void SetScale(float s) = 0;          // local scale (s, s, 1)
        virtual void SetRotation(float radians) = 0; // about the z axis
    };

    // A loaded particle bundle.
    class Bundle {
    public:
        virtual ~Bundle() = default;
        // A new effect of the named emitter with its engine object under parent; null when the bundle has
        // no such emitter.
        virtual std::shared_ptr<Effect> Spawn(const std::string& emitter, platform::Transform& parent) = 0;
    };

    virtual ~ParticlesContract() = default;
    // Requests the bundle at path with its atlas (key: path, [atlasPath]) under the bundle loader type.
    virtual void RequestBundle(AssetRequestSink& sink, const std::string& path, const std::string& atlasPath) = 0;
    // The bundle loaded under that key, or null.
    virtual std::shared_ptr<Bundle> GetBundle(AssetSource& assets, const std::string& path,
                                              const std::string& atlasPath) = 0;
    // The particles node showing effect in layer: constructed under parent, which takes it over.
    virtual SceneGraph::Node* CreateNode(const std::string& name, scene2dnodes::GroupNode& parent,
                                         std::shared_ptr<Effect> effect, const std::string& layer) = 0;
};

} // namespace narravel::player
