/*
 * Turns the JSON object of one attachment into a filled Attachment, chosen by its type. Number
 * arrays pass through Floats, which bounds them, and geometry through ReadVertices, which tells
 * plain vertices from weighted ones. Unusable geometry or an unknown type costs just that
 * attachment, with a warning and a null result, while a region absent from the atlas throws.
 * data_.bones must be filled beforehand, since weights name bones by index.
 */
#include <cmath>

#include "platform/skeletal/spine/spine_json_reader.h"

namespace narravel::platform::spine {

namespace {

// Appends as it goes, so a false result can leave the numbers before the bad one in out; the
// callers here then give up on the attachment. A missing key fails, an empty array does not.
bool Floats(const Json& j, const char* key, std::vector<float>& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return false;
    out.reserve(it->size());
    for (const Json& v : *it) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        // The bound also keeps the later casts to int defined, as 1e9 lies below the int maximum
        // of about 2.1e9.
        if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
        out.push_back(float(d));
    }
    return true;
}

} // namespace

bool SkeletonJsonReader::ReadVertices(const Json& j, Attachment& a, int vertexCount) {
    std::vector<float> raw;
    if (vertexCount < 0 || !Floats(j, "vertices", raw)) return false;
    a.worldVertexCount = vertexCount;
    // No weighted list has this size, because each weighted vertex takes at least five numbers:
    // four vertices are 8 numbers when plain, 20 or more when weighted.
    if (raw.size() == size_t(vertexCount) * 2) {
        for (float& v : raw)
            v *= scale_;
        a.vertices = std::move(raw);
        return true;
    }
    // Weighted: per vertex a bone count, then bone index, x, y, weight per bone.
    const int boneCount = int(data_.bones.size());
    size_t i = 0;
    for (int v = 0; v < vertexCount; ++v) {
        if (i >= raw.size()) return false;
        float countF = raw[i++];
        int count = int(countF);
        // The count is checked before its cast to size_t and the remaining length before any read,
        // so raw[i + 3] below stays inside the list.
        if (countF != float(count) || count < 1 || count > boneCount || raw.size() - i < size_t(count) * 4)
            return false;
        a.bones.push_back(count);
        size_t first = a.vertices.size();
        float sum = 0;
        for (int k = 0; k < count; ++k) {
            int bone = int(raw[i]);
            if (raw[i] != float(bone) || bone < 0 || bone >= boneCount) return false;
            // Bone indices and weighted positions go to separate lists. With scale 1, the numbers
            // 2, 0, 10, 4, 0.5, 3, -6, 4, 0.5 give bones 2, 0, 3 and vertices 10, 4, 0.5, -6, 4,
            // 0.5.
            a.bones.push_back(bone);
            a.vertices.push_back(raw[i + 1] * scale_);
            a.vertices.push_back(raw[i + 2] * scale_);
            a.vertices.push_back(raw[i + 3]);
            sum += raw[i + 3];
            i += 4;
        }
        // Keeps a zero or negative total away from the division below.
        if (!(sum > 1e-6f)) return false;
        if (std::fabs(sum - 1) > 0.01f) {
            Warn("attachment '" + a.name + "' has weights that do not sum to one; they are scaled to");
            // Starts at this vertex's first weight and steps over x and y. Weights 1 and 1 sum to
            // 2 and become 0.5 each.
            for (size_t w = first + 2; w < a.vertices.size(); w += 3)
                a.vertices[w] /= sum;
        }
    }
    return i == raw.size();
}

