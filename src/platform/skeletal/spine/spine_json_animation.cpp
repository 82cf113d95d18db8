/*
 * Turns the JSON of one animation into an Animation and appends it to data_.animations.
 * ReadAnimation is the entry point: it hands each known group to the matching reader, and those
 * readers look up names in data_, so bones, slots, skins, constraints and events must be loaded
 * before it runs. Curve timelines are built in two passes, first the times and values of the keys,
 * then ReadCurve for each key, because a segment's shape depends on the key after it. Timelines
 * are built locally and moved into the Animation only when their keys are valid, so bad keys cost
 * one timeline with a warning, not the whole animation. Deform and draw order keys also draw on a
 * size budget held in expanded_.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/skeletal/spine/spine_json_reader.h"

namespace narravel::platform::spine {

namespace {

// Returns a reference to a shared null when the key is missing, so callers can test the type
// directly without a separate lookup. A found value is referenced inside j and is valid only as
// long as j is.
const Json& Field(const Json& j, const char* key) {
    static const Json kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

} // namespace

// Charges count elements to the reader's running total, or refuses and leaves the total as it was.
// Comparing with what remains, not with expanded_ + count, keeps a huge count from wrapping round.
// With 10 left, a count of 10 passes and 11 is refused.
bool SkeletonJsonReader::Spend(size_t count) {
    if (count > kExpandedBudget - expanded_) return false;
    expanded_ += count;
    return true;
}

// Sets the shape of the segment from key k to key k + 1. The times and values of both keys must
// already be in t, and curves and bezier must already have their full size, since this writes by
// index. valueScale is the factor that was applied to t.values.
void SkeletonJsonReader::ReadCurve(CurveTimeline& t, const Json& key, int k, float valueScale) {
    const Json& curve = Field(key, "curve");
    size_t seg = size_t(k);
    // Linear is the result for each early return below. The last key has no segment after it, so
    // it stays linear whatever its curve says.
    t.curves[seg] = CurveType::Linear;
    if (curve.is_null() || k + 1 >= t.KeyCount()) return;
    if (curve.is_string()) {
        if (curve.get<std::string>() == "stepped") t.curves[seg] = CurveType::Stepped;
        return;
    }
    const int ch = t.channels;
    float t0 = t.times[seg], t1 = t.times[seg + 1];
    const float* v0 = &t.values[seg * size_t(ch)];
    const float* v1 = v0 + ch;
    // Handles are packed as four floats per channel, channel after channel, segment after segment.
    // With two channels, segment 3 starts at 24 and its second channel at 28.
    float* out = &t.bezier[seg * size_t(ch) * 4];
    // Writes one channel's two handles as absolute time and value pairs, whichever form the input
    // has. With times 1 and 3 and values 10 and 20, the fractions 0.25 and 0.5 become time 1.5 and
    // value 15.
    auto fill = [&](const float* c, int channel, bool normalised) {
        float* o = out + channel * 4;
        if (normalised) {
            // Control points as fractions of the segment's time and value change.
            o[0] = t0 + c[0] * (t1 - t0);
            // No valueScale here: v0 and v1 are already scaled, so a fraction of their difference
            // is too. Scaling again would apply the factor twice.
            o[1] = v0[channel] + c[1] * (v1[channel] - v0[channel]);
            o[2] = t0 + c[2] * (t1 - t0);
            o[3] = v0[channel] + c[3] * (v1[channel] - v0[channel]);
        } else {
            // Absolute handles come straight from the file, so their values need the same scale as
            // the key values, while their times are used as they are.
            o[0] = c[0];
            o[1] = c[1] * valueScale;
            o[2] = c[2];
            o[3] = c[3] * valueScale;
        }
    };
    auto finite = [](const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); };
    // The legacy forms hold one set of four fractions shared by all channels. They must be tested
    // before the absolute form, because a four-number array on a one-channel timeline would match
    // both.
    if (curve.is_number() && legacy()) {
        // The bare number is the first control value and the other three sit beside it in the key,
        // with 0, 1 and 1 standing in when absent.
        float c[4] = {curve.get<float>(), Num(key, "c2", 0), Num(key, "c3", 1), Num(key, "c4", 1)};
        for (int i = 0; i < ch; ++i)
            fill(c, i, true);
    } else if (curve.is_array() && legacy() && curve.size() == 4) {
        float c[4];
        for (size_t i = 0; i < 4; ++i)
            c[i] = finite(curve[i]) ? curve[i].get<float>() : 0;
        for (int i = 0; i < ch; ++i)
            fill(c, i, true);
    } else if (curve.is_array() && curve.size() >= size_t(ch) * 4) {
        // Here each channel has its own four numbers, so channel 1 reads entries 4 to 7. Entries
        // past the last channel are ignored, and an entry that is not a finite number counts as 0.
        for (int i = 0; i < ch; ++i) {
            float c[4];
            for (size_t q = 0; q < 4; ++q) {
                const Json& v = curve[size_t(i) * 4 + q];
                c[q] = finite(v) ? v.get<float>() : 0;
            }
            fill(c, i, false);
        }
    } else {
        // The key itself is kept; only its shape falls back. A bare number in a file that is not
        // legacy ends here, as does an array too short for the channel count.
        Warn("a key has a curve this reader does not know; it is linear");
        return;
    }
    // Set only once the handles are written, so a segment marked Bezier has its bezier entries
    // filled.
    t.curves[seg] = CurveType::Bezier;
}

// Fills t from an array of key objects; the caller must have set kind and channels, and names and
// defaults need at least t.channels entries. On false, t may be half filled and must be thrown
// away, but anim is untouched because its duration is raised only at the end.
bool SkeletonJsonReader::ReadCurveKeys(CurveTimeline& t, const Json& keys, const char* const* names,
                                       const float* defaults, float valueScale, Animation& anim) {
    if (!keys.is_array() || keys.empty()) return false;
    const size_t n = keys.size();
    t.times.reserve(n);
    t.values.reserve(n * size_t(t.channels));
    for (const Json& key : keys) {
        if (!key.is_object()) return false;
        float time = Num(key, "time", 0);
        // Times may repeat but not go back. A repeated time gives a segment of zero length, while
        // 0, 2, 1 rejects the timeline.
        if (time < 0 || (!t.times.empty() && time < t.times.back())) return false;
        t.times.push_back(time);
        for (int c = 0; c < t.channels; ++c) {
            float v = defaults[c];
            // A channel may have two names (the older editor's first).
            const char* name = names[c];
            // A name such as "value|angle" is split at the bar: the first part wins, the second is
            // its fallback, and the channel default comes last.
            for (const char* part = name; *part; ++part)
                if (*part == '|') {
                    std::string first(name, part), second(part + 1);
                    v = Num(key, first.c_str(), Num(key, second.c_str(), defaults[c]));
                    // Clearing name marks the channel as done, so the plain lookup below does not
                    // overwrite v with a search for the unsplit text.
                    name = nullptr;
                    break;
                }
            if (name) v = Num(key, name, defaults[c]);
            // The scale also applies to a default value. Channels of one key lie side by side, so
            // key k starts at k * t.channels.
            t.values.push_back(v * valueScale);
        }
        if (t.kind == TimelineKind::Ik) {
            // One byte per key, parallel to times: bit 1 for bendPositive, 2 for compress, 4 for
            // stretch. A key that sets only stretch to true gives 5, because bendPositive defaults
            // to true.
            t.flags.push_back(uint8_t((Bool(key, "bendPositive", true) ? 1 : 0) |
                                      (Bool(key, "compress", false) ? 2 : 0) | (Bool(key, "stretch", false) ? 4 : 0)));
        }
    }
    t.curves.assign(n, CurveType::Linear);
    t.bezier.assign(n * size_t(t.channels) * 4, 0);
    // A second pass is needed because ReadCurve reads the time and values of key k + 1, which did
    // not exist yet while key k was being read.
    for (size_t k = 0; k < n; ++k)
        ReadCurve(t, keys[k], int(k), valueScale);
    // Times never decrease, so the last one is the timeline's end. The array was checked as not
    // empty, so back() is valid.
    anim.duration = std::max(anim.duration, t.times.back());
    return true;
}

// The colour counterpart of ReadCurveKeys, with the same contract: kind and channels set
// beforehand, and t discarded on false. One colour that fails to parse rejects the whole timeline.
bool SkeletonJsonReader::ReadColorKeys(CurveTimeline& t, const Json& keys, Animation& anim) {
    if (!keys.is_array() || keys.empty()) return false;
    const size_t n = keys.size();
    for (const Json& key : keys) {
        if (!key.is_object()) return false;
        float time = Num(key, "time", 0);
        if (time < 0 || (!t.times.empty() && time < t.times.back())) return false;
        t.times.push_back(time);
        // Starting colours cover what a kind does not read: an alpha timeline sets only light.a,
        // and dark is parsed only for the two-colour kinds.
        Color light = Color::White(), dark = Color::Black();
        bool twoColor = t.kind == TimelineKind::SlotRGBA2 || t.kind == TimelineKind::SlotRGB2;
        if (t.kind == TimelineKind::SlotAlpha) {
            light.a = Num(key, "value", 1);
        } else if (!ParseColor(Str(key, twoColor ? "light" : "color", "FFFFFFFF"), light)) {
            return false;
        }
        if (twoColor && !ParseColor(Str(key, "dark", "000000"), dark)) return false;
        // Each case must push exactly as many floats as the channels value chosen in
        // ReadSlotTimelines, namely 4, 3, 1, 7 and 6. A mismatch would shift the values of later
        // keys and make ReadCurve index wrongly.
        switch (t.kind) {
        case TimelineKind::SlotRGBA:
            t.values.insert(t.values.end(), {light.r, light.g, light.b, light.a});
            break;
        case TimelineKind::SlotRGB:
            t.values.insert(t.values.end(), {light.r, light.g, light.b});
            break;
        case TimelineKind::SlotAlpha:
            t.values.push_back(light.a);
            break;
        case TimelineKind::SlotRGBA2:
            t.values.insert(t.values.end(), {light.r, light.g, light.b, light.a, dark.r, dark.g, dark.b});
            break;
        // Among the kinds that ReadSlotTimelines passes in, only SlotRGB2 is left for this branch.
        default:
            t.values.insert(t.values.end(), {light.r, light.g, light.b, dark.r, dark.g, dark.b});
            break;
        }
    }
    t.curves.assign(n, CurveType::Linear);
    t.bezier.assign(n * size_t(t.channels) * 4, 0);
    for (size_t k = 0; k < n; ++k)
        ReadCurve(t, keys[k], int(k), 1);
    anim.duration = std::max(anim.duration, t.times.back());
    return true;
}

// Looks up each timeline name in a table that supplies the kind, channel names, defaults and
// whether values are scaled, then lets ReadCurveKeys do the work. A new bone timeline of this
// shape needs only a new row.
void SkeletonJsonReader::ReadBoneTimelines(Animation& anim, const Json& bones) {
    struct Kind {
        const char* key;
        TimelineKind kind;
        int channels;
        const char* names[2];
        float defaults[2];
        bool scaled;
    };
    // Translations are lengths and follow scale_; angles and scale factors do not. Scale channels
    // default to 1, the others to 0. The empty second name is never read, because the channel
    // count is 1 in those rows.
    static const Kind kKinds[] = {
        {"rotate", TimelineKind::Rotate, 1, {"value|angle", ""}, {0, 0}, false},
        {"translate", TimelineKind::Translate, 2, {"x", "y"}, {0, 0}, true},
        {"translatex", TimelineKind::TranslateX, 1, {"value", ""}, {0, 0}, true},
        {"translatey", TimelineKind::TranslateY, 1, {"value", ""}, {0, 0}, true},
        {"scale", TimelineKind::Scale, 2, {"x", "y"}, {1, 1}, false},
        {"scalex", TimelineKind::ScaleX, 1, {"value", ""}, {1, 0}, false},
        {"scaley", TimelineKind::ScaleY, 1, {"value", ""}, {1, 0}, false},
        {"shear", TimelineKind::Shear, 2, {"x", "y"}, {0, 0}, false},
        {"shearx", TimelineKind::ShearX, 1, {"value", ""}, {0, 0}, false},
        {"sheary", TimelineKind::ShearY, 1, {"value", ""}, {0, 0}, false},
    };
    for (auto b = bones.begin(); b != bones.end(); ++b) {
        int bone = data_.FindBone(b.key());
        if (bone < 0 || !b.value().is_object()) {
            Warn("animation '" + anim.name + "' keys an unknown bone '" + b.key() + "'; skipped");
            continue;
        }
        for (auto t = b.value().begin(); t != b.value().end(); ++t) {
            const Kind* kind = nullptr;
            for (const Kind& k : kKinds)
                if (t.key() == k.key) kind = &k;
            if (!kind) {
                Warn("animation '" + anim.name + "': unknown bone timeline '" + t.key() + "' skipped");
                continue;
            }
            CurveTimeline tl;
            tl.kind = kind->kind;
            tl.target = bone;
            tl.channels = kind->channels;
            if (ReadCurveKeys(tl, t.value(), kind->names, kind->defaults, kind->scaled ? scale_ : 1, anim))
                anim.curves.push_back(std::move(tl));
            else
                Warn("animation '" + anim.name + "': bad keys for bone '" + b.key() + "' skipped");
        }
    }
}

// Attachment changes have no curve and get their own timeline type; the colour timelines go
// through ReadColorKeys. Older and newer names are accepted side by side, whatever legacy() says.
void SkeletonJsonReader::ReadSlotTimelines(Animation& anim, const Json& slots) {
    for (auto s = slots.begin(); s != slots.end(); ++s) {
        int slot = data_.FindSlot(s.key());
        if (slot < 0 || !s.value().is_object()) {
            Warn("animation '" + anim.name + "' keys an unknown slot '" + s.key() + "'; skipped");
            continue;
        }
        for (auto t = s.value().begin(); t != s.value().end(); ++t) {
            const std::string& name = t.key();
            if (name == "attachment") {
                AttachmentTimeline at;
                at.slot = slot;
                bool ok = t.value().is_array() && !t.value().empty();
                // For a value that is not a filled array, the loop runs over an empty array and ok
                // stays false. The conditional expression yields a temporary, which the range-for
                // keeps alive while it runs.
                for (const Json& key : ok ? t.value() : Json::array()) {
                    // A key that is not an object is given time -1, so the check below rejects it
                    // together with negative times.
                    float time = key.is_object() ? Num(key, "time", 0) : -1;
                    if (time < 0 || (!at.times.empty() && time < at.times.back())) {
                        ok = false;
                        break;
                    }
                    at.times.push_back(time);
                    at.names.push_back(Str(key, "name"));
                }
                if (ok) {
                    // ok implies at least one key, since an empty array was ruled out before the
                    // loop.
                    anim.duration = std::max(anim.duration, at.times.back());
                    anim.attachments.push_back(std::move(at));
                } else {
                    Warn("animation '" + anim.name + "': bad attachment keys skipped");
                }
                continue;
            }
            CurveTimeline tl;
            tl.target = slot;
            // Channels include alpha where the kind has it: 4 is one colour with alpha, 7 is that
            // plus a dark colour without alpha.
            if (name == "rgba" || name == "color")
                tl.kind = TimelineKind::SlotRGBA, tl.channels = 4;
            else if (name == "rgb")
                tl.kind = TimelineKind::SlotRGB, tl.channels = 3;
            else if (name == "alpha")
                tl.kind = TimelineKind::SlotAlpha, tl.channels = 1;
            else if (name == "rgba2" || name == "twoColor")
                tl.kind = TimelineKind::SlotRGBA2, tl.channels = 7;
            else if (name == "rgb2")
                tl.kind = TimelineKind::SlotRGB2, tl.channels = 6;
            else {
                Warn("animation '" + anim.name + "': unknown slot timeline '" + name + "' skipped");
                continue;
            }
            if (ReadColorKeys(tl, t.value(), anim))
                anim.curves.push_back(std::move(tl));
            else
                Warn("animation '" + anim.name + "': bad colour keys skipped");
        }
    }
}

// Takes the whole animation object, not one group, and picks out the constraint groups itself.
// Absent groups are passed over silently.
void SkeletonJsonReader::ReadConstraintTimelines(Animation& anim, const Json& j) {
    // Walks one group: find turns a constraint name into an index, negative when unknown, and read
    // handles the keys of a known one.
    auto each = [&](const char* field, auto find, auto read) {
        const Json& map = Field(j, field);
        if (!map.is_object()) return;
        for (auto it = map.begin(); it != map.end(); ++it) {
            int index = find(it.key());
            if (index < 0) {
                Warn("animation '" + anim.name + "' keys an unknown constraint '" + it.key() + "'; skipped");
                continue;
            }
            read(index, it.value());
        }
    };
    auto readKeys = [&](int index, const Json& keys, TimelineKind kind, int channels, const char* const* names,
                        const float* defaults, float scale) {
        CurveTimeline tl;
        tl.kind = kind;
        tl.target = index;
        tl.channels = channels;
        if (ReadCurveKeys(tl, keys, names, defaults, scale, anim))
            anim.curves.push_back(std::move(tl));
        else
            Warn("animation '" + anim.name + "': bad constraint keys skipped");
    };
    each(
        "ik", [&](const std::string& n) { return Named(data_.ikConstraints, n); },
        [&](int i, const Json& keys) {
            static const char* const kNames[] = {"mix", "softness"};
            static const float kDefaults[] = {1, 0};
            readKeys(i, keys, TimelineKind::Ik, 2, kNames, kDefaults, 1);
        });
    each(
        "transform", [&](const std::string& n) { return Named(data_.transformConstraints, n); },
        [&](int i, const Json& keys) {
            // Legacy keys have one translate and one scale mix, so those names repeat to fill both
            // axes. A legacy key with rotateMix 0.5 and translateMix 0.2 gives 0.5, 0.2, 0.2, 1,
            // 1, 1, and later code sees six channels for both formats.
            static const char* const kOld[] = {"rotateMix", "translateMix", "translateMix",
                                               "scaleMix",  "scaleMix",     "shearMix"};
            static const char* const kNew[] = {"mixRotate", "mixX", "mixY", "mixScaleX", "mixScaleY", "mixShearY"};
            static const float kDefaults[] = {1, 1, 1, 1, 1, 1};
            readKeys(i, keys, TimelineKind::Transform, 6, legacy() ? kOld : kNew, kDefaults, 1);
        });
    // Path constraints have one more level than ik and transform, timeline name under constraint
    // name, so they do not go through the helper above.
    const Json& paths = Field(j, legacy() ? "paths" : "path");
    if (paths.is_object()) {
        for (auto it = paths.begin(); it != paths.end(); ++it) {
            int index = Named(data_.pathConstraints, it.key());
            if (index < 0 || !it.value().is_object()) {
                Warn("animation '" + anim.name + "' keys an unknown path constraint '" + it.key() + "'; skipped");
                continue;
            }
            const auto& pc = data_.pathConstraints[size_t(index)];
            for (auto t = it.value().begin(); t != it.value().end(); ++t) {
                static const float kZero[] = {0}, kOnes[] = {1, 1, 1};
                if (t.key() == "position") {
                    static const char* const kNames[] = {"value|position"};
                    // A Fixed position is scaled like other lengths; in another mode the number is
                    // kept as written. Spacing below follows the same idea with its own two modes.
                    // The modes come from data_, so the constraint must be complete by now.
                    readKeys(index, t.value(), TimelineKind::PathPosition, 1, kNames, kZero,
                             pc.positionMode == PositionMode::Fixed ? scale_ : 1);
                } else if (t.key() == "spacing") {
                    static const char* const kNames[] = {"value|spacing"};
                    bool scaled = pc.spacingMode == SpacingMode::Length || pc.spacingMode == SpacingMode::Fixed;
                    readKeys(index, t.value(), TimelineKind::PathSpacing, 1, kNames, kZero, scaled ? scale_ : 1);
                } else if (t.key() == "mix") {
                    static const char* const kOld[] = {"rotateMix", "translateMix", "translateMix"};
                    static const char* const kNew[] = {"mixRotate", "mixX", "mixY"};
                    readKeys(index, t.value(), TimelineKind::PathMix, 3, legacy() ? kOld : kNew, kOnes, 1);
                } else {
                    Warn("animation '" + anim.name + "': unknown path timeline '" + t.key() + "' skipped");
                }
            }
        }
    }
}

// Reads deform keys nested by skin, slot and attachment. In the new layout the keys sit one level
// deeper, under "deform", next to other attachment timelines that are skipped with a warning; in
// the old one the attachment maps directly to the keys.
void SkeletonJsonReader::ReadDeformTimelines(Animation& anim, const Json& skins, bool newLayout) {
    for (auto s = skins.begin(); s != skins.end(); ++s) {
        const Skin* skin = data_.FindSkin(s.key());
        if (!skin || !s.value().is_object()) {
            Warn("animation '" + anim.name + "' deforms in an unknown skin '" + s.key() + "'; skipped");
            continue;
        }
        for (auto sl = s.value().begin(); sl != s.value().end(); ++sl) {
            int slot = data_.FindSlot(sl.key());
            if (slot < 0 || !sl.value().is_object()) continue;
            for (auto a = sl.value().begin(); a != sl.value().end(); ++a) {
                const Attachment* att = skin->Find(slot, a.key());
                const Json* keys = &a.value();
                if (newLayout) {
                    if (!a.value().is_object()) continue;
                    for (auto k = a.value().begin(); k != a.value().end(); ++k)
                        if (k.key() != "deform")
                            Warn("animation '" + anim.name + "': attachment timeline '" + k.key() + "' skipped");
                    auto it = a.value().find("deform");
                    if (it == a.value().end()) continue;
                    keys = &*it;
                }
                // Checked after the layout step, so in the new layout an entry without a deform
                // timeline is passed over without this warning. Regions and points are turned away
                // because this code deforms only the other kinds.
                if (!att || att->kind == AttachmentKind::Region || att->kind == AttachmentKind::Point) {
                    Warn("animation '" + anim.name + "' deforms an unknown attachment '" + a.key() + "'; skipped");
                    continue;
                }
                CurveTimeline tl;
                tl.kind = TimelineKind::Deform;
                tl.target = slot;
                tl.channels = 1;
                // This is a plain pointer to an attachment reached through the skin, so that
                // attachment must stay at its address for as long as the timeline is used.
                tl.attachment = att;
                // Offsets come as x and y pairs. Without bones the vertices are such pairs
                // already; with bones they are stored in threes, of which two take an offset, so
                // 12 floats give 8 offsets.
                const size_t length = att->bones.empty() ? att->vertices.size() : att->vertices.size() / 3 * 2;
                bool ok = keys->is_array() && !keys->empty();
                for (const Json& key : ok ? *keys : Json::array()) {
                    float time = key.is_object() ? Num(key, "time", 0) : -1;
                    if (time < 0 || (!tl.times.empty() && time < tl.times.back())) {
                        ok = false;
                        break;
                    }
                    // Charged before the allocation, because even a key with no vertices expands
                    // to a full array. The charge is not given back if the timeline is later
                    // rejected.
                    if (!Spend(length)) {
                        Warn("animation '" + anim.name + "': deform keys exceed the size limit");
                        ok = false;
                        break;
                    }
                    std::vector<float> offsets(length, 0.0f);
                    const Json& verts = Field(key, "vertices");
                    int start = Int(key, "offset", 0);
                    if (verts.is_array()) {
                        // The file may store only the changed stretch, beginning at offset.
                        // Testing start against length first keeps the subtraction from wrapping.
                        // With length 8 and offset 6, two numbers fit and three reject the
                        // timeline.
                        if (start < 0 || size_t(start) > length || verts.size() > length - size_t(start)) {
                            ok = false;
                            break;
                        }
                        // Entries outside the given stretch keep their 0, meaning no offset, and
                        // so does a number that is missing or not finite.
                        for (size_t i = 0; i < verts.size(); ++i) {
                            float v = verts[i].is_number() ? verts[i].get<float>() : 0;
                            offsets[size_t(start) + i] = std::isfinite(v) ? v * scale_ : 0;
                        }
                    }
                    tl.times.push_back(time);
                    // A placeholder that keeps values parallel to times; the shape of the key is
                    // in deforms.
                    tl.values.push_back(0);
                    tl.deforms.push_back(std::move(offsets));
                }
                if (!ok) {
                    Warn("animation '" + anim.name + "': bad deform keys for '" + a.key() + "' skipped");
                    continue;
                }
                // The one channel runs 0 to 1 across each segment; its curve shapes the blend.
                const size_t n = tl.times.size();
                tl.curves.assign(n, CurveType::Linear);
                tl.bezier.assign(n * 4, 0);
                for (size_t k = 0; k < n; ++k) {
                    // Values 0 then 1 for the segment so both curve layouts map onto the blend fraction.
                    std::vector<float> saved = tl.values;
                    tl.values.assign(n, 0);
                    // For three keys and k = 1 the values are 0, 0, 1, so a legacy fraction of
                    // 0.25 stays 0.25. The last key has no next one, and ReadCurve returns before
                    // looking at values.
                    if (k + 1 < n) tl.values[k + 1] = 1;
                    ReadCurve(tl, (*keys)[k], int(k), 1);
                    // Puts back the zeros, so the finished timeline does not carry the temporary
                    // 1.
                    tl.values = std::move(saved);
                }
                anim.duration = std::max(anim.duration, tl.times.back());
                anim.curves.push_back(std::move(tl));
            }
        }
    }
}

// Expands each key into a full list where order[position] is a slot index. tl is stored only after
// every key has passed, so one bad key drops the draw order keys of this whole group.
void SkeletonJsonReader::ReadDrawOrder(Animation& anim, const Json& keys) {
    if (!keys.is_array() || keys.empty()) return;
    DrawOrderTimeline tl;
    const int n = int(data_.slots.size());
    for (const Json& key : keys) {
        float time = key.is_object() ? Num(key, "time", 0) : -1;
        if (time < 0 || (!tl.times.empty() && time < tl.times.back())) {
            Warn("animation '" + anim.name + "': bad draw order keys skipped");
            return;
        }
        // Stays empty for a key without offsets, which needs no budget. Readers of orders must
        // therefore handle an empty list as well as one of n entries.
        std::vector<int> order;
        const Json& offsets = Field(key, "offsets");
        if (offsets.is_array() && !offsets.empty()) {
            if (!Spend(size_t(n))) {
                Warn("animation '" + anim.name + "': draw order keys exceed the size limit; skipped");
                return;
            }
            // -1 marks a free position. With four slots and slot 0 moved by 2, order first becomes
            // -1, -1, 0, -1; the unmoved slots 1, 2, 3 then fill the gaps to give 1, 2, 0, 3.
            order.assign(size_t(n), -1);
            std::vector<int> unchanged;
            int original = 0;
            bool ok = true;
            for (const Json& o : offsets) {
                int slot = o.is_object() ? data_.FindSlot(Str(o, "slot")) : -1;
                // original is the next slot not yet dealt with, so entries must be in rising slot
                // order. This one test rejects a repeated slot, one out of order, and an unknown
                // one, which is -1. It also guarantees that the loop below ends.
                if (slot < original) {
                    ok = false;
                    break;
                }
                while (original != slot)
                    unchanged.push_back(original++);
                int to = original + Int(o, "offset", 0);
                // The target must lie within the list and be free; two slots sent to the same
                // position make the key invalid.
                if (to < 0 || to >= n || order[size_t(to)] != -1) {
                    ok = false;
                    break;
                }
                order[size_t(to)] = original++;
            }
            while (ok && original < n)
                unchanged.push_back(original++);
            // Fills from the back, taking the highest unmoved slot first, which keeps the unmoved
            // slots in their original relative order. Each slot was either placed or listed as
            // unchanged, so the gaps and the list match in number.
            for (int i = n - 1; ok && i >= 0; --i) {
                if (order[size_t(i)] != -1) continue;
                if (unchanged.empty())
                    ok = false;
                else
                    order[size_t(i)] = unchanged.back(), unchanged.pop_back();
            }
            if (!ok) {
                Warn("animation '" + anim.name + "': a draw order key does not fit the slots; skipped");
                return;
            }
        }
        tl.times.push_back(time);
        tl.orders.push_back(std::move(order));
    }
    anim.duration = std::max(anim.duration, tl.times.back());
    anim.drawOrder.push_back(std::move(tl));
}

// Unlike the timelines, events are judged one by one: a bad key is skipped and the others stay.
// Times need not be in order, since ReadAnimation sorts them afterwards.
void SkeletonJsonReader::ReadEventKeys(Animation& anim, const Json& keys) {
    if (!keys.is_array()) return;
    for (const Json& key : keys) {
        if (!key.is_object()) continue;
        int event = Named(data_.events, Str(key, "name"));
        if (event < 0) {
            Warn("animation '" + anim.name + "' fires an unknown event; skipped");
            continue;
        }
        // The event's own definition supplies the payload for whatever the key leaves out.
        const EventData& e = data_.events[size_t(event)];
        EventKey k;
        // A negative time is moved to 0 here, where the timeline readers would reject it.
        k.time = std::max(0.0f, Num(key, "time", 0));
        k.event = event;
        k.intValue = Int(key, "int", e.intValue);
        k.floatValue = Num(key, "float", e.floatValue);
        k.stringValue = Str(key, "string", e.stringValue);
        anim.duration = std::max(anim.duration, k.time);
        anim.events.push_back(std::move(k));
    }
}

// Adds one animation to data_, even if all its groups were skipped, so its name can still be
// found. Only a value that is not an object adds nothing.
void SkeletonJsonReader::ReadAnimation(const std::string& name, const Json& j) {
    if (!j.is_object()) {
        Warn("animation '" + name + "' is not an object; skipped");
        return;
    }
    Animation anim;
    anim.name = name;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // A known group whose value has the wrong type fails its test and falls through to the
        // unknown group warning. Draw order and events do their own type checks and return
        // quietly.
        if (k == "bones" && v.is_object())
            ReadBoneTimelines(anim, v);
        else if (k == "slots" && v.is_object())
            ReadSlotTimelines(anim, v);
        else if (k == "ik" || k == "transform" || k == "path" || k == "paths")
            continue; // below, together
        else if (k == "deform" && v.is_object())
            ReadDeformTimelines(anim, v, false);
        else if (k == "attachments" && v.is_object())
            ReadDeformTimelines(anim, v, true);
        else if (k == "drawOrder" || k == "draworder")
            ReadDrawOrder(anim, v);
        else if (k == "events")
            ReadEventKeys(anim, v);
        else
            Warn("animation '" + name + "': unknown timeline group '" + k + "' skipped");
    }
    // Run after the loop, so constraint timelines follow the bone, slot and deform ones in
    // anim.curves wherever they stand in the file.
    ReadConstraintTimelines(anim, j);
    // The sort is stable so that events with the same time keep their order from the file.
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
    data_.animations.push_back(std::move(anim));
}

} // namespace narravel::platform::spine
