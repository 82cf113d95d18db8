#pragma once
// VariantsNode: a group whose only child is the description that one object variable selects (exact,
// case-sensitive match of its value; no default). When the variable changes the scene rebuilds the tree:
// earlier selections stay in the group, hidden, and are shown again (not rebuilt) when selected again.
// The runtime node is a plain TransformNode::Node.
#include <string>

#include <tsl/ordered_map.h>

#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {

class VariantsNode : public platform::Behaviour, public NodeFactory {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string name; // the object variable that selects the variant
        tsl::ordered_map<std::string, SceneGraph::NodeDescriptionPtr> values;
    };

    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr& description,
                                const SceneGraph::Variables& variables) override;
    void Preload(AssetRequestSink&, const SceneGraph::NodeDescriptionPtr&) override {}
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace narravel::player::scene2dnodes
