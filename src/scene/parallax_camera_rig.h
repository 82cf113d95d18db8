#pragma once
// ParallaxCameraRig: the group node "Camera" between the scene layers and the scene objects. Every object
// root is its child; for every scene layer it owns one transform "camera" under that layer's root, so all
// that objects draw into a layer hangs below it. Camera moves move and scale the rig, not the engine
// camera: each layer's transform takes the rig's position times the layer's influence, and its scale
// 1 + (scale - 1) * clamp(influence, 0, 1). Influence 0 never moves, 1 follows fully, above 1 moves more
// than the camera but zooms no more. ShakeLayers offsets chosen layers on top.
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/scene_layer.h"
#include "scene/transform_node.h"

namespace narravel::player {

class ParallaxCameraRig : public scene2dnodes::GroupNode {
public:
    struct Entry {
        platform::Ref<platform::Transform> transform; // checked: the layer may be gone
        float factor = 1;
    };

    // layers: the scene module's own list (the same object, filled after the rig is made).
    explicit ParallaxCameraRig(const std::vector<std::unique_ptr<SceneLayer>>* layers);

    // The transform under the scene layer of that name; null (nothing made) when no layer has the name.
    platform::Transform* GetOrAdd(const std::string& layerName) override;
    // Only for an existing layer. Positions are not re-applied here.
    void SetInfluence(const std::string& layerName, float influence);
    // 1 unless an influence was set for the name.
    float GetInfluence(const std::string& layerName) const;
    void Release() override;
    // Re-applies the positions, then adds offset * influence (not clamped) to each listed layer.
    void ShakeLayers(const std::vector<std::string>& layerNames, platform::Vector2 offset);

    const std::vector<Entry>& Entries() const { return entries_; }

protected:
    void ApplyPosition() override;
    void ApplyScale() override;

private:
    std::vector<Entry> entries_;
    std::optional<std::unordered_map<std::string, float>> influences_;
    const std::vector<std::unique_ptr<SceneLayer>>* layers_;
};

} // namespace narravel::player
