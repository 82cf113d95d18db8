#include "scene/scene_object.h"

namespace narravel::player {

SceneObject::SceneObject(const std::string& objectId, ParallaxCameraRig* rig)
    : root(new ObjectRootNode("Object<" + objectId + ">", rig)) {
    if (!rig) {
        // Without a rig nothing owns the root; keep the object usable but empty of layers.
        ownedRoot_.reset(root);
    }
}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (root) root->SetActive(active);
}

void SceneObject::SetDepth(float z) {
    if (root) root->SetDepth(z);
    if (imposter) imposter->SetDepth(z);
}

void SceneObject::Update(float dt) {
    if (root) root->Update(dt);
}

void SceneObject::Release() {
    if (root) root->Release();
    if (imposter) imposter->Release();
    imposter.reset();
}

} // namespace narravel::player
