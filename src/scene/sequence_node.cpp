#include "scene/sequence_node.h"

#include <cmath>

namespace narravel::player::scene2dnodes {

SequenceNode::Node::Node(std::string name, GroupNode* parent, std::shared_ptr<const Description> description)
    : GroupNode(std::move(name), parent), description_(std::move(description)) {
    // A parent that hides new children has already cleared active_ inside the base constructor.
    loop_ = description_ ? description_->loop : true;
    if (description_) {
        for (const Frame& f : description_->frames)
            totalDuration_ += f.delay;
        frameNameIds_.assign(description_->frames.size(), kUnresolved);
    }
    SetActive(active_);
}

void SequenceNode::Node::SetActive(bool active) {
    GroupNode::SetActive(active);
    applied_ = false;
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
    // Still inside the frame last shown: nothing to change.
    if (applied_ && frame_ != kNoFrame && frameStart_ <= time_ && time_ < frameEnd_) return;
    // Only the frame due now is active. Each child's flag is set once, so the shown frame is not
    // switched off and on again.
    SceneGraph::Node* shown = nullptr;
    size_t frame = kNoFrame;
    float start = 0, end = 0;
    bool final = true;
    if (description_) {
        const auto& frames = description_->frames;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (start <= time_ && time_ < start + frames[i].delay) {
                frame = i;
                end = start + frames[i].delay;
                shown = FrameChild(i, final);
                break;
            }
            start += frames[i].delay;
        }
    }
    if (!applied_ || frame != frame_ || shown != shown_)
        for (auto& child : children_)
            child->SetActive(child.get() == shown);
    applied_ = true;
    frame_ = final ? frame : kNoFrame; // an unknown frame node is looked for again next time
    frameStart_ = start;
    frameEnd_ = end;
    shown_ = shown;
}

SceneGraph::Node* SequenceNode::Node::FrameChild(size_t frame, bool& final) {
    const Frame& f = description_->frames[frame];
    if (!f.node) return nullptr; // a frame without a node shows nothing
    int& id = frameNameIds_[frame];
    if (id == kUnresolved) {
        const int found = GetNameId(f.node->id, false);
        if (found == -1 && !f.node->id.empty()) {
            final = false; // no node of that name yet
            return nullptr;
        }
        id = found;
    }
    SceneGraph::Node* child = id < 0 ? nullptr : FindChildById(id);
    if (!child && id >= 0) final = false; // its node may still be built
    return child;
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
