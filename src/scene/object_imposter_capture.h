#pragma once
// ObjectImposterCapture: makes the imposters of scene objects for material object transitions. For each
// scene layer the object draws into, the capture camera renders only that layer's part of the object into
// a budget texture, which a quad covering the object's bounds shows with a copy of the transition
// material. An object that draws nothing measurable gets an empty imposter (no node, no textures).
//
// Install one with Scene2D::InstallObjectTransitionContract; the player does so next to its scene.
#include <memory>
#include <string>

#include "scene/object_root_node.h"
#include "scene/object_transition_contract.h"

namespace narravel::player {

class ObjectImposterCapture : public ObjectTransitionContract {
public:
    std::unique_ptr<ObjectImposter> CreateImposter(const std::string& objectId, SceneObject& object,
                                                   std::shared_ptr<platform::Material> material,
                                                   platform::Camera* captureCamera) override;

    // The capture steps on their own, for tests: fills imposter from object.
    static void Capture(ObjectImposter& imposter, const std::string& objectId, SceneObject& object,
                        const std::shared_ptr<platform::Material>& material, platform::Camera* captureCamera);

private:
    static void CaptureActive(ObjectImposter& imposter, const std::string& objectId, SceneObject& object,
                              ObjectRootNode& root, const std::shared_ptr<platform::Material>& material,
                              platform::Camera& camera);
};

} // namespace narravel::player
