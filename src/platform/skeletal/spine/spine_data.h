#pragma once
// Setup data of a Spine skeleton as read from its JSON: bones, slots, constraints, skins with their
// attachments, events and animations. Indices refer into the lists of the same SkeletonData; the reader
// checks every index, so users may index without checks.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/skeletal/atlas_page.h"
#include "platform/skeletal/spine/spine_animation_data.h"
#include "platform/skeletal/spine/spine_atlas.h"

namespace narravel::platform::spine {

// How a bone takes its parent's transform.
enum class TransformMode : uint8_t { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
    bool skinRequired = false; // only active while the skin lists it
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color = Color::White();
    bool hasDark = false;
    Color dark = Color::Black(); // alpha unused
    std::string attachmentName;  // setup attachment, empty for none
    skeletal::BlendMode blendMode = skeletal::BlendMode::Normal;
};

struct IkConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones; // one or two (parent, then child)
    int target = 0;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
};

struct TransformConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
    int target = 0;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool local = false, relative = false;
};

enum class PositionMode : uint8_t { Fixed, Percent };
enum class SpacingMode : uint8_t { Length, Fixed, Percent, Proportional };
enum class RotateMode : uint8_t { Tangent, Chain, ChainScale };

struct PathConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<int> bones;
    int target = 0; // a slot holding a path attachment
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0, position = 0, spacing = 0;
    float mixRotate = 1, mixX = 1, mixY = 1;
};

enum class AttachmentKind : uint8_t { Region, Mesh, BoundingBox, Clipping, Path, Point };

struct Attachment {
    AttachmentKind kind = AttachmentKind::Region;
    std::string name;
    std::string path; // the atlas region's name
    Color color = Color::White();
    const AtlasRegion* region = nullptr;
    int page = -1;

    // Region and point.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;

    // Vertex attachments (mesh, bounding box, clipping, path). Unweighted: vertices holds x, y per vertex
    // in the bone's space. Weighted: bones holds per vertex the count then the bone indices, and vertices
    // holds x, y, weight per influence.
    int worldVertexCount = 0;
    std::vector<int> bones;
    std::vector<float> vertices;
    // The attachment whose deform keys drive this one (itself, or a linked mesh's parent).
    const Attachment* timelineAttachment = nullptr;

    // Mesh.
    std::vector<float> regionUVs;    // normalised in the unstripped picture, v down
    std::vector<Vector2> uvs;        // on the page (GL convention)
    std::vector<uint32_t> triangles; // checked against worldVertexCount
    int hullLength = 0;

    // Clipping: the slot where clipping ends.
    int endSlot = -1;

    // Path.
    bool closed = false, constantSpeed = true;
    std::vector<float> lengths;
};

struct Skin {
    std::string name;
    // (slot, attachment name) to attachment.
    std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>, std::less<>> attachments;
    std::vector<int> bones, ikConstraints, transformConstraints, pathConstraints;

    const Attachment* Find(int slot, std::string_view name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue, audioPath;
    float volume = 1, balance = 0;
};

class SkeletonData {
public:
    std::string version; // the "spine" field, e.g. "4.1.24"
    int majorVersion = 4, minorVersion = 1;
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<IkConstraintData> ikConstraints;
    std::vector<TransformConstraintData> transformConstraints;
    std::vector<PathConstraintData> pathConstraints;
    std::vector<std::shared_ptr<Skin>> skins; // the default skin (when present) first
    std::vector<EventData> events;
    std::vector<Animation> animations;
    std::shared_ptr<SpineAtlas> atlas;

    const Skin* defaultSkin() const { return defaultSkin_; }
    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    // The atlases the attachments use (materials for the drawing come from these).
    std::vector<std::shared_ptr<SpineAtlas>> Atlases() const { return {atlas}; }

    // Reads a skeleton JSON (editor versions 3.8 and 4.0-4.2) with its regions from the atlas. Null with
    // error set when the text is not a usable skeleton; unknown parts are skipped with a logged warning.
    static std::shared_ptr<SkeletonData> ParseJson(std::string_view text, std::shared_ptr<SpineAtlas> atlas,
                                                   std::string& error, float scale = 1);

private:
    const Skin* defaultSkin_ = nullptr;
    std::unordered_map<std::string, int> boneIndex_, slotIndex_;
    friend class SkeletonJsonReader;
};

} // namespace narravel::platform::spine
