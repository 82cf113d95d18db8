#include "nodes/skeletal/dragonbones_anchor_node.h"

#include "nodes/skeletal/dragonbones_companion.h"

namespace narravel::player::scene2dnodes {

DragonbonesAnchorNode::Node::Node(std::string name, GroupNode* parent, std::string dragonbonesID, std::string bone)
    : AnchorNode::Node(std::move(name), parent), bone_(std::move(bone)), dragonbonesID_(std::move(dragonbonesID)) {}

DragonbonesNode::Node* DragonbonesAnchorNode::Node::FindDragonbonesNode() {
    // Looked up on every call rather than remembered: the DragonBones node may be built after the anchor,
    // and one that is released and rebuilt under the same id must not leave a stale pointer here.
    return FindDragonbonesNodeById(Root(), dragonbonesID_);
}

platform::Vector2 DragonbonesAnchorNode::Node::GetWorldPosition() {
    DragonbonesNode::Node* node = FindDragonbonesNode();
    return node ? node->GetBonePosition(bone_) : platform::Vector2{0, 0};
}

std::string DragonbonesAnchorNode::Node::GetLayer() {
    DragonbonesNode::Node* node = FindDragonbonesNode();
    return node ? node->layer().value_or(std::string()) : std::string();
}

SceneGraph::Node* DragonbonesAnchorNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                                GroupNode* parent) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d || !parent) return nullptr;
    auto* node = new Node(d->id, parent, d->dragonbonesID, d->bone); // owned by parent
    node->SetScaleY(d->scale);
    return node;
}

} // namespace narravel::player::scene2dnodes
