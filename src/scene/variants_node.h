#pragma once
// VariantsNode: a group whose only child is the description that one object variable selects (exact,
// case-sensitive match of its value; no default). When the variable changes the scene rebuilds the tree:
// earlier selections stay in the group, hidden, and are shown again (not rebuilt) when selected again.
// The runtime node is a plain TransformNode::Node.
#include <string>

#include <tsl/ordered_map.h>

#include "scene/node_kind.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {

class VariantsNode : public NodeKind<VariantsNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string name; // the object variable that selects the variant
        tsl::ordered_map<std::string, SceneGraph::NodeDescriptionPtr> values;
    };

    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr& description,
                                const SceneGraph::Variables& variables) override;
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
