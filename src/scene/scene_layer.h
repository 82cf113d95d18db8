#pragma once
// SceneLayer: one scene layer of the chapter's scene data. Its root is an engine object "layer<name>" under
// the scene's root that maps scene pixels onto the camera's view: (0, 0) at the bottom-left to
// (sceneWidth, sceneHeight) at the top-right, the scene height filling the view height (Refresh). Its local
// z is the layer's depth. The layer also carries its current tint and saturation and the values a colour
// change started from.
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/gfx/camera.h"

namespace narravel::player {

class SceneLayer {
public:
    SceneLayer(std::string name, platform::Camera* camera, platform::Transform* parent);
    ~SceneLayer();
    SceneLayer(const SceneLayer&) = delete;
    SceneLayer& operator=(const SceneLayer&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    platform::Transform* root() const { return root_.Get(); }
    void SetRoot(platform::Transform* root) { root_ = root; }
    platform::Camera* camera() const { return camera_.Get(); }
    void SetCamera(platform::Camera* camera) { camera_ = camera; }
    float depth() const;
    void SetDepth(float z);

    // Scale 2o/H and position (-W s/2, -H s/2, z) from the camera's orthographic size o and the scene size
    // W x H; nothing while there is no camera or the scene height is 0.
    void Refresh();
    // Destroys the root's engine object (with everything drawn into the layer).
    void Release();

    platform::Color colour = platform::Color::White();
    float saturation = 1;
    platform::Color fromColour = platform::Color::White();
    float fromSaturation = 1;

private:
    std::string name_;
    platform::Ref<platform::Transform> root_;
    platform::Ref<platform::Camera> camera_;
};

} // namespace narravel::player
