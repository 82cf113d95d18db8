/*
 * Builds skin nodes from their descriptions: creation adds the node to its parent and switches it
 * on, and switching on finds the target by id from the tree's root and selects the skin there.
 */
#include "nodes/skeletal/spine_skin_node.h"

#include <stdexcept>

#include "nodes/skeletal/spine_node.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {

SceneGraph::Node* SpineSkinNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                        GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("SpineSkinNode: the description is not a skin description");
    return new Node(std::move(d), parent); // owned by parent
}

SpineSkinNode::Node::Node(std::shared_ptr<const Description> description, GroupNode* parent)
    : SceneGraph::Node(description->id), description_(std::move(description)),
      root_(parent ? parent->Root() : nullptr) {
    if (parent) parent->AddChild(this);
    SetActive(true);
}

void SpineSkinNode::Node::SetActive(bool active) {
    // active_ starts false, so the constructor's own call passes this check and applies the skin;
    // a repeated true does nothing until a false comes between.
    if (active == active_) return;
    active_ = active;
    if (!active || !root_) return;
    if (auto* spine = dynamic_cast<SpineNode::Node*>(root_->FindNode(description_->spineID)))
        spine->SelectSkin(description_->skin);
}

} // namespace narravel::player::scene2dnodes