std::shared_ptr<Attachment> SkeletonJsonReader::ReadAttachment(const Json& j, const std::string& key, int slot) {
    auto a = std::make_shared<Attachment>();
    a->name = Str(j, "name", key);
    a->path = Str(j, "path", a->name);
    std::string type = Str(j, "type", "region");
    std::string color = Str(j, "color");
    if (!color.empty() && !ParseColor(color, a->color)) Warn("attachment '" + a->name + "' has a bad colour");
    auto findRegion = [&]() -> bool {
        if (!data_.atlas) return true; // data without pictures (tests, measuring)
        a->region = data_.atlas->FindRegion(a->path);
        if (!a->region) throw SkeletonJsonError{"region '" + a->path + "' is not in the atlas"};
        a->page = a->region->page;
        return true;
    };
    auto skip = [&](const std::string& why) -> std::shared_ptr<Attachment> {
        Warn("attachment '" + a->name + "' skipped: " + why);
        return nullptr;
    };
    if (type == "region") {
        a->kind = AttachmentKind::Region;
        // Lengths take the loading scale; scaleX, scaleY and rotation are ratios and an angle, so
        // they do not.
        a->x = Num(j, "x", 0) * scale_;
        a->y = Num(j, "y", 0) * scale_;
        a->scaleX = Num(j, "scaleX", 1);
        a->scaleY = Num(j, "scaleY", 1);
        a->rotation = Num(j, "rotation", 0);
        a->width = Num(j, "width", 32) * scale_;
        a->height = Num(j, "height", 32) * scale_;
        findRegion();
        return a;
    }
    if (type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") {
        a->kind = AttachmentKind::Mesh;
        a->width = Num(j, "width", 32) * scale_;
        a->height = Num(j, "height", 32) * scale_;
        findRegion();
        if (type == "linkedmesh") {
            bool inherit = legacy() ? Bool(j, "deform", true) : Bool(j, "timelines", true);
            std::string parent = Str(j, "parent");
            if (parent.empty()) return skip("a linked mesh needs a parent");
            // The mesh is returned without uvs, triangles or vertices. links_ shares ownership of
            // the same object, so whatever is later filled in through it reaches the returned
            // pointer too.
            links_.push_back({a, Str(j, "skin", "default"), parent, slot, inherit});
            return a;
        }
        if (!Floats(j, "uvs", a->regionUVs) || a->regionUVs.size() % 2 != 0) return skip("bad uvs");
        int vertexCount = int(a->regionUVs.size() / 2);
        if (!ReadVertices(j, *a, vertexCount)) return skip("bad vertices or weights");
        std::vector<float> tri;
        if (!Floats(j, "triangles", tri) || tri.size() % 3 != 0) return skip("bad triangles");
        a->triangles.reserve(tri.size());
        for (float t : tri) {
            // Checked before the cast, since converting a negative float to unsigned is undefined.
            // With 4 vertices, 3 passes, while 4, -1 and 1.5 do not.
            if (t < 0 || t >= float(vertexCount) || t != std::floor(t))
                return skip("a triangle index past the vertices");
            a->triangles.push_back(uint32_t(t));
        }
        // Doubled from vertices to coordinates: a hull of 4 is stored as 8.
        a->hullLength = Int(j, "hull", 0) * 2;
        a->uvs.resize(size_t(vertexCount));
        for (int i = 0; i < vertexCount; ++i) {
            float u = a->regionUVs[size_t(i * 2)], v = a->regionUVs[size_t(i * 2 + 1)];
            // The region is null here only when there is no atlas, since findRegion throws
            // otherwise. Without one, v is just flipped, 0.25 becoming 0.75.
            a->uvs[size_t(i)] =
                a->region ? a->region->TextureUV(data_.atlas->pages()[size_t(a->page)], u, v) : Vector2{u, 1 - v};
        }
        return a;
    }
    if (type == "boundingbox" || type == "clipping" || type == "path") {
        a->kind = type == "boundingbox" ? AttachmentKind::BoundingBox
                  : type == "clipping"  ? AttachmentKind::Clipping
                                        : AttachmentKind::Path;
        int count = Int(j, "vertexCount", 0);
        // Unlike a mesh, whose count follows from its uvs, this count is read from the JSON and
        // needs its own limits.
        if (count <= 0 || count > 65536 || !ReadVertices(j, *a, count)) return skip("bad vertices");
        if (a->kind == AttachmentKind::Clipping) {
            std::string end = Str(j, "end");
            a->endSlot = end.empty() ? -1 : data_.FindSlot(end);
            if (a->worldVertexCount < 3) return skip("a clipping polygon needs three vertices");
        }
        if (a->kind == AttachmentKind::Path) {
            a->closed = Bool(j, "closed", false);
            a->constantSpeed = Bool(j, "constantSpeed", true);
            if (!Floats(j, "lengths", a->lengths)) return skip("a path needs its curve lengths");
            // Curve lengths are distances, so they must scale along with the vertices.
            for (float& l : a->lengths)
                l *= scale_;
            // Each curve is one anchor plus two handles; an open path drops the outer handles.
            if (count < 6 || count % 3 != 0) return skip("a path needs whole curves");
        }
        return a;
    }
    if (type == "point") {
        a->kind = AttachmentKind::Point;
        a->x = Num(j, "x", 0) * scale_;
        a->y = Num(j, "y", 0) * scale_;
        a->rotation = Num(j, "rotation", 0);
        return a;
    }
    return skip("unknown attachment type '" + type + "'");
}

} // namespace narravel::platform::spine
