/*
 * Starts an animation on a spine node found by id in the same tree, at the moment this node turns
 * active.
 */
#include "nodes/skeletal/animation_node.h"

#include <stdexcept>

#include "nodes/skeletal/spine_node.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {

SceneGraph::Node* AnimationNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                        GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("AnimationNode: the description is not an animation description");
    return new Node(std::move(d), parent); // owned by parent
}

// The base takes the id first, before `description` is moved into its member.
AnimationNode::Node::Node(std::shared_ptr<const Description> description, GroupNode* parent)
    : SceneGraph::Node(description->id), description_(std::move(description)),
      root_(parent ? parent->Root() : nullptr) {
    if (parent) parent->AddChild(this);
    SetActive(true);
}

void AnimationNode::Node::SetActive(bool active) {
    // Repeating the current state does not restart the animation; turning off and on again does.
    // Turning off leaves the spine node untouched, and a missing target is skipped.
    if (active == active_) return;
    active_ = active;
    if (!active || !root_) return;
    const Description& d = *description_;
    if (auto* spine = dynamic_cast<SpineNode::Node*>(root_->FindNode(d.targetID)))
        spine->Animate(d.animation, d.track, d.weight, d.speed, d.mix, d.loop);
}

} // namespace narravel::player::scene2dnodes
