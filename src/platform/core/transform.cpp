/*
 * Stores a local pose and derives world values from it in two ways. Points, vectors and positions
 * go through a cached world matrix, which is rebuilt on demand from the parent's; world rotation
 * and scale are multiplied up the parent chain from local values and use no cache. Setters that
 * take world values convert them into the parent's space and hand them to the local setters, which
 * mark the cached matrices stale.
 */
#include "platform/core/transform.h"

#include "platform/core/entity.h"

namespace narravel::platform {

// world_ and dirty_ are left out on purpose: they take their defaults, so the copy starts dirty
// and computes its matrix under its own parent.
Transform::Transform(const Transform& other)
    : Component(other), localPosition_(other.localPosition_), localEuler_(other.localEuler_),
      localRotation_(other.localRotation_), localScale_(other.localScale_) {}

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    localEuler_ = degrees;
    localRotation_ = Quaternion::Euler(degrees);
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    AssignRotation(rotation);
    MarkDirty();
}

void Transform::AssignRotation(Quaternion q) {
    // The angles come from the normalised quaternion, so both fields describe the same rotation.
    localRotation_ = q.Normalized();
    localEuler_ = localRotation_.ToEuler();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    MarkDirty();
}

void Transform::SetLocal(Vector3 position, Vector3 eulerDegrees, Vector3 scale) {
    localPosition_ = position;
    localEuler_ = eulerDegrees;
    localRotation_ = Quaternion::Euler(eulerDegrees);
    localScale_ = scale;
    MarkDirty();
}

// A clean transform has clean ancestors (computing a world matrix computes the parent's first), so a dirty
// one has only dirty descendants and the walk can stop there.
void Transform::MarkDirty() {
    // After a read has made the subtree clean, moving this transform five times before the next
    // read walks the descendants once.
    if (dirty_) return;
    dirty_ = true;
    if (Entity* e = EntityOrNull())
        for (Entity* child : e->Children())
            child->GetTransform().MarkDirty();
}

Matrix4x4 Transform::LocalMatrix() const { return Matrix4x4::TRS(localPosition_, localRotation_, localScale_); }

// The reference points at the cache, so a later recompute changes what it shows; copy the matrix
// to keep an old pose.
const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (dirty_) {
        const Transform* parent = Parent();
        world_ = parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        dirty_ = false;
    }
    return world_;
}

// The inverse is computed anew on each call, so keep the result when converting many points.
Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::Position() const {
    const Matrix4x4& m = LocalToWorldMatrix();
    return {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
}

void Transform::SetPosition(Vector3 world) {
    const Transform* parent = Parent();
    // With an unrotated parent at x = 10 and scale 2, a world x of 14 becomes a local x of 2.
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* p = Parent(); p; p = p->Parent())
        q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    const Transform* parent = Parent();
    // Rotation() yields parent * local, so the local part is the parent's inverse times the world
    // rotation, in that order. For a root, SetLocalRotation does the normalising.
    SetLocalRotation(parent ? parent->Rotation().Inverse() * world.Normalized() : world);
}

Vector3 Transform::EulerAngles() const { return Rotation().ToEuler(); }

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = Parent(); p; p = p->Parent())
        s = Vector3::Scale(p->localScale_, s);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
Vector3 Transform::TransformVector(Vector3 local) const { return LocalToWorldMatrix().MultiplyVector(local); }
Vector3 Transform::InverseTransformVector(Vector3 world) const { return WorldToLocalMatrix().MultiplyVector(world); }
Vector3 Transform::TransformDirection(Vector3 local) const { return Rotation().Rotate(local); }
Vector3 Transform::InverseTransformDirection(Vector3 world) const { return Rotation().Inverse().Rotate(world); }

// Null for a root and also for a transform without an entity; the world getters then treat local
// values as world values.
Transform* Transform::Parent() const {
    Entity* e = EntityOrNull();
    Entity* p = e ? e->Parent() : nullptr;
    return p ? &p->GetTransform() : nullptr;
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
    return GetEntity().SetParent(parent ? &parent->GetEntity() : nullptr, keepWorld);
}

size_t Transform::ChildCount() const { return GetEntity().ChildCount(); }

Transform* Transform::Child(size_t index) const {
    Entity* c = GetEntity().Child(index);
    return c ? &c->GetTransform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    Entity* e = GetEntity().Find(path);
    return e ? &e->GetTransform() : nullptr;
}

} // namespace narravel::platform
