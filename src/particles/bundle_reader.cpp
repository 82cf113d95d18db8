/*
 * Turns JSON text into the bundle and atlas records. Parse builds the whole document first, then
 * the mapping functions walk it from the top down, using the typed Read overloads for single
 * values, Object for nested objects and ReadList for arrays. Everything is copied into the
 * records, so they hold no reference to the text or the parsed document. A bad field or list
 * element is passed over quietly; a bad document ends the read with a reason in `why`.
 */
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "particles/bundle_data.h"

namespace narravel::player::particles {
namespace {

using Json = nlohmann::json;

// Each reader leaves the target untouched unless the key holds a value of the right JSON type.
void Read(const Json& o, const char* key, float& out) {
    auto it = o.find(key);
    // is_number also holds for integers, so a plain 3 is read as 3.0.
    if (it != o.end() && it->is_number()) out = it->get<float>();
}

void Read(const Json& o, const char* key, bool& out) {
    auto it = o.find(key);
    if (it != o.end() && it->is_boolean()) out = it->get<bool>();
}

// Integers out of range or with a fraction are not this field's value: the default stays.
template <class Int> void ReadInt(const Json& o, const char* key, Int& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return;
    if (it->is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so they are compared as uint64_t
        // and a huge value cannot turn negative on the way. 4294967295 fits a uint32_t field,
        // while an int32_t field keeps its default because its limit is 2147483647.
        if (it->is_number_unsigned()) {
            uint64_t v = it->get<uint64_t>();
            if (v <= uint64_t(std::numeric_limits<Int>::max())) out = Int(v);
        } else {
            // Negative numbers arrive here. For an unsigned target the lower bound is 0, so -1 is
            // refused instead of wrapping round.
            int64_t v = it->get<int64_t>();
            if (v >= int64_t(std::numeric_limits<Int>::min()) && v <= int64_t(std::numeric_limits<Int>::max()))
                out = Int(v);
        }
        return;
    }
    // A number written with a point or exponent is accepted when it is whole: 3.0 gives 3, 2.5
    // leaves the default. The range test must come before the cast, because converting an
    // out-of-range double to an integer is undefined behaviour.
    double d = it->get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && d >= double(std::numeric_limits<Int>::min()) &&
        d <= double(std::numeric_limits<Int>::max()))
        out = Int(d);
}

// A non-const reference binds to its exact type alone, so the field's declared type picks the
// overload and with it the accepted range. Changing a field's type changes which JSON values it
// takes.
void Read(const Json& o, const char* key, int32_t& out) { ReadInt(o, key, out); }
void Read(const Json& o, const char* key, uint32_t& out) { ReadInt(o, key, out); }

void Read(const Json& o, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it != o.end() && it->is_string()) out = it->get<std::string>();
}

const Json* Object(const Json& o, const char* key) {
    auto it = o.find(key);
    // Null covers both a missing key and a value of another type. The pointer leads into the
    // parsed document and is good only while that document lives.
    return it != o.end() && it->is_object() ? &*it : nullptr;
}

template <class T, class F> void ReadList(const Json& o, const char* key, std::vector<T>& out, F&& map) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_array()) return;
    out.reserve(it->size());
    for (const Json& e : *it) {
        // Elements that are not objects are dropped, so positions can shift against the file: [{},
        // 5, {}] gives two records.
        if (!e.is_object()) continue;
        // The record is created with its defaults and then filled in place, so an empty object
        // still yields an entry. The reference from back() holds during the call because the
        // mappers do not touch this list.
        out.emplace_back();
        map(e, out.back());
    }
}

void Map(const Json& o, BundleData::Spawn& s) {
    Read(o, "type", s.type);
    Read(o, "id", s.id);
    Read(o, "scale", s.scale);
    Read(o, "containerId", s.containerId);
    Read(o, "adoptRotation", s.adoptRotation);
}

