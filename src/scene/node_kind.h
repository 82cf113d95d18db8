#pragma once
// NodeKind<Kind>: the base of a node kind's scene component. It is the kind's NodeFactory, registered with
// SceneGraph for `Kind::Description` while the component is enabled, and gives the two operations most
// kinds leave as they are: no child descriptions (Expand) and nothing to preload (Preload).
//
// A new kind (particles, skeletal, video ...) writes only what is its own:
//
//     class ParticleNode : public NodeKind<ParticleNode> {
//     public:
//         struct Description : SceneGraph::NodeDescription { std::string effect; };
//         void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
//         SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
//                                  scene2dnodes::GroupNode* parent) override;
//     };
//
// and adds the component to the scene's host entity (as AddCoreNodeKinds does for the core kinds). A kind
// that needs its own OnEnable or OnDisable calls the base's from it.
#include "platform/core/behaviour.h"
#include "scene/node_factory.h"

namespace narravel::player {

template <class Kind> class NodeKind : public platform::Behaviour, public NodeFactory {
public:
    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr&, const SceneGraph::Variables&) override {
        return {};
    }
    void Preload(AssetRequestSink&, const SceneGraph::NodeDescriptionPtr&) override {}

protected:
    void OnEnable() override { SceneGraph::RegisterFactory<typename Kind::Description>(this); }
    void OnDisable() override { SceneGraph::UnregisterFactory<typename Kind::Description>(this); }
};

} // namespace narravel::player
