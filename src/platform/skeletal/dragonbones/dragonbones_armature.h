#pragma once
// A posed DragonBones armature: bones with their world (armature-space) transforms, slots showing one
// display each, and the animation player. Time moves only through AdvanceTime; nothing drives it from a
// shared clock. Armature space is y down (see dragonbones_data.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/skeletal/dragonbones/dragonbones_animation.h"
#include "platform/skeletal/dragonbones/dragonbones_atlas.h"
#include "platform/skeletal/skeletal_mesh_builder.h"

namespace narravel::platform::dragonbones {

// Touch bending: moves added on top of the animated pose (additive mode), rotation in radians.
struct BoneOffset {
    float x = 0, y = 0, rotation = 0, skew = 0, scaleX = 1, scaleY = 1;
};

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    // The animated local pose: setup plus animation (radians).
    float x = 0, y = 0, rotation = 0, skew = 0, scaleX = 1, scaleY = 1;
    BoneOffset offset;
    Matrix2D world; // armature space
    float globalX = 0, globalY = 0, globalRotation = 0;
    const std::string& name() const { return data->name; }
    // Sets globalX, globalY and globalRotation from the world matrix.
    void RefreshGlobal();
};

struct Slot {
    const SlotData* data = nullptr;
    std::vector<std::shared_ptr<const DisplayData>> displays;
    Color color = Color::White();
    std::vector<Vector2> deform;           // offsets for the current mesh display's vertices (empty: none)
    std::shared_ptr<class Armature> child; // the sub-armature of an armature display
    const std::string& name() const { return data->name; }
    int displayIndex() const { return displayIndex_; }
    const DisplayData* display() const;

private:
    friend class Armature;
    int displayIndex_ = 0;
};

class Armature {
public:
    // atlases are searched in order for each display's sub-texture; data resolves sub-armatures.
    Armature(std::shared_ptr<const ArmatureData> armature, std::shared_ptr<const DragonBonesData> data = nullptr,
             std::vector<std::shared_ptr<const TextureAtlasData>> atlases = {}, int depth = 0);

    const ArmatureData& data() const { return *data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }
    Bone* GetBone(std::string_view name);
    Slot* GetSlot(std::string_view name);
    Animation& animation() { return animation_; }
    const std::vector<std::shared_ptr<const TextureAtlasData>>& atlases() const { return atlases_; }

    // Shows display `index` of the slot (-1 hides); a new display drops the slot's deform and builds a
    // sub-armature when it is one.
    void SetDisplayIndex(Slot& slot, int index);
    // Puts the skin's displays into the slots it names (all slots when isOverride; exclude keeps some).
    void ReplaceSkin(const SkinData& skin, bool isOverride = false, const std::vector<std::string>& exclude = {});
    void SetAtlases(std::vector<std::shared_ptr<const TextureAtlasData>> atlases);

    // Advances the animation by dt seconds, poses the bones and slots, updates world transforms.
    void AdvanceTime(float dt);
    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetDrawOrder(const std::vector<int>& order);

    // Appends every visible display in draw order (positions in the display's local space: y up). The
    // parent matrix places a sub-armature.
    void BuildMesh(skeletal::SkeletalMeshBuilder& builder, const Matrix2D& parent = {}) const;
    // The armature-space box of what is drawn; false when nothing is.
    bool Bounds(Vector2& min, Vector2& max) const;

    // Between armature space (y down) and the display's local space (y up).
    static Vector2 ToLocal(Vector2 armature) { return {armature.x, -armature.y}; }
    static Vector2 ToArmature(Vector2 local) { return {local.x, -local.y}; }

private:
    void UpdateBones();
    void ApplyIk();
    template <class Visit> void Walk(const Matrix2D& parent, Visit& visit) const;

    std::shared_ptr<const ArmatureData> data_;
    std::shared_ptr<const DragonBonesData> owner_;
    std::vector<std::shared_ptr<const TextureAtlasData>> atlases_;
    int depth_ = 0;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    Animation animation_;
};

} // namespace narravel::platform::dragonbones
