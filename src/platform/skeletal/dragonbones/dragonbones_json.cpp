/*
 * Reads skeleton JSON into DragonBonesData and holds the lookups and matrix maths that go with it.
 * The small readers at the top give a fallback for a missing or mistyped value, so the code above
 * them rarely tests types. FromJson walks the armatures, and ReadArmature fills each one in
 * dependency order, since later lists refer to earlier ones by index. Broken elements are skipped
 * with a warning, whereas FormatError gives up the whole file. One vertex budget is shared by all
 * armatures of a file.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/skeletal/dragonbones/dragonbones_json_reader.h"

namespace narravel::platform::dragonbones {

float Num(const Json& j, const char* key, float fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    double v = it->get<double>();
    // A value past the limit gives the fallback and is not clamped, so infinities and huge numbers
    // never reach the float conversion or the maths behind it.
    return std::isfinite(v) && std::fabs(v) <= 1e9 ? float(v) : fallback;
}

int Int(const Json& j, const char* key, int fallback) {
    float v = Num(j, key, float(fallback));
    // The value passes through a float, so whole numbers above 16777216 may be rounded. The bound
    // keeps the cast within int's range; fractions are cut toward zero, 2.9 giving 2.
    return std::fabs(v) < 1e9f ? int(v) : fallback;
}

std::string Str(const Json& j, const char* key, std::string_view fallback) {
    if (!j.is_object()) return std::string(fallback);
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

bool Bool(const Json& j, const char* key, bool fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // Flags written as numbers count too: 0 is false, anything else true.
    if (it->is_number()) return it->get<double>() != 0;
    return fallback;
}

const Json& Array(const Json& j, const char* key) {
    // The result is a reference, either into j or to this one shared empty array. Callers can loop
    // over it without a null test, but j must outlive it.
    static const Json empty = Json::array();
    if (!j.is_object()) return empty;
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : empty;
}

float At(const Json& array, size_t i, float fallback) {
    // A wrong element gives the fallback; callers pass -1 where a bad index or count must be told
    // from a real one.
    if (!array.is_array() || i >= array.size() || !array[i].is_number()) return fallback;
    double v = array[i].get<double>();
    return std::isfinite(v) && std::fabs(v) <= 1e9 ? float(v) : fallback;
}

void Warn(std::string_view message) { Log::Warning("DragonBones: " + std::string(message)); }

TransformData ReadTransform(const Json& j) {
    TransformData t;
    if (!j.is_object()) return t;
    t.x = Num(j, "x", 0);
    t.y = Num(j, "y", 0);
    t.skX = Num(j, "skX", 0);
    t.skY = Num(j, "skY", 0);
    t.scX = Num(j, "scX", 1);
    t.scY = Num(j, "scY", 1);
    return t;
}

// A missing channel counts as 100 and becomes 1, 50 becomes 0.5, and 150 is held to 1.
Color ReadColor(const Json& j) {
    // Multipliers in percent; the offsets ("aO", "rO" ...) are not drawn.
    auto channel = [&](const char* key) { return std::clamp(Num(j, key, 100), 0.0f, 100.0f) / 100.0f; };
    return {channel("rM"), channel("gM"), channel("bM"), channel("aM")};
}

namespace {

// Thrown when an armature cannot be used at all. FromJson catches it and passes the message to its
// caller, so it does not leave this code.
struct FormatError {
    std::string message;
};

skeletal::BlendMode ReadBlend(const std::string& name) {
    if (name == "add") return skeletal::BlendMode::Additive;
    if (name == "multiply") return skeletal::BlendMode::Multiply;
    if (name == "screen") return skeletal::BlendMode::Screen;
    return skeletal::BlendMode::Normal;
}

// The first match wins and -1 means none. The scan is linear, and the result is an index into the
// list as read, after skipped entries were left out.
template <class List> int IndexOf(const List& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int(i);
    return -1;
}

// Fills one ArmatureData. ReadBones must run first, then ReadSlots, then ReadSkins, because slots
// look up bones and skins look up slots; ReadIks needs only the bones. It holds references to the
// armature and the budget, so both must outlive it.
class ArmatureReader {
public:
    ArmatureReader(ArmatureData& armature, size_t& budget) : a_(armature), budget_(budget) {}

    void ReadBones(const Json& list) {
        std::unordered_map<std::string, int> index;
        for (const Json& j : list) {
            if (a_.bones.size() >= kMaxItems) {
                Warn("too many bones; the rest are skipped");
                break;
            }
            BoneData b;
            b.name = Str(j, "name");
            // Names are the keys by which children, slots and constraints find a bone, so the
            // first bone of a name keeps it.
            if (b.name.empty() || index.count(b.name)) {
                Warn("a bone without a name or with a repeated name is skipped");
                continue;
            }
            std::string parent = Str(j, "parent");
            if (!parent.empty()) {
                auto it = index.find(parent);
                // Parents come before their children, so a parent not seen yet is missing or a cycle.
                if (it == index.end()) {
                    Warn("bone \"" + b.name + "\" names an unknown parent and is skipped");
                    // A skipped bone never enters the index, so its own children are skipped here
                    // as well.
                    continue;
                }
                b.parent = it->second;
            }
            b.length = Num(j, "length", 0);
            b.transform = ReadTransform(j.value("transform", Json::object()));
            b.inheritRotation = Bool(j, "inheritRotation", true);
            b.inheritScale = Bool(j, "inheritScale", true);
            // The size before the push is the new bone's index. As parents are already in the
            // list, each parent index is lower than its child's, and one forward pass can pose the
            // bones.
            index.emplace(b.name, int(a_.bones.size()));
            a_.bones.push_back(std::move(b));
        }
        if (a_.bones.empty()) throw FormatError{"armature \"" + a_.name + "\" has no bones"};
    }

    void ReadSlots(const Json& list) {
        for (const Json& j : list) {
            if (a_.slots.size() >= kMaxItems) {
                Warn("too many slots; the rest are skipped");
                break;
            }
            SlotData s;
            s.name = Str(j, "name");
            int bone = IndexOf(a_.bones, Str(j, "parent"));
            if (s.name.empty() || bone < 0 || IndexOf(a_.slots, s.name) >= 0) {
                Warn("slot \"" + s.name + "\" has no known bone or a repeated name and is skipped");
                continue;
            }
            s.bone = bone;
            // -1 is kept, since it means that nothing is shown; anything lower becomes -1.
            s.displayIndex = std::clamp(Int(j, "displayIndex", 0), -1, int(kMaxItems));
            if (j.contains("color")) s.color = ReadColor(j["color"]);
            s.blend = ReadBlend(Str(j, "blendMode"));
            a_.slots.push_back(std::move(s));
        }
    }

    void ReadSkins(const Json& list) {
        for (const Json& j : list) {
            if (a_.skins.size() >= kMaxItems) break;
            auto skin = std::make_shared<SkinData>();
            skin->name = Str(j, "name");
            for (const Json& s : Array(j, "slot")) {
                std::string slot = Str(s, "name");
                if (IndexOf(a_.slots, slot) < 0) {
                    Warn("skin \"" + skin->name + "\" names unknown slot \"" + slot + "\"");
                    continue;
                }
                // Two entries for the same slot in one skin add to one list, the second's displays
                // counting on after the first's.
                auto& displays = skin->slots[slot];
                for (const Json& d : Array(s, "display")) {
                    if (displays.size() >= kMaxItems) break;
                    auto display = ReadDisplay(d);
                    // A broken display keeps its place, so the display indices after it still count.
                    displays.push_back(display ? std::move(display) : std::make_shared<DisplayData>());
                }
            }
            a_.skins.push_back(std::move(skin));
        }
        // The loop does not stop at a match, so of several fitting skins the last is the default.
        for (const auto& s : a_.skins)
            if (s->name.empty() || s->name == "default") a_.defaultSkin = s;
        if (!a_.defaultSkin && !a_.skins.empty()) a_.defaultSkin = a_.skins.front();
        // An armature without skins gets an empty one, so defaultSkin is never null after this.
        if (!a_.defaultSkin) a_.defaultSkin = std::make_shared<SkinData>();
    }

    void ReadIks(const Json& list) {
        for (const Json& j : list) {
            if (a_.iks.size() >= kMaxItems) break;
            IkData ik;
            ik.name = Str(j, "name");
            ik.bone = IndexOf(a_.bones, Str(j, "bone"));
            ik.target = IndexOf(a_.bones, Str(j, "target"));
            ik.chain = std::clamp(Int(j, "chain", 0), 0, 1);
            ik.bendPositive = Bool(j, "bendPositive", true);
            ik.weight = std::clamp(Num(j, "weight", 1), 0.0f, 1.0f);
            // The order of the tests matters: ik.bone is known to be valid before it is used as an
            // index. A chain of 1 also turns the parent, so a root bone cannot carry one.
            if (ik.bone < 0 || ik.target < 0 || (ik.chain == 1 && a_.bones[size_t(ik.bone)].parent < 0)) {
                Warn("IK constraint \"" + ik.name + "\" names unknown bones and is skipped");
                continue;
            }
            a_.iks.push_back(std::move(ik));
        }
    }

private:
    // Null means broken or unknown, and ReadSkins then puts an empty display in its place. Image
    // is the default type, so a display that names no type is taken as one.
    std::shared_ptr<DisplayData> ReadDisplay(const Json& j) {
        if (!j.is_object()) return nullptr;
        auto d = std::make_shared<DisplayData>();
        d->name = Str(j, "name");
        // The path finds the sub-texture and falls back to the name, which must therefore be read
        // first.
        d->path = Str(j, "path", d->name);
        std::string type = Str(j, "type", "image");
        d->transform = ReadTransform(j.value("transform", Json::object()));
        if (j.contains("pivot") && j["pivot"].is_object())
            d->pivot = {Num(j["pivot"], "x", 0.5f), Num(j["pivot"], "y", 0.5f)};
        if (type == "image") return d;
        if (type == "armature") {
            d->type = DisplayType::Armature;
            return d;
        }
        if (type == "boundingBox") {
            d->type = DisplayType::BoundingBox;
            return d;
        }
        if (type != "mesh") {
            Warn("display \"" + d->name + "\" of unknown type \"" + type + "\" is skipped");
            return nullptr;
        }
        d->type = DisplayType::Mesh;
        return ReadMesh(j, *d) ? d : nullptr;
    }

    // Charges n values to the file's budget and refuses once the total would pass kMaxExpanded.
    // The amount is not given back if the mesh fails later. Testing n alone first keeps a huge n
    // from wrapping the sum.
    bool Spend(size_t n) {
        if (n > kMaxExpanded || budget_ + n > kMaxExpanded) {
            Warn("the file's vertex data is too large");
            return false;
        }
        budget_ += n;
        return true;
    }

    bool ReadMesh(const Json& j, DisplayData& d) {
        const Json& vertices = Array(j, "vertices");
        const Json& uvs = Array(j, "uvs");
        const Json& triangles = Array(j, "triangles");
        // Coordinates come in x, y pairs. An odd vertex number fails the next test unless the uvs
        // match the whole pairs.
        size_t count = vertices.size() / 2;
        // Spend stands last, so a mesh whose lists do not fit together costs no budget.
        if (count == 0 || uvs.size() != count * 2 || triangles.size() % 3 != 0 ||
            !Spend(count * 2 + triangles.size())) {
            Warn("mesh \"" + d.name + "\" has vertices, uvs and triangles that do not match");
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            d.vertices.push_back({At(vertices, i * 2), At(vertices, i * 2 + 1)});
            d.uvs.push_back({At(uvs, i * 2), At(uvs, i * 2 + 1)});
        }
        for (size_t i = 0; i < triangles.size(); ++i) {
            // The -1 makes an entry that is not a number fail the range test, so each stored index
            // is below count.
            float t = At(triangles, i, -1);
            if (t < 0 || t >= float(count)) {
                Warn("mesh \"" + d.name + "\" has a triangle past its vertices");
                return false;
            }
            d.triangles.push_back(uint32_t(t));
        }
        const Json& weights = Array(j, "weights");
        // Without weights the mesh is done and boneCounts stays empty, which is how weighted()
        // tells the two kinds apart.
        return weights.empty() || ReadWeights(j, weights, d);
    }

    // "weights": per vertex a bone count then (bone index, weight) pairs; bone indices are the armature's.
    // "bonePose": (bone index, a, b, c, d, tx, ty) bind matrices; "slotPose": the slot's bind matrix.
    bool ReadWeights(const Json& j, const Json& weights, DisplayData& d) {
        const Json& slotPose = Array(j, "slotPose");
        // Stays the identity when the file gives no full slotPose, leaving the vertices where they
        // are.
        Matrix2D slot;
        if (slotPose.size() >= 6)
            slot = {At(slotPose, 0, 1), At(slotPose, 1), At(slotPose, 2),
                    At(slotPose, 3, 1), At(slotPose, 4), At(slotPose, 5)};
        std::map<int, Matrix2D> inverseBind;
        const Json& bonePose = Array(j, "bonePose");
        for (size_t i = 0; i + 7 <= bonePose.size(); i += 7) {
            Matrix2D m{At(bonePose, i + 1, 1), At(bonePose, i + 2), At(bonePose, i + 3),
                       At(bonePose, i + 4, 1), At(bonePose, i + 5), At(bonePose, i + 6)};
            // Inverted once per bone here, as many vertices share a bone. An entry whose bone is
            // not a number lands under -1, which no influence looks up.
            inverseBind[int(At(bonePose, i, -1))] = m.Inverse();
        }
        // Walks the flat list across all vertices. In 2, 0, 0.75, 3, 0.25 the first vertex has two
        // bones, 0 and 3, and the next vertex's count is at position 5.
        size_t at = 0;
        for (Vector2 v : d.vertices) {
            int n = int(At(weights, at++, -1));
            // Checks that all n pairs are present before reading them, and allows 1 to 16 bones
            // per vertex. A count that is missing or not a number reads as -1 and fails.
            if (n < 1 || n > 16 || at + size_t(n) * 2 > weights.size() || !Spend(size_t(n) * 3)) {
                Warn("mesh \"" + d.name + "\" has weights that do not match its vertices");
                return false;
            }
            // From mesh space to armature space in the bind pose, the space that the inverse bone
            // matrices start from.
            Vector2 bindPoint = slot.Apply(v);
            d.boneCounts.push_back(n);
            for (int k = 0; k < n; ++k, at += 2) {
                int bone = int(At(weights, at, -1));
                if (bone < 0 || size_t(bone) >= a_.bones.size()) {
                    Warn("mesh \"" + d.name + "\" is weighted to a bone past the list");
                    return false;
                }
                auto it = inverseBind.find(bone);
                Matrix2D inv = it != inverseBind.end() ? it->second : Matrix2D{};
                // With the slot moved by (10, 0) and the bone by (4, 0), vertex (1, 2) becomes
                // (11, 2) and is stored as (7, 2). A bone without a bind matrix stores the point
                // unchanged. Weights are kept as written and not scaled to add up to 1.
                d.influences.push_back({bone, At(weights, at + 1), inv.Apply(bindPoint)});
            }
        }
        return true;
    }

    ArmatureData& a_;
    size_t& budget_;
};

void ReadArmature(DragonBonesData& data, const Json& j, size_t& budget, std::set<std::string>& skipped) {
    auto a = std::make_shared<ArmatureData>();
    a->name = Str(j, "name");
    // GetArmature sees only the armatures already added, so this finds a repeat of an earlier
    // name.
    if (a->name.empty() || data.GetArmature(a->name)) throw FormatError{"an armature has no name or a repeated one"};
    a->frameRate = Num(j, "frameRate", data.frameRate);
    // Zero and negative rates fall back to the file's rate, which FromJson has already made
    // positive.
    if (!(a->frameRate > 0)) a->frameRate = data.frameRate;
    ArmatureReader reader(*a, budget);
    reader.ReadBones(Array(j, "bone"));
    reader.ReadSlots(Array(j, "slot"));
    reader.ReadSkins(Array(j, "skin"));
    reader.ReadIks(Array(j, "ik"));
    // Comes after the bones, slots and skins, so the armature passed in already has them.
    ReadAnimations(*a, Array(j, "animation"), a->frameRate, budget, skipped);
    for (const Json& action : Array(j, "defaultActions"))
        if (a->defaultAnimation.empty()) a->defaultAnimation = Str(action, "gotoAndPlay");
    data.armatureNames.push_back(a->name);
    data.armatures.push_back(std::move(a));
}

} // namespace

std::shared_ptr<DragonBonesData> DragonBonesData::Parse(std::string_view json, std::string_view name,
                                                        std::string& error) {
    // Bad text gives a discarded value instead of an exception, and FromJson turns that into the
    // error text.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    return FromJson(root, name, error);
}

std::shared_ptr<DragonBonesData> DragonBonesData::FromJson(const Json& root, std::string_view name,
                                                           std::string& error) {
    if (root.is_discarded() || !root.is_object()) {
        error = "the skeleton is not a JSON object";
        return nullptr;
    }
    const Json& armatures = Array(root, "armature");
    if (armatures.empty()) {
        error = "the file has no \"armature\" list (not a DragonBones skeleton)";
        return nullptr;
    }
    auto data = std::make_shared<DragonBonesData>();
    data->name = name.empty() ? Str(root, "name") : std::string(name);
    data->version = Str(root, "version");
    // Tests that the version starts with "5.". Another or a missing version only warns, and
    // reading goes on.
    if (data->version.rfind("5.", 0) != 0) Warn("data version \"" + data->version + "\" is not 5.x; reading it as 5.5");
    data->frameRate = Num(root, "frameRate", 24);
    if (!(data->frameRate > 0)) data->frameRate = 24;
    // Both live as long as this one call and pass through every armature, so the limit holds for
    // the file as a whole.
    size_t budget = 0;
    std::set<std::string> skipped;
    try {
        for (const Json& j : armatures) {
            if (data->armatures.size() >= kMaxItems) break;
            ReadArmature(*data, j, budget, skipped);
        }
        // Once per file and kind, however many animations carry it.
        for (const std::string& what : skipped)
            Warn("\"" + data->name + "\": " + what + " is not read; its keys are skipped");
    } catch (const FormatError& e) {
        error = e.message;
        return nullptr;
    } catch (const Json::exception& e) {
        // The library throws when a value has a type that an access cannot use. Catching it here
        // keeps callers to one way of failing: null and an error text, with the half-read data
        // dropped.
        error = std::string("malformed skeleton: ") + e.what();
        return nullptr;
    }
    return data;
}

std::shared_ptr<const ArmatureData> DragonBonesData::GetArmature(std::string_view armature) const {
    for (const auto& a : armatures)
        if (a->name == armature) return a;
    return nullptr;
}

int ArmatureData::FindBone(std::string_view n) const { return IndexOf(bones, n); }
int ArmatureData::FindSlot(std::string_view n) const { return IndexOf(slots, n); }

const AnimationData* ArmatureData::FindAnimation(std::string_view n) const {
    int i = IndexOf(animations, n);
    // Points into the animations vector, so it holds only while the armature lives and that list
    // is not changed.
    return i < 0 ? nullptr : &animations[size_t(i)];
}

std::shared_ptr<const SkinData> ArmatureData::FindSkin(std::string_view n) const {
    for (const auto& s : skins)
        if (s->name == n) return s;
    return nullptr;
}

// Null means that the skin does not name the slot, which differs from an empty list for a slot it
// does name.
const std::vector<std::shared_ptr<const DisplayData>>* SkinData::GetDisplays(std::string_view slot) const {
    auto it = slots.find(std::string(slot));
    return it == slots.end() ? nullptr : &it->second;
}

Matrix2D Matrix2D::Inverse() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane, such as one with a zero scale, has no inverse. This return
    // avoids dividing by zero and sends every point to (-tx, -ty).
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -tx, -ty};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone through the inverted linear part. A scale of 2 with a move of (4,
    // 6) gives a scale of 0.5 with a move of (-2, -3), which takes (4, 6) back to (0, 0).
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Matrix2D MakeMatrix(float x, float y, float rotation, float skew, float scaleX, float scaleY) {
    // The x axis turns by rotation alone and the y axis by rotation plus skew. A quarter turn with
    // scaleX 2 and no skew takes (1, 0) to (0, 2), which is downward in armature space.
    float skX = rotation + skew;
    return {std::cos(rotation) * scaleX,
            std::sin(rotation) * scaleX,
            -std::sin(skX) * scaleY,
            std::cos(skX) * scaleY,
            x,
            y};
}

// Skew is the difference, so MakeMatrix gets skX back when it adds the rotation: skX 30 and skY 10
// give rotation 10 and skew 20, and the y axis turns by 30 degrees.
Matrix2D TransformData::ToMatrix() const { return MakeMatrix(x, y, skY * kDeg2Rad, (skX - skY) * kDeg2Rad, scX, scY); }

} // namespace narravel::platform::dragonbones
