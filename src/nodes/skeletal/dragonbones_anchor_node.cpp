#include "nodes/skeletal/dragonbones_anchor_node.h"

namespace narravel::player::scene2dnodes {

DragonbonesAnchorNode::Node::Node(std::string name, GroupNode* parent, std::string dragonbonesID, std::string bone)
    : AnchorNode::Node(std::move(name), parent), bone_(std::move(bone)), dragonbonesID_(std::move(dragonbonesID)) {}

platform::Vector2 DragonbonesAnchorNode::Node::GetWorldPosition() { return {0, 0}; }
std::string DragonbonesAnchorNode::Node::GetLayer() { return {}; }
DragonbonesNode::Node* DragonbonesAnchorNode::Node::FindDragonbonesNode() { return nullptr; }

SceneGraph::Node* DragonbonesAnchorNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr&, GroupNode*) {
    return nullptr;
}

} // namespace narravel::player::scene2dnodes
