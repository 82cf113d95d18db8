#pragma once
// ObjectTransitionContract: how the scene module gets the imposter that stands in for an object while a
// material transition (fade, blur, wipe) runs. Capturing an object into render textures belongs to the
// imposter code, which installs an implementation with Scene2D::InstallObjectTransitionContract. Without one
// (or when it returns null) a material transition only shows the object at its start (in) or hides it at
// its end (out).
#include <memory>
#include <string>

#include "platform/gfx/camera.h"
#include "platform/gfx/material.h"
#include "scene/object_imposter.h"

namespace narravel::player {

class SceneObject;

class ObjectTransitionContract {
public:
    virtual ~ObjectTransitionContract() = default;
    // A new imposter of the object drawn with material (whose progress the transition drives), captured
    // with captureCamera while the object's root is active; null when none can be made.
    virtual std::unique_ptr<ObjectImposter> CreateImposter(const std::string& objectId, SceneObject& object,
                                                           std::shared_ptr<platform::Material> material,
                                                           platform::Camera* captureCamera) = 0;
};

} // namespace narravel::player