void MapSpawns(const Json& o, const char* key, std::vector<BundleData::Spawn>& out) {
    ReadList(o, key, out, [](const Json& e, BundleData::Spawn& s) { Map(e, s); });
}

BundleData::ComponentParams MapComponentParams(const Json& o) {
    BundleData::ComponentParams p;
    Read(o, "animationSpeedMin", p.animationSpeedMin);
    Read(o, "animationSpeedMax", p.animationSpeedMax);
    Read(o, "anchorX", p.anchorX);
    Read(o, "anchorY", p.anchorY);
    Read(o, "loop", p.loop);
    return p;
}

void MapBase(const Json& o, BundleData::BaseEffect& b) {
    Read(o, "id", b.id);
    Read(o, "name", b.name);
    Read(o, "type", b.type);
    Read(o, "containerId", b.containerId);
}

void MapSettings(const Json& o, BundleData::Settings& s) {
    Read(o, "componentType", s.componentType);
    Read(o, "componentID", s.componentID);
    // An empty object still makes the optional present, with zeros and false inside; without the
    // key it stays absent. Readers of the record can tell the two apart.
    if (const Json* p = Object(o, "componentParams")) s.componentParams = MapComponentParams(*p);
// The field name is used both as the member and, through #, as the JSON key. Renaming a member
// listed here therefore changes the key that is looked up, and documents using the old key would
// quietly fall back to the default.
#define NARRAVEL_READ(field) Read(o, #field, s.field)
    NARRAVEL_READ(durationMin);
    NARRAVEL_READ(durationMax);
    NARRAVEL_READ(distanceMin);
    NARRAVEL_READ(distanceMax);
    NARRAVEL_READ(distanceEase);
    NARRAVEL_READ(moveSpeedMin);
    NARRAVEL_READ(moveSpeedMax);
    NARRAVEL_READ(bounceFacMin);
    NARRAVEL_READ(bounceFacMax);
    NARRAVEL_READ(frictionMin);
    NARRAVEL_READ(frictionMax);
    NARRAVEL_READ(useMotion);
    NARRAVEL_READ(useRotation);
    NARRAVEL_READ(useAlpha);
    NARRAVEL_READ(useScale);
    NARRAVEL_READ(useTint);
    NARRAVEL_READ(useChilds);
    NARRAVEL_READ(useSpawns);
    NARRAVEL_READ(stopOnBounce);
    NARRAVEL_READ(align);
    NARRAVEL_READ(blendMode);
    NARRAVEL_READ(addOnTop);
    NARRAVEL_READ(rotationSpeedMin);
    NARRAVEL_READ(rotationSpeedMax);
    NARRAVEL_READ(randomRotationDirection);
    NARRAVEL_READ(randomStartRotation);
    NARRAVEL_READ(fadeIn);
    NARRAVEL_READ(fadeInDurationFac);
    NARRAVEL_READ(fadeInEase);
    NARRAVEL_READ(alphaStartMin);
    NARRAVEL_READ(alphaStartMax);
    NARRAVEL_READ(alphaEndMin);
    NARRAVEL_READ(alphaEndMax);
    NARRAVEL_READ(alphaEase);
    NARRAVEL_READ(tintStart);
    NARRAVEL_READ(tintEnd);
    NARRAVEL_READ(tintEase);
    NARRAVEL_READ(scaleIn);
    NARRAVEL_READ(scaleInDurationFac);
    NARRAVEL_READ(scaleInEase);
    NARRAVEL_READ(uniformScale);
    NARRAVEL_READ(scaleXStartMin);
    NARRAVEL_READ(scaleXStartMax);
    NARRAVEL_READ(scaleXEndMin);
    NARRAVEL_READ(scaleXEndMax);
    NARRAVEL_READ(scaleXEase);
    NARRAVEL_READ(scaleYStartMin);
    NARRAVEL_READ(scaleYStartMax);
    NARRAVEL_READ(scaleYEndMin);
    NARRAVEL_READ(scaleYEndMax);
    NARRAVEL_READ(scaleYEase);
    NARRAVEL_READ(scaleStartMin);
    NARRAVEL_READ(scaleStartMax);
    NARRAVEL_READ(scaleEndMin);
    NARRAVEL_READ(scaleEndMax);
    NARRAVEL_READ(scaleEase);
#undef NARRAVEL_READ
    // Child and spawn lists are read whatever useChilds and useSpawns say; the flags are stored
    // beside them and do not filter here.
    MapSpawns(o, "childs", s.childs);
    if (const Json* sp = Object(o, "spawn")) {
        MapSpawns(*sp, "onStart", s.spawn.onStart);
        MapSpawns(*sp, "onHalfway", s.spawn.onHalfway);
        MapSpawns(*sp, "onBounce", s.spawn.onBounce);
        MapSpawns(*sp, "onComplete", s.spawn.onComplete);
    }
}

