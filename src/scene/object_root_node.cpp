/*
 * Adds an offset and a scale multiplier to a group's placement: the overrides let GroupNode write
 * the layer transforms first and then adjust them, and the setters store a value and apply it at
 * once.
 */
#include "scene/object_root_node.h"

namespace narravel::player {

ObjectRootNode::ObjectRootNode(std::string name, scene2dnodes::GroupNode* parent)
    : scene2dnodes::GroupNode(std::move(name), parent) {}

void ObjectRootNode::ApplyPosition() {
    GroupNode::ApplyPosition();
    // Reads back what the base call just wrote, so that call must come first.
    for (auto& [layer, t] : LayerTransforms())
        t->SetLocalPosition(t->LocalPosition() + offset_);
}

void ObjectRootNode::ApplyScale() {
    GroupNode::ApplyScale();
    // A scale of 2 with a multiplier of 0.5 gives 1; z takes no multiplier.
    for (auto& [layer, t] : LayerTransforms())
        t->SetLocalScale({scale_.x * scaleMultiplier_.x, scale_.y * scaleMultiplier_.y, scale_.z});
}

void ObjectRootNode::ResetTransform() {
    GroupNode::ResetTransform();
    offset_ = {};
    scaleMultiplier_ = {1, 1};
}

void ObjectRootNode::SetOffset(float x, float y) {
    offset_ = {x, y, 0};
    ApplyPosition();
}

void ObjectRootNode::SetScaleMultiplier(platform::Vector2 multiplier) {
    scaleMultiplier_ = multiplier;
    ApplyScale();
}

} // namespace narravel::player
