/*
 * Ties an armature to the renderer of its entity: after each change of armature or time the mesh
 * is rebuilt from the current pose and handed to the renderer with its materials.
 */
#include "platform/skeletal/dragonbones/armature_display.h"

#include "platform/core/entity.h"

namespace narravel::platform::dragonbones {

// A copy shares the armature: armatures are built by the factory, which the copy does not know.
ArmatureDisplay::ArmatureDisplay(const ArmatureDisplay& other)
    : Behaviour(other), armature_(other.armature_), builder_(other.builder_) {}

void ArmatureDisplay::Initialize(std::shared_ptr<Armature> armature) {
    armature_ = std::move(armature);
    RebuildMesh();
}

// Null while the component has no entity; RebuildMesh then still fills mesh_, and a renderer added
// later starts with it.
MeshRenderer* ArmatureDisplay::renderer() {
    if (!EntityOrNull()) return nullptr;
    auto* r = GetEntity().GetComponent<MeshRenderer>();
    if (!r) {
        r = GetEntity().AddComponent<MeshRenderer>();
        r->mesh = mesh_;
    }
    return r;
}

void ArmatureDisplay::AdvanceTime(float dt) {
    if (!armature_) return;
    armature_->AdvanceTime(dt);
    RebuildMesh();
}

void ArmatureDisplay::RebuildMesh() {
    builder_.Begin();
    if (armature_) armature_->BuildMesh(builder_);
    std::vector<std::shared_ptr<Material>> materials;
    builder_.Finish(*mesh_, materials);
    if (MeshRenderer* r = renderer()) {
        r->mesh = mesh_;
        r->SetSharedMaterials(std::move(materials));
    }
}

// Const, so it adds no renderer; without one the result is a default Bounds.
Bounds ArmatureDisplay::WorldBounds() const {
    auto* r = EntityOrNull() ? GetEntity().GetComponent<MeshRenderer>() : nullptr;
    return r ? r->WorldBounds() : Bounds{};
}

} // namespace narravel::platform::dragonbones