void MapEmitter(const Json& o, BundleData::Emitter& e) {
    // Emitter and Sequence both derive from BaseEffect, so one function fills their shared keys.
    MapBase(o, e);
    if (const Json* c = Object(o, "core")) {
        // The optional has to be given a value before its members are written. A core holding just
        // a type ends with params absent, which differs from params present with zero sizes.
        e.core = BundleData::Core{};
        Read(*c, "type", e.core->type);
        if (const Json* p = Object(*c, "params")) {
            e.core->params = BundleData::Params{};
            BundleData::Params& params = *e.core->params;
            Read(*p, "radius", params.radius);
            Read(*p, "radial", params.radial);
            Read(*p, "angle", params.angle);
            Read(*p, "uniform", params.uniform);
            Read(*p, "width", params.width);
            Read(*p, "height", params.height);
        }
    }
    Read(o, "spawnFrequencyMin", e.spawnFrequencyMin);
    Read(o, "spawnFrequencyMax", e.spawnFrequencyMax);
    Read(o, "maxParticles", e.maxParticles);
    Read(o, "spawnCountMin", e.spawnCountMin);
    Read(o, "spawnCountMax", e.spawnCountMax);
    Read(o, "duration", e.duration);
    Read(o, "infinite", e.infinite);
    Read(o, "useGravity", e.useGravity);
    Read(o, "gravity", e.gravity);
    Read(o, "useFloor", e.useFloor);
    Read(o, "floorY", e.floorY);
    Read(o, "rotation", e.rotation);
    Read(o, "autoRotation", e.autoRotation);
    // particleSettings is a plain member, not an optional: without the object the emitter still
    // has settings, all at their defaults.
    if (const Json* s = Object(o, "particleSettings")) MapSettings(*s, e.particleSettings);
    MapSpawns(o, "childs", e.childs);
}

void MapEffectSettings(const Json& o, BundleData::EffectSettings& s) {
    // Key lookup is case-sensitive: effects use "componentId", while particle settings use
    // "componentID".
    Read(o, "componentId", s.componentId);
    Read(o, "componentType", s.componentType);
    Read(o, "delay", s.delay);
    if (const Json* p = Object(o, "componentParams")) s.componentParams = MapComponentParams(*p);
    Read(o, "scaleMin", s.scaleMin);
    Read(o, "scaleMax", s.scaleMax);
    Read(o, "alphaMin", s.alphaMin);
    Read(o, "alphaMax", s.alphaMax);
    Read(o, "rotationMin", s.rotationMin);
    Read(o, "rotationMax", s.rotationMax);
    Read(o, "blendMode", s.blendMode);
    // This tint is signed, unlike tintStart and tintEnd, so a value above 2147483647 is not taken
    // and 0 stays.
    Read(o, "tint", s.tint);
    Read(o, "duration", s.duration);
    Read(o, "containerId", s.containerId);
    Read(o, "triggerValue", s.triggerValue);
}

