#pragma once
// SkeletonAnimation: the scene object of a Spine skeleton. It owns the posed Skeleton and its
// AnimationState and draws through a MeshRenderer on the same entity (added on first use); while active
// it advances itself every frame by the world's delta time.
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/gfx/renderer.h"
#include "platform/skeletal/spine/spine_animation_state.h"
#include "platform/skeletal/spine/spine_skeleton_mesh.h"

namespace narravel::platform::spine {

class SkeletonAnimation : public Behaviour {
public:
    SkeletonAnimation() = default;
    SkeletonAnimation(const SkeletonAnimation& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    // Sets the data (a fresh skeleton in its setup pose, no tracks). False without data.
    bool Initialize(std::shared_ptr<const SkeletonData> data);

    Skeleton* skeleton() { return skeleton_.get(); }
    AnimationState* state() { return state_.get(); }
    skeletal::SkeletalMeshBuilder& meshBuilder() { return builder_; }

    // State update by dt, apply, world transforms and the mesh.
    void Advance(float dt);
    // Rebuilds the mesh from the skeleton's current world transforms.
    void RebuildMesh();
    // World box of what is drawn (the renderer's).
    Bounds WorldBounds() const;
    MeshRenderer* renderer();

protected:
    void Update() override;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    skeletal::SkeletalMeshBuilder builder_;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

} // namespace narravel::platform::spine
