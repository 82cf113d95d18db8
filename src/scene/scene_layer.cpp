/*
 * Maps a layer's engine object from scene pixels to the camera's view. The constructor creates the
 * root and runs Refresh, which has to run again when the camera or scene size changes. Root and
 * camera are looked up on every use, so a missing one turns a call into a no-op.
 */
#include "scene/scene_layer.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "scene/scene_graph.h"

namespace narravel::player {

SceneLayer::SceneLayer(std::string name, platform::Camera* camera, platform::Transform* parent)
    : name_(std::move(name)), camera_(camera) {
    // With neither a parent nor a current world, root_ stays empty and depth() reports 0.
    platform::World* world = parent ? &parent->GetWorld() : platform::World::Current();
    if (world) {
        platform::Entity* entity = world->CreateEntity("layer<" + name_ + ">", parent ? &parent->GetEntity() : nullptr);
        if (parent) entity->SetLayer(parent->GetEntity().Layer());
        root_ = &entity->GetTransform();
    }
    Refresh();
}

SceneLayer::~SceneLayer() = default;

float SceneLayer::depth() const {
    platform::Transform* t = root_.Get();
    return t ? t->LocalPosition().z : 0;
}

void SceneLayer::SetDepth(float z) {
    if (platform::Transform* t = root_.Get()) {
        platform::Vector3 p = t->LocalPosition();
        t->SetLocalPosition({p.x, p.y, z});
    }
}

void SceneLayer::Refresh() {
    platform::Camera* cam = camera_.Get();
    platform::Transform* t = root_.Get();
    if (!cam || !t || SceneGraph::sceneHeight == 0) return;
    float w = static_cast<float>(SceneGraph::sceneWidth), h = static_cast<float>(SceneGraph::sceneHeight);
    float s = 2 * cam->orthographicSize / h;
    t->SetLocalScale({s, s, 1});
    // Orthographic size 5 and a 1920 x 1080 scene give s = 10 / 1080, about 0.00926, and position
    // (-8.89, -5). The z set by SetDepth is kept.
    t->SetLocalPosition({-0.5f * s * w, -0.5f * s * h, t->LocalPosition().z});
}

void SceneLayer::Release() {
    if (platform::Transform* t = root_.Get()) t->GetEntity().Destroy();
    root_.Reset();
}

} // namespace narravel::player
