#pragma once
// NodeFactory: what each node kind implements (normally its scene component, which registers itself for
// its own description type with SceneGraph::RegisterFactory<T> when enabled and unregisters when disabled).
//
// The scene calls the three operations from its two walks (scene_graph.h):
//   Expand   both walks, on every rebuild: the child descriptions of a description for the given variables
//            (empty when it has none). Same input, same list; no side effects.
//   Preload  preload walk only: request the assets the node will need; nothing else.
//   Create   build walk: build this one node under parent (its constructor adds it to parent's children)
//            and never its children, which the walk builds from Expand. Null when the description is not
//            this kind's or the node cannot be built (missing asset, no such scene layer). A group kind
//            returns a TransformNode::Node. The returned node is owned by parent.
#include "scene/scene_graph.h"

namespace narravel::player {

class NodeFactory {
public:
    virtual ~NodeFactory() = default;
    virtual SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr& description,
                                        const SceneGraph::Variables& variables) = 0;
    virtual void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) = 0;
    virtual SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                     scene2dnodes::GroupNode* parent) = 0;
};

} // namespace narravel::player
