/*
 * Turns the JSON animation list of an armature into timelines of timed keys, and evaluates the
 * tween between two keys. ReadAnimations hands each entry to ReadAnimation, which resolves bone
 * and slot names against the armature, reads each kind of timeline and appends the finished
 * animation. Most lists go through ReadKeys, which turns frame durations into start times in
 * seconds and lets a small callback fill in the values. One budget counter is passed by reference
 * through all of it, so keys, deform vertices and draw orders draw on the same limit. Tween::Apply
 * is the playback side and relies on the ranges that ReadTween enforces.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

#include "platform/skeletal/dragonbones/dragonbones_json_reader.h"

namespace narravel::platform::dragonbones {

namespace {

// Out of a key: "curve" (cubic control points) wins over "tweenEasing"; neither means the key holds.
Tween ReadTween(const Json& key) {
    Tween t;
    const Json& curve = Array(key, "curve");
    // Only the first four numbers are used, as x1, y1, x2, y2. The x values are held to [0, 1]
    // because Tween::Apply needs x to rise steadily along the curve; the y values may overshoot,
    // up to 10 either way.
    if (curve.size() >= 4) {
        t.kind = Tween::Curve;
        for (size_t i = 0; i < 4; ++i)
            t.curve[i] = std::clamp(At(curve, i), i % 2 == 0 ? 0.0f : -10.0f, i % 2 == 0 ? 1.0f : 10.0f);
    } else if (key.is_object() && key.contains("tweenEasing") && key["tweenEasing"].is_number()) {
        t.kind = Tween::Eased;
        t.easing = std::clamp(Num(key, "tweenEasing", 0), -1.0f, 1.0f);
    }
    return t;
}

// Keys from frames with durations (in frames); reader(frame, key) fills the values. The last key never
// tweens. Returns the timeline's length in seconds.
template <class Fill> std::vector<ValueKey> ReadKeys(const Json& frames, float frameRate, Fill fill, size_t& budget) {
    std::vector<ValueKey> keys;
    float frame = 0;
    for (const Json& f : frames) {
        if (keys.size() >= kMaxItems || budget >= kMaxExpanded) break;
        ValueKey k;
        // A key starts where the durations before it end: durations 10, 5 and 0 at 24 frames per
        // second give times 0, 0.417 and 0.625. The sum is kept in frames and divided once per
        // key.
        k.time = frame / frameRate;
        k.tween = ReadTween(f);
        fill(f, k);
        keys.push_back(k);
        ++budget;
        frame += std::clamp(Num(f, "duration", 1), 0.0f, 1e6f);
    }
    // There is no following key to move towards, so the last one holds its value.
    if (!keys.empty()) keys.back().tween.kind = Tween::None;
    return keys;
}

// Rotations are tweened along the short way unless the turn key ("clockwise"; "tweenRotate" in 5.0 data)
// asks for turns: > 0 clockwise that many extra half-turns, < 0 counter-clockwise. The keys are stored
// unwrapped so plain interpolation follows.
void UnwrapRotations(std::vector<ValueKey>& keys, const Json& frames, const char* turnKey = "clockwise") {
    for (size_t i = 1; i < keys.size(); ++i) {
        // The previous key is already unwrapped here while this one is still raw. The remainder
        // below removes whole turns from the difference, so the mix does no harm: 170 followed by
        // -170 gives -340, then 20, and the key is stored as 190.
        float delta = keys[i].v[0] - keys[i - 1].v[0];
        // The turn count belongs to the key that starts the segment, hence i - 1. It is clamped so
        // that one key adds a bounded number of turns.
        int clockwise = i - 1 < frames.size() ? std::clamp(Int(frames[i - 1], turnKey, 0), -16, 16) : 0;
        delta = std::remainder(delta, 360.0f);
        if (clockwise > 0) {
            // A count of 1 only forces the direction, and each further count adds 360 degrees: a
            // shortest delta of -20 becomes 340 with count 1 and 700 with count 2. Negative counts
            // mirror this.
            if (delta < 0) delta += 360;
            delta += 360.0f * float(clockwise - 1);
        } else if (clockwise < 0) {
            if (delta > 0) delta -= 360;
            delta -= 360.0f * float(-clockwise - 1);
        }
        keys[i].v[0] = keys[i - 1].v[0] + delta;
    }
}

// Builds a draw order, position to slot index, from (slot, offset) pairs that list only the moved
// slots. Moved slots are placed first and the others fill the gaps in their old sequence. With 4
// slots and the pair (1, 2), slot 1 goes to position 3 and the result is 0, 2, 3, 1. No pairs give
// the plain order 0, 1, 2 and so on; a pair that cannot be applied gives an empty vector.
std::vector<int> ReadZOrder(const Json& pairs, size_t slotCount) {
    std::vector<int> order(slotCount, -1), unchanged;
    size_t original = 0;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        int slot = int(At(pairs, i, -1)), offset = int(At(pairs, i + 1, 0));
        // Slots must come in ascending order without repeats, because original only moves forward.
        // An unreadable slot number falls back to -1 and is refused here too.
        if (slot < int(original) || size_t(slot) >= slotCount) return {};
        while (original < size_t(slot))
            unchanged.push_back(int(original++));
        long target = long(original) + offset;
        // The target must lie inside the list and still be free, otherwise two slots would claim
        // one position.
        if (target < 0 || size_t(target) >= slotCount || order[size_t(target)] != -1) return {};
        order[size_t(target)] = int(original++);
    }
    while (original < slotCount)
        unchanged.push_back(int(original++));
    // Gaps are filled from the end, so taking from the back of unchanged keeps the unmoved slots
    // in their relative order.
    for (size_t i = slotCount; i-- > 0;) {
        if (order[i] != -1) continue;
        if (unchanged.empty()) return {};
        order[i] = unchanged.back();
        unchanged.pop_back();
    }
    return order;
}

// Object-valued keys (lists of keys, timelines) of j that the reader does not know are noted in skipped as
// "<where> \"<key>\""; plain values are attributes, not timelines.
void NoteSkipped(const Json& j, std::initializer_list<std::string_view> known, std::string_view where,
                 std::set<std::string>& skipped) {
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_array() && !it->is_object()) continue;
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        // The set merges repeats, so the same unknown key on many bones is noted once, and the cap
        // bounds what a file full of odd keys can add.
        if (skipped.size() < 64) skipped.insert(std::string(where) + " \"" + it.key() + "\"");
    }
}

// Returns a reference, either into j or to a static empty object, so a missing or wrongly typed
// entry reads as all defaults. The result must not be used after j is gone.
const Json& Object(const Json& j, const char* key) {
    static const Json empty = Json::object();
    if (!j.is_object()) return empty;
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : empty;
}

// 5.5 data keeps one key list per property ("translateFrame", "rotateFrame", "scaleFrame"); 5.0 data one
// list of whole transforms ("frame": [{"duration", "tweenEasing", "transform": {...}}]). A bone timeline
// with 5.5 lists reads those.
void ReadBoneTimeline(BoneTimeline& t, const Json& b, float rate, size_t& budget) {
    const Json& frames = Array(b, "frame");
    // A single property list is enough to choose the separate lists; "frame" is then ignored.
    const bool layout50 =
        !frames.empty() && !b.contains("translateFrame") && !b.contains("rotateFrame") && !b.contains("scaleFrame");
    if (layout50) {
        t.translate = ReadKeys(
            frames, rate,
            [](const Json& f, ValueKey& k) {
                const Json& tr = Object(f, "transform");
                k.v[0] = Num(tr, "x", 0), k.v[1] = Num(tr, "y", 0);
            },
            budget);
        t.rotate = ReadKeys(
            frames, rate,
            [](const Json& f, ValueKey& k) {
                const Json& tr = Object(f, "transform");
                float skX = Num(tr, "skX", 0), skY = Num(tr, "skY", 0);
                // The y skew serves as the rotation and the rest is kept as skew: skX 30 and skY
                // 10 give rotation 10 and skew 20. Only the rotation in v[0] is unwrapped
                // afterwards.
                k.v[0] = skY, k.v[1] = skX - skY;
            },
            budget);
        UnwrapRotations(t.rotate, frames, "tweenRotate");
        t.scale = ReadKeys(
            frames, rate,
            [](const Json& f, ValueKey& k) {
                const Json& tr = Object(f, "transform");
                k.v[0] = Num(tr, "scX", 1), k.v[1] = Num(tr, "scY", 1);
            },
            budget);
        return;
    }
    t.translate = ReadKeys(
        Array(b, "translateFrame"), rate,
        [](const Json& f, ValueKey& k) { k.v[0] = Num(f, "x", 0), k.v[1] = Num(f, "y", 0); }, budget);
    const Json& rotate = Array(b, "rotateFrame");
    t.rotate = ReadKeys(
        rotate, rate, [](const Json& f, ValueKey& k) { k.v[0] = Num(f, "rotate", 0), k.v[1] = Num(f, "skew", 0); },
        budget);
    UnwrapRotations(t.rotate, rotate);
    t.scale = ReadKeys(
        Array(b, "scaleFrame"), rate,
        [](const Json& f, ValueKey& k) { k.v[0] = Num(f, "x", 1), k.v[1] = Num(f, "y", 1); }, budget);
}

// 5.5: "displayFrame" ({"value"}) and "colorFrame" ({"value": colour}); 5.0: one "frame" list whose keys
// hold both ("displayIndex", "color").
void ReadSlotTimeline(SlotTimeline& t, const Json& s, float rate, size_t& budget) {
    const Json& frames = Array(s, "frame");
    const bool layout50 = !frames.empty() && !s.contains("displayFrame") && !s.contains("colorFrame");
    auto display = [](const char* key) {
        // The inner lambda copies key because it is returned and runs after this outer call has
        // ended.
        return [key](const Json& f, ValueKey& k) { k.v[0] = float(std::clamp(Int(f, key, 0), -1, int(kMaxItems))); };
    };
    auto color = [](const char* key) {
        return [key](const Json& f, ValueKey& k) {
            Color c = f.is_object() && f.contains(key) ? ReadColor(f[key]) : Color::White();
            k.v[0] = c.r, k.v[1] = c.g, k.v[2] = c.b, k.v[3] = c.a;
        };
    };
    // In the single-list layout the same frames are read twice, once per property, and so count
    // twice against the budget.
    if (layout50) {
        t.display = ReadKeys(frames, rate, display("displayIndex"), budget);
        t.color = ReadKeys(frames, rate, color("color"), budget);
    } else {
        t.display = ReadKeys(Array(s, "displayFrame"), rate, display("value"), budget);
        t.color = ReadKeys(Array(s, "colorFrame"), rate, color("value"), budget);
    }
    // A display index is a choice, not a quantity, so a value between two keys would have no
    // meaning; each key holds until the next.
    for (auto& k : t.display)
        k.tween.kind = Tween::None;
}

void ReadAnimation(ArmatureData& armature, const Json& j, float frameRate, size_t& budget,
                   std::set<std::string>& skipped) {
    AnimationData anim;
    anim.name = Str(j, "name");
    // The first animation of a name wins. The check works within one list because each animation
    // is added to the armature before the next one is read.
    if (anim.name.empty() || armature.FindAnimation(anim.name)) {
        Warn("an animation without a name or with a repeated name is skipped");
        return;
    }
    float rate = Num(j, "frameRate", frameRate);
    // Every time below is divided by rate, so zero or a negative value falls back to the caller's
    // rate. A duration of 48 at rate 24 becomes 2 seconds.
    if (!(rate > 0)) rate = frameRate;
    anim.duration = std::clamp(Num(j, "duration", 1), 0.0f, 1e6f) / rate;
    anim.playTimes = std::clamp(Int(j, "playTimes", 1), 0, 1 << 20);
    anim.fadeInTime = std::clamp(Num(j, "fadeInTime", 0), 0.0f, 60.0f);

    NoteSkipped(j, {"bone", "slot", "ffd", "zOrder"}, "animation timeline", skipped);
    for (const Json& b : Array(j, "bone")) {
        // Noted before the name look-up, so unknown lists are reported even for a bone the
        // armature does not have.
        NoteSkipped(b, {"translateFrame", "rotateFrame", "scaleFrame", "frame"}, "bone timeline", skipped);
        BoneTimeline t;
        t.bone = armature.FindBone(Str(b, "name"));
        if (t.bone < 0) continue;
        ReadBoneTimeline(t, b, rate, budget);
        anim.bones.push_back(std::move(t));
    }
    for (const Json& s : Array(j, "slot")) {
        NoteSkipped(s, {"displayFrame", "colorFrame", "frame"}, "slot timeline", skipped);
        SlotTimeline t;
        t.slot = armature.FindSlot(Str(s, "name"));
        if (t.slot < 0) continue;
        ReadSlotTimeline(t, s, rate, budget);
        anim.slots.push_back(std::move(t));
    }
    for (const Json& d : Array(j, "ffd")) {
        DeformTimeline t;
        t.slot = armature.FindSlot(Str(d, "slot"));
        t.display = Str(d, "name");
        if (t.slot < 0) continue;
        const Json& frames = Array(d, "frame");
        // Only times and tweens are read here; the vertices have varying lengths and go into
        // deltas, which runs parallel to keys.
        t.keys = ReadKeys(
            frames, rate, [](const Json&, ValueKey&) {}, budget);
        for (size_t i = 0; i < t.keys.size(); ++i) {
            const Json& vertices = Array(frames[i], "vertices");
            int offset = std::clamp(Int(frames[i], "offset", 0), 0, int(kMaxItems) * 16);
            // The offset counts floats, not vertices, that are left at zero in front of the list.
            // Offset 3 with values 5 and 6 needs 5 floats, rounded up to 3 vectors: 5 lands in
            // deltas[1].y and 6 in deltas[2].x.
            size_t floats = size_t(offset) + vertices.size();
            // Tested before the vector is allocated, since a large offset asks for memory without
            // any data behind it. Going over drops the whole timeline: keys is cleared, deltas is
            // cut to match and nothing is added below.
            if (budget + floats > kMaxExpanded) {
                Warn("deform keys of \"" + t.display + "\" are too large and are skipped");
                t.keys.clear();
                break;
            }
            budget += floats;
            std::vector<Vector2> deltas((floats + 1) / 2);
            for (size_t k = 0; k < vertices.size(); ++k) {
                size_t at = size_t(offset) + k;
                (at % 2 == 0 ? deltas[at / 2].x : deltas[at / 2].y) = At(vertices, k);
            }
            t.deltas.push_back(std::move(deltas));
        }
        t.deltas.resize(t.keys.size());
        if (!t.keys.empty()) anim.deforms.push_back(std::move(t));
    }
    if (j.contains("zOrder") && j["zOrder"].is_object()) {
        float frame = 0;
        for (const Json& f : Array(j["zOrder"], "frame")) {
            if (anim.zOrder.size() >= kMaxItems) break;
            ZOrderKey k;
            k.time = frame / rate;
            k.drawOrder = ReadZOrder(Array(f, "zOrder"), armature.slots.size());
            budget += armature.slots.size();
            // Each key costs one entry per slot, however few slots it moves. When the budget runs
            // out, the keys read so far are kept.
            if (budget > kMaxExpanded) break;
            anim.zOrder.push_back(std::move(k));
            frame += std::clamp(Num(f, "duration", 1), 0.0f, 1e6f);
        }
    }
    armature.animations.push_back(std::move(anim));
}

} // namespace

void ReadAnimations(ArmatureData& armature, const Json& list, float frameRate, size_t& budget,
                    std::set<std::string>& skipped) {
    for (const Json& j : list) {
        if (armature.animations.size() >= kMaxItems) break;
        ReadAnimation(armature, j, frameRate, budget, skipped);
    }
}

// Maps linear progress t between two keys to eased progress. None returns 0, which keeps the value
// of the first key; a curve may return values outside [0, 1] when its y control points do.
float Tween::Apply(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    if (kind == None) return 0;
    if (kind == Eased) {
        // Easing blends linear progress with a quadratic: above zero towards t * (2 - t), a fast
        // start, below zero towards t * t, a slow start. At t = 0.5, easing 1 gives 0.75, 0.5
        // gives 0.625 and -1 gives 0.25.
        if (easing > 0) return t + (t * (2 - t) - t) * easing;
        if (easing < 0) return t + (t * t - t) * -easing;
        return t;
    }
    // Solve x(s) = t on the cubic by bisection (x is monotonic for control x in [0, 1]), then y(s).
    auto bez = [](float s, float p1, float p2) {
        // The end points are fixed at 0 and 1, so their terms reduce to s * s * s and only the two
        // control values are passed in.
        float u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    float lo = 0, hi = 1;
    // 24 halvings narrow s to about 6e-8, near the limit of float, at a fixed cost and without the
    // division by a slope that Newton steps need.
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) / 2;
        (bez(mid, curve[0], curve[2]) < t ? lo : hi) = mid;
    }
    return bez((lo + hi) / 2, curve[1], curve[3]);
}

} // namespace narravel::platform::dragonbones
