#pragma once
// A posed instance of SkeletonData: local bone values (which animations write), world transforms,
// slot colours and attachments, draw order and constraint mixes.
//
// World transform of a bone: the 2x2 matrix [a b; c d] and the origin (worldX, worldY) in skeleton
// space; a maps the bone's x axis and c its y component, so a point (lx, ly) of the bone lands at
// (a lx + b ly + worldX, c lx + d ly + worldY).
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/skeletal/spine/spine_data.h"

namespace narravel::platform::spine {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The values the world transform was last built from (constraints change these, not the pose).
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    bool active = true;

    float WorldRotationX() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
    Vector2 LocalToWorld(Vector2 p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color color = Color::White();
    Color dark = Color::Black();
    const Attachment* attachment = nullptr;
    std::vector<float> deform; // when set, replaces the attachment's vertices (same layout)
};

struct IkConstraint {
    const IkConstraintData* data = nullptr;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false, active = true;
};

struct TransformConstraint {
    const TransformConstraintData* data = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool active = true;
};

struct PathConstraint {
    const PathConstraintData* data = nullptr;
    float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
    bool active = true;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    std::vector<int>& drawOrder() { return drawOrder_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }
    std::vector<IkConstraint>& ikConstraints() { return ik_; }
    std::vector<TransformConstraint>& transformConstraints() { return transform_; }
    std::vector<PathConstraint>& pathConstraints() { return path_; }

    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    const Skin* skin() const { return skin_; }
    // Changes the skin; slots whose setup attachment the new skin has show it. Throws std::invalid_argument
    // when there is no skin of that name (an empty name included).
    void SetSkin(std::string_view name);
    // The attachment of a slot by name: the current skin's, then the default skin's.
    const Attachment* GetAttachment(int slot, std::string_view name) const;
    void SetAttachment(int slot, std::string_view name);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    void UpdateWorldTransform();

    Color color = Color::White();
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

private:
    void UpdateActive();
    void UpdateBone(Bone& bone) {
        UpdateBone(bone, bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY, bone.shearX, bone.shearY);
    }
    void UpdateApplied(Bone& bone) {
        UpdateBone(bone, bone.ax, bone.ay, bone.arotation, bone.ascaleX, bone.ascaleY, bone.ashearX, bone.ashearY);
    }
    // Rebuilds the applied values from a world transform a constraint set directly.
    void AppliedFromWorld(Bone& bone);
    void UpdateBone(Bone& bone, float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                    float shearY);
    void UpdateDescendants(int bone);
    void ApplyIk(IkConstraint& c);
    void ApplyTransform(TransformConstraint& c);
    void ApplyPath(PathConstraint& c);
    friend struct SkeletonTestAccess;
    friend class SkeletonConstraints;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    std::vector<IkConstraint> ik_;
    std::vector<TransformConstraint> transform_;
    std::vector<PathConstraint> path_;
    // Constraints in their "order": kind (0 IK, 1 transform, 2 path) and index.
    std::vector<std::pair<int, int>> constraintOrder_;
    std::vector<std::vector<int>> children_;
    const Skin* skin_ = nullptr;
};

} // namespace narravel::platform::spine
