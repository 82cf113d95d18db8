#pragma once
// Animations of a Spine skeleton: keyed timelines over bones, slots, constraints, deforms, draw order and
// events. Curved timelines hold several value channels per key; each segment between two keys is linear,
// stepped or a cubic Bezier per channel (control points in time and value).
#include <cstdint>
#include <string>
#include <vector>

namespace narravel::platform::spine {

enum class CurveType : uint8_t { Linear, Stepped, Bezier };

enum class TimelineKind : uint8_t {
    Rotate,
    Translate,
    TranslateX,
    TranslateY,
    Scale,
    ScaleX,
    ScaleY,
    Shear,
    ShearX,
    ShearY,
    SlotRGBA,  // r g b a
    SlotRGB,   // r g b
    SlotAlpha, // a
    SlotRGBA2, // r g b a, dark r g b
    SlotRGB2,  // r g b, dark r g b
    Ik,        // mix, softness (bend direction, compress, stretch per key)
    Transform, // mixRotate, mixX, mixY, mixScaleX, mixScaleY, mixShearY
    PathPosition,
    PathSpacing,
    PathMix, // mixRotate, mixX, mixY
    Deform,  // one channel: the blend from one key's vertices to the next
};

class CurveTimeline {
public:
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0; // bone, slot or constraint index
    int channels = 1;
    std::vector<float> times;
    std::vector<float> values;     // channels per key
    std::vector<CurveType> curves; // per segment (key i to i + 1)
    std::vector<float> bezier;     // per segment and channel: c1 time, c1 value, c2 time, c2 value
    std::vector<uint8_t> flags;    // Ik: per key bit 0 bendPositive, bit 1 compress, bit 2 stretch
    // Deform: the slot's attachment keyed and each key's full vertex offsets.
    const struct Attachment* attachment = nullptr;
    std::vector<std::vector<float>> deforms;

    int KeyCount() const { return int(times.size()); }
    // The values at a time (clamped to the first and last key). out has `channels` entries. Returns the
    // key the time falls on or after (-1 before the first key).
    int Sample(float time, float* out) const;
    // Deform: the key at or before the time (-1 before the first) and the 0..1 blend towards the next key.
    int DeformKey(float time, float& fraction) const;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names; // empty: no attachment
};

struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders; // per key the full draw order (slot indices); empty: setup order
};

struct EventKey {
    float time = 0;
    int event = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<CurveTimeline> curves;
    std::vector<AttachmentTimeline> attachments;
    std::vector<DrawOrderTimeline> drawOrder; // none or one
    std::vector<EventKey> events;             // read, not dispatched
};

} // namespace narravel::platform::spine
