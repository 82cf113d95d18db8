#pragma once
// ArmatureDisplay: the scene object of a DragonBones armature. It owns the armature and draws it through
// a MeshRenderer on the same entity (added on first use). Its local space is the armature's with y
// flipped (y up); see dragonbones_data.h. Time is advanced only by calling AdvanceTime.
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/gfx/renderer.h"
#include "platform/skeletal/dragonbones/dragonbones_armature.h"

namespace narravel::platform::dragonbones {

class ArmatureDisplay : public Behaviour {
public:
    ArmatureDisplay() = default;
    ArmatureDisplay(const ArmatureDisplay& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    void Initialize(std::shared_ptr<Armature> armature);
    Armature* armature() { return armature_.get(); }
    skeletal::SkeletalMeshBuilder& meshBuilder() { return builder_; }

    // Armature AdvanceTime, then the mesh.
    void AdvanceTime(float dt);
    void RebuildMesh();
    Bounds WorldBounds() const;
    MeshRenderer* renderer();

private:
    std::shared_ptr<Armature> armature_;
    skeletal::SkeletalMeshBuilder builder_;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

} // namespace narravel::platform::dragonbones
