/*
 * Builds an anchor's group node from its description and answers position and scale queries from
 * the transform the node holds in its own layer. Create asks for that layer object up front; the
 * getters look it up on each call, so they follow later movement.
 */
#include "scene/anchor_node.h"

#include <cmath>

namespace narravel::player::scene2dnodes {

platform::Vector2 AnchorNode::Node::GetWorldPosition() {
    platform::Transform* t = TryGetLayerTransform(layer);
    if (!t) return {0, 0};
    platform::Vector3 p = t->Position();
    return {p.x, p.y};
}

float AnchorNode::Node::GetWorldScale() {
    platform::Transform* t = TryGetLayerTransform(layer);
    // Mirroring makes the x scale negative; the absolute value keeps the size alone, so -2 gives
    // 2.
    return t ? std::fabs(t->LossyScale().x) : 1;
}

std::string AnchorNode::Node::GetLayer() { return layer; }

SceneGraph::Node* AnchorNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                     GroupNode* parent) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d || !parent) return nullptr;
    auto* node = new Node(d->id, parent); // owned by parent, even when the layer is missing below
    node->layer = d->layer;
    if (!node->GetOrAdd(node->layer)) return nullptr;
    node->SetPositionX(d->x);
    node->SetPositionY(d->y);
    node->SetScaleY(d->scale);
    return node;
}

} // namespace narravel::player::scene2dnodes
