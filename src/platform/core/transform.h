#pragma once
// Transform: an entity's pose relative to its parent: local position, rotation (Euler angles in degrees,
// applied Z then X then Y, or the same as a quaternion) and scale, and the derived world matrix
// (parent world * T * R * S; column-major, column vectors, see math.h). Every entity has exactly one; it is
// created with the entity, is always its first component and cannot be destroyed on its own.
//
// - Euler angles are kept as set (SetLocalEulerAngles(0, 0, 370) reads back 370); setting a quaternion
//   derives angles in 0..360.
// - World matrices are cached and recomputed after a change of this transform or an ancestor.
// - Hierarchy lives on the entity; `SetParent`, `Parent`, `Child` here forward to it.
#include <cstddef>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace narravel::platform {

class Transform : public Component {
public:
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    void SetLocal(Vector3 position, Vector3 eulerDegrees, Vector3 scale);

    // World space.
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const;
    // World scale as the product of local scales (exact without rotations, an approximation with them).
    Vector3 LossyScale() const;

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Matrix4x4 LocalMatrix() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Vectors: rotation and scale, no translation. Directions: rotation only.
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 InverseTransformDirection(Vector3 world) const;

    // Hierarchy (forwards to the entity).
    Transform* Parent() const;
    bool SetParent(Transform* parent, bool keepWorld = false);
    size_t ChildCount() const;
    Transform* Child(size_t index) const;
    Transform* Find(std::string_view path) const;

    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    Transform() = default;
    Transform(const Transform& other);

private:
    void MarkDirty();
    void AssignRotation(Quaternion q);

    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::One();
    mutable Matrix4x4 world_{};
    mutable bool dirty_ = true;
    friend class Entity;
    friend class World;
};

} // namespace narravel::platform
