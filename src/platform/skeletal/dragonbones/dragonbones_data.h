#pragma once
// DragonBones data as read from a skeleton JSON file ("NAME_ske.json", data versions 5.0 to 5.5).
//
// Coordinates: armature space is the file's own, x to the right and y DOWN, so a positive rotation turns
// clockwise on screen. Angles in the data are degrees as written; the posed bones hold radians. The
// display (ArmatureDisplay) maps armature space to its entity's local space by negating y, so local space
// is y up like the rest of the engine: local = (x, -y). Touch and anchor code that converts between the
// two relies on exactly this mapping.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/skeletal/atlas_page.h"

namespace narravel::platform::dragonbones {

// A 2D affine matrix (x' = a x + c y + tx, y' = b x + d y + ty).
struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyLinear(Vector2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    Matrix2D operator*(const Matrix2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Matrix2D Inverse() const;
};

// A transform as the file writes it: skX turns the y axis, skY the x axis (degrees); no skew when equal.
struct TransformData {
    float x = 0, y = 0, skX = 0, skY = 0, scX = 1, scY = 1;
    Matrix2D ToMatrix() const;
};

// The same from radians (rotation = skY, skew = skX - skY).
Matrix2D MakeMatrix(float x, float y, float rotation, float skew, float scaleX, float scaleY);

struct BoneData {
    std::string name;
    int parent = -1; // index into the armature's bones, always lower than the bone's own
    float length = 0;
    TransformData transform;
    bool inheritRotation = true, inheritScale = true;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int displayIndex = 0; // -1: nothing shown
    Color color = Color::White();
    skeletal::BlendMode blend = skeletal::BlendMode::Normal;
};

enum class DisplayType { Image, Mesh, Armature, BoundingBox };

struct DisplayData {
    std::string name;
    std::string path; // the sub-texture's name (the display's name when the file gives none)
    DisplayType type = DisplayType::Image;
    TransformData transform;
    Vector2 pivot{0.5f, 0.5f};
    // Mesh: vertices in slot space (bone space for unweighted meshes), uvs in the sub-texture's
    // normalised space (u right, v down), triangles indexing them.
    std::vector<Vector2> vertices, uvs;
    std::vector<uint32_t> triangles;
    // Weighted mesh: per vertex its bone count; then per influence the bone, its weight and the vertex
    // in that bone's bind space.
    std::vector<int> boneCounts;
    struct Influence {
        int bone = 0;
        float weight = 0;
        Vector2 local;
    };
    std::vector<Influence> influences;
    bool weighted() const { return !boneCounts.empty(); }
};

struct SkinData {
    std::string name;
    // Displays by slot name, in the order the slot's display index counts them.
    std::map<std::string, std::vector<std::shared_ptr<const DisplayData>>> slots;
    const std::vector<std::shared_ptr<const DisplayData>>* GetDisplays(std::string_view slot) const;
};

struct IkData {
    std::string name;
    int bone = 0, target = 0;
    int chain = 0; // 0: the bone alone turns; 1: the bone and its parent
    bool bendPositive = true;
    float weight = 1;
};

// Interpolation out of a key: none (hold), eased (easing 0 is linear, >0 eases out, <0 eases in), or a
// cubic curve from (0,0) to (1,1) through control points (x1,y1,x2,y2).
struct Tween {
    enum Kind : uint8_t { None, Eased, Curve } kind = None;
    float easing = 0;
    float curve[4] = {0, 0, 1, 1};
    float Apply(float t) const;
};

struct ValueKey {
    float time = 0; // seconds
    Tween tween;
    float v[4] = {0, 0, 0, 0};
};

struct BoneTimeline {
    int bone = 0;
    std::vector<ValueKey> translate; // x, y added to the setup pose
    std::vector<ValueKey> rotate;    // rotation and skew in degrees added (already unwrapped along the path)
    std::vector<ValueKey> scale;     // x, y multiplying the setup scale
};

struct SlotTimeline {
    int slot = 0;
    std::vector<ValueKey> display; // v[0]: display index
    std::vector<ValueKey> color;   // r, g, b, a multipliers (0..1)
};

struct DeformTimeline {
    int slot = 0;
    std::string display;
    std::vector<ValueKey> keys;               // times and tweens
    std::vector<std::vector<Vector2>> deltas; // per key, one offset per vertex
};

struct ZOrderKey {
    float time = 0;
    std::vector<int> drawOrder; // slot indices; empty: the setup order
};

struct AnimationData {
    std::string name;
    float duration = 0; // seconds
    int playTimes = 1;  // 0: endless
    float fadeInTime = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<DeformTimeline> deforms;
    std::vector<ZOrderKey> zOrder;
};

struct ArmatureData {
    std::string name;
    float frameRate = 24;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::shared_ptr<const SkinData>> skins;
    std::shared_ptr<const SkinData> defaultSkin; // the skin named "" or "default", else the first
    std::vector<IkData> iks;
    std::vector<AnimationData> animations;
    std::string defaultAnimation; // from the "gotoAndPlay" default action, if any

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const AnimationData* FindAnimation(std::string_view name) const;
    std::shared_ptr<const SkinData> FindSkin(std::string_view name) const;
};

struct DragonBonesData {
    std::string name;
    std::string version;
    float frameRate = 24;
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
    std::vector<std::string> armatureNames; // in file order

    std::shared_ptr<const ArmatureData> GetArmature(std::string_view name) const;
    // Reads skeleton JSON text; null and an error text for input it cannot use. Elements that are broken
    // on their own (a display, a timeline) are skipped with a log line.
    static std::shared_ptr<DragonBonesData> Parse(std::string_view json, std::string_view name, std::string& error);
    // The same from JSON already read.
    static std::shared_ptr<DragonBonesData> FromJson(const nlohmann::json& root, std::string_view name,
                                                     std::string& error);
};

} // namespace narravel::platform::dragonbones
