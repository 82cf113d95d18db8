/*
 * Runs a Spine skeleton as a component: Update calls Advance, which steps the animation state,
 * poses the skeleton with it and rebuilds the mesh handed to the entity's renderer. Initialize has
 * to succeed first, since Advance and RebuildMesh do nothing without a skeleton.
 */
#include "platform/skeletal/spine/spine_skeleton_animation.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::platform::spine {

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other) : Behaviour(other), builder_(other.builder_) {
    if (other.data_) Initialize(other.data_);
    // Initialize has just built a setup pose; this replaces it with the source's current one. The
    // animation state is not carried over, so the copy starts without tracks.
    if (other.skeleton_) *skeleton_ = *other.skeleton_;
}

bool SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    if (!data) return false;
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    skeleton_->UpdateWorldTransform();
    return true;
}

MeshRenderer* SkeletonAnimation::renderer() {
    if (!EntityOrNull()) return nullptr;
    auto* r = GetEntity().GetComponent<MeshRenderer>();
    if (!r) {
        r = GetEntity().AddComponent<MeshRenderer>();
        r->mesh = mesh_;
    }
    return r;
}

void SkeletonAnimation::Advance(float dt) {
    if (!skeleton_) return;
    state_->Update(dt);
    state_->Apply(*skeleton_);
    // Must follow Apply and precede RebuildMesh, which reads the world transforms.
    skeleton_->UpdateWorldTransform();
    RebuildMesh();
}

void SkeletonAnimation::RebuildMesh() {
    if (!skeleton_) return;
    BuildSkeletonMesh(*skeleton_, builder_);
    std::vector<std::shared_ptr<Material>> materials;
    builder_.Finish(*mesh_, materials);
    // Without an entity the mesh is still rebuilt, but nothing draws it.
    if (MeshRenderer* r = renderer()) {
        r->mesh = mesh_;
        r->SetSharedMaterials(std::move(materials));
    }
}

Bounds SkeletonAnimation::WorldBounds() const {
    auto* r = EntityOrNull() ? GetEntity().GetComponent<MeshRenderer>() : nullptr;
    return r ? r->WorldBounds() : Bounds{};
}

void SkeletonAnimation::Update() { Advance(GetWorld().GetTime().DeltaTime()); }

} // namespace narravel::platform::spine
