/*
 * Computes where an attachment's vertices lie once its bones are posed, and which texture
 * coordinates a region's corners take. Vertex lists follow either the slot's one bone or a
 * weighted blend of several, with the slot's deform applied. Regions are first laid out in bone
 * space and then moved by the bone; their corners and texture coordinates share one order, so
 * index i means the same corner in both.
 */
#include "platform/skeletal/spine/spine_vertices.h"

#include <cmath>

namespace narravel::platform::spine {

void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const Attachment& a, std::vector<Vector2>& out) {
    const size_t count = size_t(a.worldVertexCount);
    out.resize(count);
    const auto& bones = skeleton.bones();
    const bool deformed = !slot.deform.empty();
    if (a.bones.empty()) {
        const Bone& bone = bones[size_t(slot.bone)];
        // Here the deform holds complete positions that replace the vertices. One of another
        // length does not belong to this layout and is ignored.
        const float* v = deformed && slot.deform.size() == a.vertices.size() ? slot.deform.data() : a.vertices.data();
        for (size_t i = 0; i < count; ++i)
            out[i] = bone.LocalToWorld({v[i * 2], v[i * 2 + 1]});
        return;
    }
    // Weighted: the deform holds an offset per influence.
    const bool useDeform = deformed && slot.deform.size() == a.vertices.size() / 3 * 2;
    // Three cursors run through all vertices without resetting: b over the bone list, w over
    // vertices, f over the deform. The bone list holds a count and then that many indexes, so {2,
    // 0, 5, 1, 3} puts the first vertex on bones 0 and 5 and the second on bone 3.
    size_t b = 0, w = 0, f = 0;
    for (size_t i = 0; i < count; ++i) {
        int n = a.bones[b++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n; ++k, ++b, w += 3, f += 2) {
            const Bone& bone = bones[size_t(a.bones[b])];
            float vx = a.vertices[w], vy = a.vertices[w + 1], weight = a.vertices[w + 2];
            if (useDeform) vx += slot.deform[f], vy += slot.deform[f + 1];
            Vector2 p = bone.LocalToWorld({vx, vy});
            wx += p.x * weight;
            wy += p.y * weight;
        }
        out[i] = {wx, wy};
    }
}

namespace {

// Corners of a region in its bone's space.
void RegionLocal(const Attachment& a, Vector2 out[4]) {
    float ow = a.region ? float(a.region->originalWidth) : a.width;
    float oh = a.region ? float(a.region->originalHeight) : a.height;
    float rw = a.region ? float(a.region->width) : a.width;
    float rh = a.region ? float(a.region->height) : a.height;
    float offX = a.region ? a.region->offsetX : 0, offY = a.region ? a.region->offsetY : 0;
    float sx = ow > 0 ? a.width / ow * a.scaleX : 0, sy = oh > 0 ? a.height / oh * a.scaleY : 0;
    // Keeps a stripped picture where it sat in the full one. With original width 100, stripped
    // width 80, offsetX 10, attachment width 200 and scale 1, sx is 2, left is -100 + 20 = -80 and
    // right is -80 + 160 = 80.
    float left = -a.width / 2 * a.scaleX + offX * sx;
    float bottom = -a.height / 2 * a.scaleY + offY * sy;
    float right = left + rw * sx, top = bottom + rh * sy;
    float c = std::cos(a.rotation * kDeg2Rad), s = std::sin(a.rotation * kDeg2Rad);
    auto place = [&](float x, float y) { return Vector2{x * c - y * s + a.x, x * s + y * c + a.y}; };
    out[0] = place(left, bottom);
    out[1] = place(left, top);
    out[2] = place(right, top);
    out[3] = place(right, bottom);
}

} // namespace

void RegionWorldVertices(const Bone& bone, const Attachment& a, Vector2 out[4]) {
    RegionLocal(a, out);
    for (int i = 0; i < 4; ++i)
        out[i] = bone.LocalToWorld(out[i]);
}

void RegionUVs(const SkeletonData& data, const Attachment& a, Vector2 out[4]) {
    if (!a.region || !data.atlas) {
        out[0] = {0, 0}, out[1] = {0, 1}, out[2] = {1, 1}, out[3] = {1, 0};
        return;
    }
    const auto& page = data.atlas->pages()[size_t(a.region->page)];
    const AtlasRegion& r = *a.region;
    // An empty original size would divide by zero below, so all corners collapse onto one texture
    // point.
    if (r.originalWidth <= 0 || r.originalHeight <= 0) {
        out[0] = out[1] = out[2] = out[3] = r.TextureUV(page, 0, 0);
        return;
    }
    // Corners of the stripped area in the unstripped picture's normalised space (v down).
    float ow = float(r.originalWidth), oh = float(r.originalHeight);
    float u0 = r.offsetX / ow, u1 = (r.offsetX + float(r.width)) / ow;
    // offsetY counts from the bottom while v runs down. For original height 100, height 60 and
    // offsetY 10, vTop is 0.3 and vBottom 0.9.
    float vTop = (oh - float(r.height) - r.offsetY) / oh, vBottom = (oh - r.offsetY) / oh;
    out[0] = r.TextureUV(page, u0, vBottom);
    out[1] = r.TextureUV(page, u0, vTop);
    out[2] = r.TextureUV(page, u1, vTop);
    out[3] = r.TextureUV(page, u1, vBottom);
}

} // namespace narravel::platform::spine
