#include "nodes/skeletal/dragonbones_skin_node.h"

#include <stdexcept>

#include "nodes/skeletal/dragonbones_companion.h"

namespace narravel::player::scene2dnodes {

void DragonbonesSkinNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d) return;
    sink.Request<DragonBonesDataLoader>(d->path, d->atlasPaths);
}

SceneGraph::Node* DragonbonesSkinNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                              GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("DragonbonesSkinNode: the description is not a skin description");
    auto skin = assets ? assets->Get<DragonbonesNode::DragonBonesData>(d->path, d->atlasPaths) : nullptr;
    if (!skin) return nullptr;
    return new Node(std::move(d), std::move(skin), parent); // owned by parent
}

DragonbonesSkinNode::Node::Node(std::shared_ptr<const Description> description,
                                std::shared_ptr<const DragonbonesNode::DragonBonesData> skin, GroupNode* parent)
    : SceneGraph::Node(description->id), description_(std::move(description)), skin_(std::move(skin)),
      root_(parent ? parent->Root() : nullptr) {
    if (parent) parent->AddChild(this);
    SetActive(true);
}

DragonbonesNode::Node* DragonbonesSkinNode::Node::FindDragonbonesNode() {
    return FindDragonbonesNodeById(root_, description_->dragonbonesID);
}

void DragonbonesSkinNode::Node::SetActive(bool active) {
    active_ = active;
    if (!active) return;
    // Asked again while already on, the skin is still put on: a sequence switches the flag of its shown
    // frame only when the frame changes, so the frame shown first after building (already switched on by
    // its constructor) would otherwise keep the skin of the frame built last. Putting on the skin that is
    // already on changes nothing (ApplySkin), so repeated calls cost a lookup only.
    if (DragonbonesNode::Node* target = FindDragonbonesNode()) target->ApplySkin(skin_);
}

} // namespace narravel::player::scene2dnodes
