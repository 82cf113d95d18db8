/*
 * Poses a skeleton from keyed timelines at one moment: attachment switches first, then draw order,
 * then the curves. Curves are dispatched by kind to helpers for bones, slot colours, deforms and
 * constraints, which sample the timeline and move the skeleton's current value towards the keyed
 * one by alpha. Since the current value is the start of that blend, calls made one after another
 * layer over each other, and the caller must set the base pose before the first. No state is kept
 * here between calls; it all lives in the skeleton.
 */
#include "platform/skeletal/spine/spine_animation.h"

#include <algorithm>
#include <cmath>

namespace narravel::platform::spine {

namespace {

// Brings an angle into the range above -180 up to and including 180 by removing whole turns: 350
// gives ceil(0.47) = 1 turn and so -10, while -180 becomes 180.
float Wrap180(float deg) { return deg - std::ceil(deg / 360 - 0.5f) * 360; }
float Mix(float from, float to, float alpha) { return from + (to - from) * alpha; }

// Keyed values are relative to the bone's setup data: rotation, translation and shear are added to
// it, scale multiplies it. Before the first key the bone keeps what it has. The timeline needs at
// least one key, and two floats hold the widest kinds handled here.
void ApplyBone(const CurveTimeline& t, Skeleton& s, float time, float alpha) {
    Bone& b = s.bones()[size_t(t.target)];
    if (!b.active || time < t.times.front()) return;
    const BoneData& d = *b.data;
    float v[2];
    t.Sample(time, v);
    switch (t.kind) {
    case TimelineKind::Rotate:
        // Turns the shorter way round. From -170 towards 170 the difference of 340 wraps to -20,
        // so an alpha of 0.5 gives -180 and not a swing back through zero.
        b.rotation += Wrap180(d.rotation + v[0] - b.rotation) * alpha;
        break;
    case TimelineKind::Translate:
        b.x = Mix(b.x, d.x + v[0], alpha);
        b.y = Mix(b.y, d.y + v[1], alpha);
        break;
    case TimelineKind::TranslateX:
        b.x = Mix(b.x, d.x + v[0], alpha);
        break;
    case TimelineKind::TranslateY:
        // A single-axis timeline has one channel, so its value is in v[0] for y as well.
        b.y = Mix(b.y, d.y + v[0], alpha);
        break;
    case TimelineKind::Scale:
        // With a setup scale of 2 and a key of 1.5 the target is 3; from a current 2, alpha 0.5
        // gives 2.5.
        b.scaleX = Mix(b.scaleX, d.scaleX * v[0], alpha);
        b.scaleY = Mix(b.scaleY, d.scaleY * v[1], alpha);
        break;
    case TimelineKind::ScaleX:
        b.scaleX = Mix(b.scaleX, d.scaleX * v[0], alpha);
        break;
    case TimelineKind::ScaleY:
        b.scaleY = Mix(b.scaleY, d.scaleY * v[0], alpha);
        break;
    case TimelineKind::Shear:
        b.shearX = Mix(b.shearX, d.shearX + v[0], alpha);
        b.shearY = Mix(b.shearY, d.shearY + v[1], alpha);
        break;
    case TimelineKind::ShearX:
        b.shearX = Mix(b.shearX, d.shearX + v[0], alpha);
        break;
    case TimelineKind::ShearY:
        b.shearY = Mix(b.shearY, d.shearY + v[0], alpha);
        break;
    default:
        break;
    }
}

// Keyed colours are absolute, not relative to the setup colour. Seven floats hold the widest kind,
// four light channels and three dark ones.
void ApplySlotColor(const CurveTimeline& t, Skeleton& s, float time, float alpha) {
    Slot& slot = s.slots()[size_t(t.target)];
    if (!s.bones()[size_t(slot.bone)].active || time < t.times.front()) return;
    float v[7];
    t.Sample(time, v);
    // Both targets start as the current colours, so a channel the timeline does not key blends
    // towards itself and stays put.
    Color light = slot.color, dark = slot.dark;
    switch (t.kind) {
    case TimelineKind::SlotRGBA:
        light = {v[0], v[1], v[2], v[3]};
        break;
    case TimelineKind::SlotRGB:
        light = {v[0], v[1], v[2], light.a};
        break;
    case TimelineKind::SlotAlpha:
        light.a = v[0];
        break;
    case TimelineKind::SlotRGBA2:
        light = {v[0], v[1], v[2], v[3]}, dark = {v[4], v[5], v[6], 1};
        break;
    case TimelineKind::SlotRGB2:
        // Without a light alpha channel the dark colour starts at v[3], one earlier than in the
        // case above.
        light = {v[0], v[1], v[2], light.a}, dark = {v[3], v[4], v[5], 1};
        break;
    default:
        break;
    }
    slot.color = Color::Lerp(slot.color, light, alpha);
    slot.dark = Color::Lerp(slot.dark, dark, alpha);
}

// Blends the slot's deform buffer towards the vertices keyed at this time, rebuilding the buffer
// when its size differs from the key's.
void ApplyDeform(const CurveTimeline& t, Skeleton& s, float time, float alpha) {
    Slot& slot = s.slots()[size_t(t.target)];
    const Attachment* a = slot.attachment;
    // The keys fit the vertices of one attachment. Comparing timelineAttachment lets another
    // attachment that names the same one share them.
    if (!a || a->timelineAttachment != t.attachment || !s.bones()[size_t(slot.bone)].active) return;
    float fraction;
    int key = t.DeformKey(time, fraction);
    if (key < 0) return;
    const std::vector<float>& k0 = t.deforms[size_t(key)];
    // The last key has no successor, so it blends with itself and holds.
    const std::vector<float>& k1 = key + 1 < t.KeyCount() ? t.deforms[size_t(key + 1)] : k0;
    const bool weighted = !a->bones.empty();
    const size_t n = k0.size();
    // Unweighted deforms hold positions (setup plus offset); weighted ones the offsets themselves.
    if (slot.deform.size() != n) {
        // An unweighted buffer must start from the setup vertices for a partial alpha to be right:
        // setup 10 with offset 4 at alpha 0.5 gives 12, whereas starting at zero would give 7.
        slot.deform.assign(n, 0);
        if (!weighted && a->vertices.size() == n) slot.deform = a->vertices;
    }
    // The loop reads a setup vertex for each keyed float, so the two counts must agree.
    if (!weighted && a->vertices.size() != n) return;
    for (size_t i = 0; i < n; ++i) {
        float offset = k0[i] + (k1[i] - k0[i]) * fraction;
        float value = weighted ? offset : a->vertices[i] + offset;
        slot.deform[i] = Mix(slot.deform[i], value, alpha);
    }
}

// Constraint values are absolute and replace the current ones at alpha 1. Six floats hold the
// widest kind, Transform.
void ApplyConstraint(const CurveTimeline& t, Skeleton& s, float time, float alpha) {
    if (time < t.times.front()) return;
    float v[6];
    int key = t.Sample(time, v);
    switch (t.kind) {
    case TimelineKind::Ik: {
        IkConstraint& c = s.ikConstraints()[size_t(t.target)];
        c.mix = Mix(c.mix, v[0], alpha);
        c.softness = Mix(c.softness, v[1], alpha);
        // Flags cannot be blended, so they switch at half alpha and come from the key at or before
        // the time. Flags of 5 mean bend direction 1, no compress, and stretch.
        if (alpha >= 0.5f && key >= 0) {
            uint8_t f = t.flags[size_t(key)];
            c.bendDirection = (f & 1) ? 1 : -1;
            c.compress = (f & 2) != 0;
            c.stretch = (f & 4) != 0;
        }
        break;
    }
    case TimelineKind::Transform: {
        TransformConstraint& c = s.transformConstraints()[size_t(t.target)];
        c.mixRotate = Mix(c.mixRotate, v[0], alpha);
        c.mixX = Mix(c.mixX, v[1], alpha);
        c.mixY = Mix(c.mixY, v[2], alpha);
        c.mixScaleX = Mix(c.mixScaleX, v[3], alpha);
        c.mixScaleY = Mix(c.mixScaleY, v[4], alpha);
        c.mixShearY = Mix(c.mixShearY, v[5], alpha);
        break;
    }
    case TimelineKind::PathPosition: {
        PathConstraint& c = s.pathConstraints()[size_t(t.target)];
        c.position = Mix(c.position, v[0], alpha);
        break;
    }
    case TimelineKind::PathSpacing: {
        PathConstraint& c = s.pathConstraints()[size_t(t.target)];
        c.spacing = Mix(c.spacing, v[0], alpha);
        break;
    }
    case TimelineKind::PathMix: {
        PathConstraint& c = s.pathConstraints()[size_t(t.target)];
        c.mixRotate = Mix(c.mixRotate, v[0], alpha);
        c.mixX = Mix(c.mixX, v[1], alpha);
        c.mixY = Mix(c.mixY, v[2], alpha);
        break;
    }
    default:
        break;
    }
}

// Index of the last key at or before the time, or -1 when there is none. Times must be ascending:
// for 0, 0.5 and 1, a time of 0.5 or 0.7 gives 1.
template <class Times> int KeyAt(const Times& times, float time) {
    return int(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

} // namespace

void ApplyAnimation(const Animation& animation, Skeleton& skeleton, float time, float alpha) {
    // Discrete changes first: a new attachment starts without deform, which the deform keys then set.
    for (const AttachmentTimeline& t : animation.attachments) {
        int key = KeyAt(t.times, time);
        if (alpha < 0.5f || key < 0 || !skeleton.bones()[size_t(skeleton.slots()[size_t(t.slot)].bone)].active)
            continue;
        skeleton.SetAttachment(t.slot, t.names[size_t(key)]);
    }
    for (const DrawOrderTimeline& t : animation.drawOrder) {
        int key = KeyAt(t.times, time);
        if (alpha < 0.5f || key < 0) continue;
        const auto& order = t.orders[size_t(key)];
        auto& drawOrder = skeleton.drawOrder();
        // An empty order puts slot i back at position i. An order whose length differs from the
        // skeleton's is ignored, leaving the current one.
        if (order.empty()) {
            for (size_t i = 0; i < drawOrder.size(); ++i)
                drawOrder[i] = int(i);
        } else if (order.size() == drawOrder.size()) {
            drawOrder = order;
        }
    }
    // Curves run in stored order, so a later one on the same value blends over the earlier result.
    for (const CurveTimeline& t : animation.curves) {
        switch (t.kind) {
        case TimelineKind::Rotate:
        case TimelineKind::Translate:
        case TimelineKind::TranslateX:
        case TimelineKind::TranslateY:
        case TimelineKind::Scale:
        case TimelineKind::ScaleX:
        case TimelineKind::ScaleY:
        case TimelineKind::Shear:
        case TimelineKind::ShearX:
        case TimelineKind::ShearY:
            ApplyBone(t, skeleton, time, alpha);
            break;
        case TimelineKind::SlotRGBA:
        case TimelineKind::SlotRGB:
        case TimelineKind::SlotAlpha:
        case TimelineKind::SlotRGBA2:
        case TimelineKind::SlotRGB2:
            ApplySlotColor(t, skeleton, time, alpha);
            break;
        case TimelineKind::Deform:
            ApplyDeform(t, skeleton, time, alpha);
            break;
        default:
            ApplyConstraint(t, skeleton, time, alpha);
            break;
        }
    }
}

} // namespace narravel::platform::spine
