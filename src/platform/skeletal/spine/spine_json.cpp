/*
 * Turns skeleton JSON text into a SkeletonData whose parts refer to each other by list index.
 * ParseJson parses the text and runs the reader, which goes through the sections in dependency
 * order, since names are resolved against lists that earlier sections filled. Broken structure,
 * such as an unknown bone or a duplicate name, throws and ends the load with an error text, while
 * bad optional values fall back to a default, some with a warning. Linked meshes are completed
 * after the skins are read. The Find methods at the end serve both the reader and later users.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/skeletal/spine/spine_json_reader.h"

namespace narravel::platform::spine {

// A missing key, a value of another type, a non-finite number or one beyond a billion gives the
// fallback, so later arithmetic starts from finite values of limited size.
float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return fallback;
    return float(v);
}

// Goes through double so the range is checked before the cast; a billion fits a 32-bit int, and
// converting a larger double could be undefined. Fractions are cut off: 2.9 becomes 2.
int Int(const Json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return fallback;
    return int(v);
}

bool Bool(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Callers mostly leave the fallback empty and treat an empty result as absent, so a value of the
// wrong type counts as absent too.
std::string Str(const Json& j, const char* key, std::string_view fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

// Accepts six or eight hex digits, with alpha 1 when it is left out: "ff8000" gives 1, about
// 0.502, 0 and 1. On failure out keeps its old value, which callers use as their default.
bool ParseColor(std::string_view hex, Color& out) {
    if (hex.size() != 8 && hex.size() != 6) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = hex[i * 2 + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        c[i] = float(v) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// For problems the load can survive; Throw is for those it cannot.
void Warn(std::string_view message) { Log::Warning("Spine skeleton: " + std::string(message)); }

namespace {

// Names are looked up by a walk over the list, so lists stay within a bound that keeps loading quick.
constexpr size_t kMaxItems = 4096;

// Unwinds out of the whole reader; ParseJson catches it and passes the message to its caller.
[[noreturn]] void Throw(std::string message) { throw SkeletonJsonError{std::move(message)}; }

// A missing key yields a shared null value, so callers can test the type at once without a
// separate check for presence. The reference is into j otherwise, so j must outlive it.
const Json& Field(const Json& j, const char* key) {
    static const Json kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

// An empty string means the key was absent and gives normal silently; an unknown name gives normal
// with a warning.
TransformMode ParseTransformMode(const std::string& s) {
    if (s == "onlyTranslation") return TransformMode::OnlyTranslation;
    if (s == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
    if (s == "noScale") return TransformMode::NoScale;
    if (s == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
    if (!s.empty() && s != "normal") Warn("unknown transform mode '" + s + "', using normal");
    return TransformMode::Normal;
}

skeletal::BlendMode ParseBlend(const std::string& s) {
    if (s == "additive") return skeletal::BlendMode::Additive;
    if (s == "multiply") return skeletal::BlendMode::Multiply;
    if (s == "screen") return skeletal::BlendMode::Screen;
    if (!s.empty() && s != "normal") Warn("unknown blend mode '" + s + "', using normal");
    return skeletal::BlendMode::Normal;
}

} // namespace

void SkeletonJsonReader::ReadVersion(const Json& skeleton) {
    if (!skeleton.is_object()) return; // very old exports have no header; read them as current
    data_.version = Str(skeleton, "spine");
    data_.x = Num(skeleton, "x", 0);
    data_.y = Num(skeleton, "y", 0);
    data_.width = Num(skeleton, "width", 0);
    data_.height = Num(skeleton, "height", 0);
    int major = 0, minor = 0;
    // Needs both numbers: "4.1.24" gives 4 and 1. With less than that, the defaults in
    // SkeletonData stay in place.
    if (std::sscanf(data_.version.c_str(), "%d.%d", &major, &minor) == 2) {
        data_.majorVersion = major;
        data_.minorVersion = minor;
        // Versions outside 3.8 to 4.2 are still read, after the warning; 3.7 and 4.3 both end up
        // here.
        if (major < 3 || (major == 3 && minor < 8) || major > 4 || (major == 4 && minor > 2))
            Warn("editor version " + data_.version + " is not one this reader knows; reading it as " +
                 (major < 4 ? "3.8" : "4.2"));
    }
}

// Afterwards bone 0 is the sole root, names are unique and a parent's index is smaller than its
// child's, so one pass in list order meets parents first.
void SkeletonJsonReader::ReadBones(const Json& bones) {
    if (!bones.is_array() || bones.empty()) Throw("the skeleton has no bones");
    if (bones.size() > kMaxItems) Throw("the skeleton has too many bones");
    for (const Json& b : bones) {
        if (!b.is_object()) Throw("a bone is not an object");
        BoneData bone;
        bone.name = Str(b, "name");
        if (bone.name.empty()) Throw("a bone has no name");
        std::string parent = Str(b, "parent");
        if (!parent.empty()) {
            // Parents come before their children, so a parent missing here is unknown or a cycle.
            bone.parent = data_.FindBone(parent);
            if (bone.parent < 0) Throw("bone '" + bone.name + "' has an unknown parent '" + parent + "'");
        } else if (!data_.bones.empty()) {
            Throw("bone '" + bone.name + "' has no parent but is not the first bone");
        }
        // Checked before the insert because emplace keeps an existing entry: a second bone of the
        // same name would be in the list but impossible to find.
        if (data_.FindBone(bone.name) >= 0) Throw("bone '" + bone.name + "' is listed twice");
        // The import scale applies to lengths and positions. Angles and scale factors have no unit
        // of length and stay as they are.
        bone.length = Num(b, "length", 0) * scale_;
        bone.x = Num(b, "x", 0) * scale_;
        bone.y = Num(b, "y", 0) * scale_;
        bone.rotation = Num(b, "rotation", 0);
        bone.scaleX = Num(b, "scaleX", 1);
        bone.scaleY = Num(b, "scaleY", 1);
        bone.shearX = Num(b, "shearX", 0);
        bone.shearY = Num(b, "shearY", 0);
        std::string mode = Str(b, "transform");
        // The rotation flag is tested first, so it decides the mode when both flags are false.
        if (mode.empty() && legacy()) {
            // Before transform modes existed, two flags said which parts were inherited.
            if (!Bool(b, "inheritRotation", true))
                mode = "noRotationOrReflection";
            else if (!Bool(b, "inheritScale", true))
                mode = "noScale";
        }
        bone.transformMode = ParseTransformMode(mode);
        bone.skinRequired = Bool(b, "skin", false);
        // The current list size is the index the bone is about to get. The map entry must come
        // before the push, which moves the name away.
        data_.boneIndex_.emplace(bone.name, int(data_.bones.size()));
        data_.bones.push_back(std::move(bone));
    }
}

// Slots are optional, but one that is present needs a name and a known bone, so the bones must
// have been read.
void SkeletonJsonReader::ReadSlots(const Json& slots) {
    if (slots.is_null()) return;
    if (!slots.is_array()) Throw("slots is not a list");
    if (slots.size() > kMaxItems) Throw("the skeleton has too many slots");
    for (const Json& s : slots) {
        if (!s.is_object()) Throw("a slot is not an object");
        SlotData slot;
        slot.name = Str(s, "name");
        if (slot.name.empty()) Throw("a slot has no name");
        std::string bone = Str(s, "bone");
        slot.bone = data_.FindBone(bone);
        if (slot.bone < 0) Throw("slot '" + slot.name + "' has an unknown bone '" + bone + "'");
        std::string color = Str(s, "color");
        // The slot keeps its white default after the warning, since ParseColor does not touch it
        // on failure.
        if (!color.empty() && !ParseColor(color, slot.color)) Warn("slot '" + slot.name + "' has a bad colour");
        std::string dark = Str(s, "dark");
        // A malformed dark colour leaves hasDark false, so the slot is treated as having none.
        if (!dark.empty()) slot.hasDark = ParseColor(dark, slot.dark);
        // Kept as a name, as the skins that hold the attachments are read later.
        slot.attachmentName = Str(s, "attachment");
        slot.blendMode = ParseBlend(Str(s, "blend"));
        if (data_.FindSlot(slot.name) >= 0) Throw("slot '" + slot.name + "' is listed twice");
        data_.slotIndex_.emplace(slot.name, int(data_.slots.size()));
        data_.slots.push_back(std::move(slot));
    }
}

namespace {

// Resolves the names to indices in the order given, which matters to the two-bone IK and to the
// path chain. One unknown or non-string entry fails the load; an empty list is returned as it is,
// and the caller decides whether that is allowed.
std::vector<int> BoneList(const SkeletonData& data, const Json& j, const std::string& owner) {
    std::vector<int> out;
    const Json& bones = Field(j, "bones");
    if (!bones.is_array()) Throw("constraint '" + owner + "' has no bones");
    for (const Json& b : bones) {
        int i = b.is_string() ? data.FindBone(b.get<std::string>()) : -1;
        if (i < 0) Throw("constraint '" + owner + "' names an unknown bone");
        out.push_back(i);
    }
    return out;
}

} // namespace

// Each of the three sections is optional, and constraints are stored in the order of the file with
// their order value beside them. Bones and slots must be in place first, because targets are
// looked up here.
void SkeletonJsonReader::ReadConstraints(const Json& root) {
    const Json& ik = Field(root, "ik");
    if (ik.is_array()) {
        if (ik.size() > kMaxItems) Throw("too many constraints");
        for (const Json& c : ik) {
            IkConstraintData d;
            d.name = Str(c, "name");
            d.order = Int(c, "order", 0);
            d.skinRequired = Bool(c, "skin", false);
            d.bones = BoneList(data_, c, d.name);
            if (d.bones.empty() || d.bones.size() > 2) Throw("IK constraint '" + d.name + "' needs one or two bones");
            // ApplyIk turns the first bone and expects the second to move with it, then measures
            // the second in its parent's space; both need this direct link.
            if (d.bones.size() == 2 && data_.bones[size_t(d.bones[1])].parent != d.bones[0])
                Throw("IK constraint '" + d.name + "': the second bone must be a child of the first");
            d.target = data_.FindBone(Str(c, "target"));
            if (d.target < 0) Throw("IK constraint '" + d.name + "' has an unknown target");
            d.mix = Num(c, "mix", 1);
            d.softness = Num(c, "softness", 0) * scale_;
            // Becomes the sign ApplyIk puts on the bend angle, which picks one of the two
            // triangles that reach the target.
            d.bendDirection = Bool(c, "bendPositive", true) ? 1 : -1;
            d.compress = Bool(c, "compress", false);
            d.stretch = Bool(c, "stretch", false);
            d.uniform = Bool(c, "uniform", false);
            data_.ikConstraints.push_back(std::move(d));
        }
    }
    const Json& tc = Field(root, "transform");
    if (tc.is_array()) {
        if (tc.size() > kMaxItems) Throw("too many constraints");
        for (const Json& c : tc) {
            TransformConstraintData d;
            d.name = Str(c, "name");
            d.order = Int(c, "order", 0);
            d.skinRequired = Bool(c, "skin", false);
            d.bones = BoneList(data_, c, d.name);
            d.target = data_.FindBone(Str(c, "target"));
            if (d.target < 0) Throw("transform constraint '" + d.name + "' has an unknown target");
            d.local = Bool(c, "local", false);
            d.relative = Bool(c, "relative", false);
            d.offsetRotation = Num(c, "rotation", 0);
            d.offsetX = Num(c, "x", 0) * scale_;
            d.offsetY = Num(c, "y", 0) * scale_;
            d.offsetScaleX = Num(c, "scaleX", 0);
            d.offsetScaleY = Num(c, "scaleY", 0);
            d.offsetShearY = Num(c, "shearY", 0);
            // Legacy files have one mix for both axes of translation and one for both axes of
            // scale, so a translateMix of 0.5 sets mixX and mixY to 0.5.
            if (legacy()) {
                d.mixRotate = Num(c, "rotateMix", 1);
                d.mixX = d.mixY = Num(c, "translateMix", 1);
                d.mixScaleX = d.mixScaleY = Num(c, "scaleMix", 1);
                d.mixShearY = Num(c, "shearMix", 1);
            } else {
                d.mixRotate = Num(c, "mixRotate", 1);
                d.mixX = Num(c, "mixX", 1);
                // Y follows X when it is left out: a file with just mixX 0.5 gets 0.5 for both,
                // not 1 for Y. The scale pair below works the same way.
                d.mixY = Num(c, "mixY", d.mixX);
                d.mixScaleX = Num(c, "mixScaleX", 1);
                d.mixScaleY = Num(c, "mixScaleY", d.mixScaleX);
                d.mixShearY = Num(c, "mixShearY", 1);
            }
            data_.transformConstraints.push_back(std::move(d));
        }
    }
    const Json& pc = Field(root, "path");
    if (pc.is_array()) {
        if (pc.size() > kMaxItems) Throw("too many constraints");
        for (const Json& c : pc) {
            PathConstraintData d;
            d.name = Str(c, "name");
            d.order = Int(c, "order", 0);
            d.skinRequired = Bool(c, "skin", false);
            d.bones = BoneList(data_, c, d.name);
            // A slot, unlike the bone targets above, because ApplyPath takes the path from
            // whatever attachment the slot holds.
            d.target = data_.FindSlot(Str(c, "target"));
            if (d.target < 0) Throw("path constraint '" + d.name + "' has an unknown target slot");
            std::string pm = Str(c, "positionMode", "percent");
            // In the three modes an unrecognised name silently gives the default.
            d.positionMode = pm == "fixed" ? PositionMode::Fixed : PositionMode::Percent;
            std::string sm = Str(c, "spacingMode", "length");
            d.spacingMode = sm == "fixed"          ? SpacingMode::Fixed
                            : sm == "percent"      ? SpacingMode::Percent
                            : sm == "proportional" ? SpacingMode::Proportional
                                                   : SpacingMode::Length;
            std::string rm = Str(c, "rotateMode", "tangent");
            d.rotateMode = rm == "chain"        ? RotateMode::Chain
                           : rm == "chainScale" ? RotateMode::ChainScale
                                                : RotateMode::Tangent;
            d.offsetRotation = Num(c, "rotation", 0);
            d.position = Num(c, "position", 0);
            // A fixed position is a distance and takes the import scale. A percentage is
            // multiplied by the path's length in ApplyPath, so scaling it here would count the
            // scale twice.
            if (d.positionMode == PositionMode::Fixed) d.position *= scale_;
            d.spacing = Num(c, "spacing", 0);
            // Length and fixed spacing are distances as well; the other two modes are factors on
            // the path's length.
            if (d.spacingMode == SpacingMode::Length || d.spacingMode == SpacingMode::Fixed) d.spacing *= scale_;
            if (legacy()) {
                d.mixRotate = Num(c, "rotateMix", 1);
                d.mixX = d.mixY = Num(c, "translateMix", 1);
            } else {
                d.mixRotate = Num(c, "mixRotate", 1);
                d.mixX = Num(c, "mixX", 1);
                d.mixY = Num(c, "mixY", d.mixX);
            }
            data_.pathConstraints.push_back(std::move(d));
        }
    }
}

// Accepts both layouts, a list of skins and an object keyed by skin name, and passes either to
// ReadSkin. A missing section is allowed and leaves the skeleton without skins.
void SkeletonJsonReader::ReadSkins(const Json& skins) {
    if (skins.size() > kMaxItems) Throw("too many skins");
    if (skins.is_array()) {
        for (const Json& s : skins) {
            if (!s.is_object()) Throw("a skin is not an object");
            ReadSkin(Str(s, "name"), s);
        }
    } else if (skins.is_object()) {
        // The older layout: skin name to slot map.
        for (auto it = skins.begin(); it != skins.end(); ++it) {
            // Wraps the slot map so that ReadSkin sees the list layout; such a skin has no bone or
            // constraint lists, and those are skipped.
            Json wrapped = {{"attachments", it.value()}};
            ReadSkin(it.key(), wrapped);
        }
    } else if (!skins.is_null()) {
        Throw("skins is neither a list nor an object");
    }
    // Must wait until the last skin is read, because a linked mesh may name a parent in a skin
    // that comes later.
    LinkMeshes();
    auto def = std::find_if(data_.skins.begin(), data_.skins.end(), [](auto& s) { return s->name == "default"; });
    if (def != data_.skins.end()) {
        // Moves the default skin to the front and keeps the others in order: a, b, default becomes
        // default, a, b. The list holds shared pointers, so the skins themselves do not move.
        std::rotate(data_.skins.begin(), def, def + 1);
        data_.defaultSkin_ = data_.skins.front().get();
    }
}

void SkeletonJsonReader::ReadSkin(const std::string& name, const Json& j) {
    if (name.empty()) Throw("a skin has no name");
    if (data_.FindSkin(name)) Throw("skin '" + name + "' is listed twice");
    auto skin = std::make_shared<Skin>();
    skin->name = name;
    // Resolves one list of names through the given lookup. A missing list is fine, but an unknown
    // name fails the load, so the stored indices are valid.
    auto names = [&](const char* key, auto find, std::vector<int>& out) {
        const Json& list = Field(j, key);
        if (!list.is_array()) return;
        for (const Json& n : list) {
            int i = n.is_string() ? find(n.get<std::string>()) : -1;
            if (i < 0) Throw("skin '" + name + "' lists an unknown " + key);
            out.push_back(i);
        }
    };
    names(
        "bones", [&](const std::string& n) { return data_.FindBone(n); }, skin->bones);
    // Looks in the constraint lists, so ReadConstraints must have run; otherwise every name here
    // would be unknown.
    names(
        "ik", [&](const std::string& n) { return Named(data_.ikConstraints, n); }, skin->ikConstraints);
    names(
        "transform", [&](const std::string& n) { return Named(data_.transformConstraints, n); },
        skin->transformConstraints);
    names(
        "path", [&](const std::string& n) { return Named(data_.pathConstraints, n); }, skin->pathConstraints);
    const Json& slots = Field(j, "attachments");
    if (slots.is_object()) {
        for (auto s = slots.begin(); s != slots.end(); ++s) {
            int slot = data_.FindSlot(s.key());
            // An unknown slot is fatal, while an entry that is not an object, or one
            // ReadAttachment returns nothing for, is passed over.
            if (slot < 0) Throw("skin '" + name + "' has attachments for an unknown slot '" + s.key() + "'");
            if (!s.value().is_object()) continue;
            for (auto a = s.value().begin(); a != s.value().end(); ++a) {
                if (!a.value().is_object()) continue;
                auto att = ReadAttachment(a.value(), a.key(), slot);
                if (!att) continue;
                // By default an attachment is driven by its own deform keys; LinkMeshes may later
                // point a linked mesh at its parent's.
                if (att->timelineAttachment == nullptr) att->timelineAttachment = att.get();
                // Keyed by slot and by the name in the skin, so the same name can stand for
                // different attachments in different slots.
                skin->attachments[{slot, a.key()}] = att;
            }
        }
    }
    data_.skins.push_back(std::move(skin));
}

// Fills each linked mesh with its parent's geometry. The parent is found by skin, slot and name
// and has to be a mesh; anything else fails the load.
void SkeletonJsonReader::LinkMeshes() {
    for (auto& link : links_) {
        const Skin* skin = data_.FindSkin(link.skin);
        const Attachment* parent = skin ? skin->Find(link.slot, link.parent) : nullptr;
        if (!parent || parent->kind != AttachmentKind::Mesh)
            Throw("linked mesh '" + link.mesh->name + "' has an unknown parent '" + link.parent + "'");
        Attachment& m = *link.mesh;
        // Each link copies the parent's arrays in full, so many links to one large mesh multiply
        // the memory. The size is charged before the copy, with the UVs counted twice because uvs
        // is built from them as well.
        if (!Spend(parent->bones.size() + parent->vertices.size() + parent->regionUVs.size() * 2 +
                   parent->triangles.size())) {
            Warn("linked mesh '" + m.name + "' exceeds the size limit; it is left empty");
            continue;
        }
        m.bones = parent->bones;
        m.vertices = parent->vertices;
        m.worldVertexCount = parent->worldVertexCount;
        m.regionUVs = parent->regionUVs;
        m.triangles = parent->triangles;
        m.hullLength = parent->hullLength;
        // Takes the parent's own timeline attachment rather than the parent, so when the parent
        // already follows another mesh, the link leads there directly.
        if (link.inheritTimelines) m.timelineAttachment = parent->timelineAttachment;
        m.uvs.resize(m.regionUVs.size() / 2);
        const auto* atlas = data_.atlas.get();
        for (size_t i = 0; i < m.uvs.size(); ++i) {
            // Page coordinates are worked out anew instead of copied, as the linked mesh can have
            // a region of its own elsewhere on a page. Without a region only v is flipped, so 0.25
            // becomes 0.75.
            float u = m.regionUVs[i * 2], v = m.regionUVs[i * 2 + 1];
            m.uvs[i] = m.region && atlas ? m.region->TextureUV(atlas->pages()[size_t(m.region->page)], u, v)
                                         : Vector2{u, 1 - v};
        }
    }
    links_.clear();
}

void SkeletonJsonReader::ReadEvents(const Json& events) {
    if (!events.is_object()) return;
    for (auto it = events.begin(); it != events.end(); ++it) {
        EventData e;
        e.name = it.key();
        // An event whose value is not an object is still added, with its name and the default
        // values.
        if (it.value().is_object()) {
            e.intValue = Int(it.value(), "int", 0);
            e.floatValue = Num(it.value(), "float", 0);
            e.stringValue = Str(it.value(), "string");
            e.audioPath = Str(it.value(), "audio");
            e.volume = Num(it.value(), "volume", 1);
            e.balance = Num(it.value(), "balance", 0);
        }
        data_.events.push_back(std::move(e));
    }
}

// The order of calls is fixed by the lookups: slots name bones, constraints name bones and slots,
// skins name all of these. Animations come last, when the other lists are complete.
void SkeletonJsonReader::Read(const Json& root) {
    if (!root.is_object()) Throw("the text is not a JSON object");
    if (!root.contains("bones")) Throw("the JSON is not a Spine skeleton (no bones)");
    ReadVersion(Field(root, "skeleton"));
    ReadBones(Field(root, "bones"));
    ReadSlots(Field(root, "slots"));
    ReadConstraints(root);
    ReadSkins(Field(root, "skins"));
    ReadEvents(Field(root, "events"));
    const Json& anims = Field(root, "animations");
    if (anims.is_object())
        for (auto it = anims.begin(); it != anims.end(); ++it)
            ReadAnimation(it.key(), it.value());
    if (root.contains("physics")) Warn("physics constraints are not supported and are skipped");
}

std::shared_ptr<SkeletonData> SkeletonData::ParseJson(std::string_view text, std::shared_ptr<SpineAtlas> atlas,
                                                      std::string& error, float scale) {
    // The final false turns off exceptions for syntax errors; the parser then returns a discarded
    // value, tested next.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "the skeleton is not valid JSON";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    // The atlas has to be set before the read, since LinkMeshes takes page coordinates from it.
    data->atlas = std::move(atlas);
    try {
        // Fills data in place. If anything is thrown, the half-filled object is dropped and the
        // caller gets null with the error set.
        SkeletonJsonReader(*data, scale).Read(root);
    } catch (const SkeletonJsonError& e) {
        error = e.message;
        return nullptr;
    } catch (const Json::exception& e) {
        error = std::string("malformed skeleton: ") + e.what();
        return nullptr;
    }
    return data;
}

// Returns null when this skin has no such entry; it does not look in the default skin. The skin
// keeps ownership of the attachment.
const Attachment* Skin::Find(int slot, std::string_view attachmentName) const {
    auto it = attachments.find(std::pair<int, std::string>(slot, std::string(attachmentName)));
    return it == attachments.end() ? nullptr : it->second.get();
}

// ReadSkin relies on null here to detect duplicates, and a skin joins the list once it is
// completely read.
const Skin* SkeletonData::FindSkin(std::string_view name) const {
    for (const auto& s : skins)
        if (s->name == name) return s.get();
    return nullptr;
}

// The pointer leads into the animations vector, so it is valid while that list is unchanged.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Uses the map filled alongside the bone list and gives -1 for an unknown name; the reader turns
// that into an error before storing the index.
int SkeletonData::FindBone(std::string_view name) const {
    auto it = boneIndex_.find(std::string(name));
    return it == boneIndex_.end() ? -1 : it->second;
}

int SkeletonData::FindSlot(std::string_view name) const {
    auto it = slotIndex_.find(std::string(name));
    return it == slotIndex_.end() ? -1 : it->second;
}

} // namespace narravel::platform::spine
