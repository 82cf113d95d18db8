#include "nodes/skeletal/dragonbones_node.h"

#include <stdexcept>

namespace narravel::player::scene2dnodes {

platform::dragonbones::DragonBonesFactory& DragonbonesNode::Factory() {
    static platform::dragonbones::DragonBonesFactory factory;
    return factory;
}

DragonbonesNode::Materials
DragonbonesNode::CreateMaterials(const std::string&, const std::shared_ptr<platform::Shader>&,
                                 const std::vector<std::pair<JsonPtr, std::shared_ptr<platform::Texture>>>&) {
    return {};
}

void DragonbonesNode::DestroyMaterials(Materials& materials) { materials.clear(); }

void DragonbonesNode::Preload(AssetRequestSink&, const SceneGraph::NodeDescriptionPtr&) {}

SceneGraph::Node* DragonbonesNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr&, GroupNode*) {
    return nullptr;
}

DragonbonesNode::Node::Node(GroupNode* parent, platform::Entity* display, Materials materials,
                            std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), display_(display), materials_(std::move(materials)),
      description_(std::move(description)) {
    if (parent) parent->AddChild(this);
}

DragonbonesNode::Node::~Node() = default;
void DragonbonesNode::Node::SetDepth(float) {}
void DragonbonesNode::Node::SetActive(bool) {}
void DragonbonesNode::Node::SetLayerColor(const std::string&, platform::Color, float) {}
void DragonbonesNode::Node::Animate(const std::string&, float) {}
bool DragonbonesNode::Node::GetBounds(platform::Bounds& box) {
    box = {};
    return false;
}
bool DragonbonesNode::Node::HitTest(platform::Vector2) { return false; }
std::optional<std::vector<std::string>> DragonbonesNode::Node::GetLayers() { return std::nullopt; }
void DragonbonesNode::Node::Update(float) {}
void DragonbonesNode::Node::Release() {}
void DragonbonesNode::Node::SetLayer(int) {}
platform::Vector2 DragonbonesNode::Node::GetBonePosition(const std::string&) { return {0, 0}; }
const std::map<std::string, std::vector<std::string>>* DragonbonesNode::Node::GetSlotDisplays() { return nullptr; }
void DragonbonesNode::Node::SetSlotDisplay(const std::string&, const std::string&) {}
void DragonbonesNode::Node::ApplySkin(const std::shared_ptr<const DragonBonesData>&) {}
platform::dragonbones::Armature* DragonbonesNode::Node::armature() const { return nullptr; }
platform::dragonbones::ArmatureDisplay* DragonbonesNode::Node::display() const { return nullptr; }
void DragonbonesNode::Node::RunInputPhase() {}
void DragonbonesNode::Node::RunSpringPhase(float) {}
void DragonbonesNode::Node::TouchStart(int, platform::Vector2) {}
void DragonbonesNode::Node::TouchMove(InteractionState&, platform::Vector2) {}

} // namespace narravel::player::scene2dnodes
