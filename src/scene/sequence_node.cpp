#include "scene/sequence_node.h"

#include <cmath>

namespace narravel::player::scene2dnodes {

SequenceNode::Node::Node(std::string name, GroupNode* parent, std::shared_ptr<const Description> description)
    : GroupNode(std::move(name), parent), description_(std::move(description)) {
    // A parent that hides new children has already cleared active_ inside the base constructor.
    loop_ = description_ ? description_->loop : true;
    if (description_)
        for (const Frame& f : description_->frames)
            totalDuration_ += f.delay;
    SetActive(active_);
}

void SequenceNode::Node::SetActive(bool active) {
    GroupNode::SetActive(active);
    if (!loop_) time_ = 0;
}

void SequenceNode::Node::AddChild(SceneGraph::Node* child) {
    GroupNode::AddChild(child);
    if (child) child->SetActive(false);
}

void SequenceNode::Node::Update(float dt) {
    time_ += dt;
    if (loop_) {
        if (totalDuration_ < 0.001f) {
            time_ = 0;
        } else {
            time_ = time_ - totalDuration_ * std::floor(time_ / totalDuration_);
            if (!(time_ >= 0)) time_ = 0; // also NaN
            if (time_ > totalDuration_) time_ = totalDuration_;
        }
    }
    // Only the frame due now is active. Each child's flag is set once, so the shown frame is not
    // switched off and on again every update.
    SceneGraph::Node* shown = nullptr;
    if (description_) {
        float start = 0;
        for (const Frame& f : description_->frames) {
            if (start <= time_ && time_ < start + f.delay) {
                if (f.node) shown = FindChild(f.node->id); // a frame without a node shows nothing
                break;
            }
            start += f.delay;
        }
    }
    for (auto& child : children_)
        child->SetActive(child.get() == shown);
}

SceneGraph::NodeList SequenceNode::Expand(const SceneGraph::NodeDescriptionPtr& description,
                                          const SceneGraph::Variables&) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d) return {};
    SceneGraph::NodeList out;
    out.reserve(d->frames.size());
    for (const Frame& f : d->frames)
        out.push_back(f.node);
    return out;
}

SceneGraph::Node* SequenceNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                       GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d || !parent) return nullptr;
    return new Node(d->id, parent, d); // owned by parent
}

} // namespace narravel::player::scene2dnodes
