/*
 * Spreads the rig's position and scale over one transform per scene layer, weighted by influence.
 * SetInfluence stores a factor and rebuilds entries_, the list that ApplyPosition and ApplyScale
 * walk after the base class has written its values; a transform without an entry keeps the base
 * values.
 */
#include "scene/parallax_camera_rig.h"

#include <algorithm>

#include "platform/core/entity.h"

namespace narravel::player {

ParallaxCameraRig::ParallaxCameraRig(const std::vector<std::unique_ptr<SceneLayer>>* layers)
    : scene2dnodes::GroupNode("Camera", nullptr), layers_(layers) {}

platform::Transform* ParallaxCameraRig::GetOrAdd(const std::string& layerName) {
    if (!layers_ || layerName.empty()) return nullptr;
    const SceneLayer* layer = nullptr;
    for (const auto& l : *layers_)
        if (l && l->Name() == layerName) {
            layer = l.get();
            break;
        }
    // The layer list is consulted before the existing transforms, so a name that has left the list
    // gets null even if a transform for it remains.
    if (!layer) return nullptr;
    if (platform::Transform* existing = TryGetLayerTransform(layerName)) return existing;
    platform::Transform* root = layer->root();
    if (!root) return nullptr;
    return MakeLayerObject(layerName, root, "camera");
}

void ParallaxCameraRig::SetInfluence(const std::string& layerName, float influence) {
    if (!GetOrAdd(layerName)) return;
    if (!influences_) influences_.emplace();
    (*influences_)[layerName] = influence;
    // Rebuilt whole, so layers without an influence of their own get an entry with factor 1.
    entries_.clear();
    for (auto& [name, t] : LayerTransforms())
        entries_.push_back({platform::Ref<platform::Transform>(t), GetInfluence(name)});
}

float ParallaxCameraRig::GetInfluence(const std::string& layerName) const {
    if (!influences_ || layerName.empty()) return 1;
    auto it = influences_->find(layerName);
    return it == influences_->end() ? 1 : it->second;
}

void ParallaxCameraRig::ApplyPosition() {
    GroupNode::ApplyPosition();
    for (const Entry& e : entries_)
        if (platform::Transform* t = e.transform.Get())
            t->SetLocalPosition({e.factor * position_.x, e.factor * position_.y, position_.z});
}

void ParallaxCameraRig::ApplyScale() {
    GroupNode::ApplyScale();
    for (const Entry& e : entries_) {
        platform::Transform* t = e.transform.Get();
        if (!t) continue;
        float f = std::clamp(e.factor, 0.0f, 1.0f);
        // A scale of 2 gives 1.5 at factor 0.5, and 2 at factor 1 or above.
        t->SetLocalScale({1 + (scale_.x - 1) * f, 1 + (scale_.y - 1) * f, 1});
    }
}

void ParallaxCameraRig::Release() {
    GroupNode::Release();
    entries_.clear();
}

void ParallaxCameraRig::ShakeLayers(const std::vector<std::string>& layerNames, platform::Vector2 offset) {
    // For layers with an entry this writes the position afresh, so the offsets of successive
    // shakes do not add up.
    ApplyPosition();
    for (const std::string& name : layerNames) {
        platform::Transform* t = TryGetLayerTransform(name);
        if (!t) continue;
        float f = GetInfluence(name);
        t->SetLocalPosition(t->LocalPosition() + platform::Vector3{offset.x * f, offset.y * f, 0});
    }
}

} // namespace narravel::player