void MapSequence(const Json& o, BundleData::Sequence& s) {
    MapBase(o, s);
    Read(o, "delay", s.delay);
    Read(o, "scaleMin", s.scaleMin);
    Read(o, "scaleMax", s.scaleMax);
    // The entries keep their array order, and each one starts from the defaults rather than from
    // the entry before it.
    ReadList(o, "effects", s.effects, MapEffectSettings);
}

AtlasData::PosSize MapPosSize(const Json* o) {
    AtlasData::PosSize p;
    // Accepting null lets callers pass the result of Object straight in; a missing rectangle
    // becomes all zeros.
    if (!o) return p;
    Read(*o, "x", p.x);
    Read(*o, "y", p.y);
    Read(*o, "w", p.w);
    Read(*o, "h", p.h);
    return p;
}

std::optional<Json> Parse(std::string_view text, std::string& why) {
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value,
    // which must be tested before the document is used. Empty text ends up here too.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        why = "not a JSON text";
        return std::nullopt;
    }
    // Valid JSON such as [1, 2] or null passes the first test and is refused here, since the
    // mappers look up keys in an object.
    if (!doc.is_object()) {
        why = "the top value is not an object";
        return std::nullopt;
    }
    return doc;
}

} // namespace

std::optional<BundleData> ReadBundleData(std::string_view text, std::string& why) {
    // Syntax errors are already reported without exceptions; the try block turns what can still be
    // thrown while copying, such as a failed allocation, into an empty result with a reason. On
    // success `why` is left as the caller passed it.
    try {
        auto doc = Parse(text, why);
        if (!doc) return std::nullopt;
        BundleData b;
        Read(*doc, "name", b.name);
        Read(*doc, "spritesheetFilter", b.spritesheetFilter);
        Read(*doc, "maxParticles", b.maxParticles);
        Read(*doc, "useBlendModes", b.useBlendModes);
        ReadList(*doc, "emitters", b.emitters, MapEmitter);
        ReadList(*doc, "sequences", b.sequences, MapSequence);
        return b;
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

std::optional<AtlasData> ReadAtlasData(std::string_view text, std::string& why) {
    try {
        auto doc = Parse(text, why);
        if (!doc) return std::nullopt;
        AtlasData a;
        // Frames are taken from an object keyed by frame name. If "frames" is an array, Object
        // returns null and the atlas simply has no frames.
        if (const Json* frames = Object(*doc, "frames")) {
            for (auto it = frames->begin(); it != frames->end(); ++it) {
                if (!it->is_object()) continue;
                AtlasData::Frame f;
                f.frame = MapPosSize(Object(*it, "frame"));
                Read(*it, "rotated", f.rotated);
                Read(*it, "trimmed", f.trimmed);
                f.spriteSourceSize = MapPosSize(Object(*it, "spriteSourceSize"));
                if (const Json* s = Object(*it, "sourceSize")) {
                    Read(*s, "w", f.sourceSize.w);
                    Read(*s, "h", f.sourceSize.h);
                }
                if (const Json* p = Object(*it, "pivot")) {
                    Read(*p, "x", f.pivot.x);
                    Read(*p, "y", f.pivot.y);
                }
                // Keys are unique within a parsed object, so emplace always inserts. Going into
                // the std::map sets the order AnimationFrames relies on.
                a.frames.emplace(it.key(), f);
            }
        }
        if (const Json* m = Object(*doc, "meta")) {
            a.meta = AtlasData::Meta{};
            AtlasData::Meta& meta = *a.meta;
            Read(*m, "image", meta.image);
            if (const Json* s = Object(*m, "size")) {
                Read(*s, "w", meta.size.w);
                Read(*s, "h", meta.size.h);
            }
            Read(*m, "format", meta.format);
            Read(*m, "version", meta.version);
            // Scale is kept as text: "0.5" is stored, while a bare number 0.5 leaves it empty.
            Read(*m, "scale", meta.scale);
        }
        return a;
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

} // namespace narravel::player::particles
