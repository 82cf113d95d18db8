/*
 * Keeps mesh data in CPU vectors and mirrors it into one vertex array with a vertex and an index
 * buffer. The setters only replace vectors and raise dirty_; Bind uploads when that flag is set or
 * when the GL objects belong to an earlier device, and DrawSubMesh then draws a range of the
 * shared index buffer. The generation number ties the GL names to the device that made them.
 */
#include "platform/gfx/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/gfx/device_resources.h"
#include "platform/gfx/gl.h"
#include "platform/gfx/render_device.h"

namespace narravel::platform {

// Works on corners and converts back. In x, a box at 0 with extent 1 and one at 4 with extent 1
// span -1 to 5, giving centre 2 and extent 3.
Bounds Bounds::Union(const Bounds& other) const {
    const Vector3 lo = min(), hi = max(), olo = other.min(), ohi = other.max();
    return FromMinMax({std::min(lo.x, olo.x), std::min(lo.y, olo.y), std::min(lo.z, olo.z)},
                      {std::max(hi.x, ohi.x), std::max(hi.y, ohi.y), std::max(hi.z, ohi.z)});
}
namespace {

// The field order and sizes are the GPU layout: SetLayout takes its offsets from here, so a change
// to a field needs the matching attribute call changed too.
struct Vertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};

// Starts with a whole Vertex, so the offsets of attributes 0 to 2 hold for both layouts and only
// the stride differs.
struct TwoColorVertex {
    Vertex base;
    uint8_t r2, g2, b2, a2;
};

// Points the bound vertex array at the bound buffer's layout, with or without the second colour.
void SetLayout(bool twoColor) {
    const GLsizei stride = twoColor ? sizeof(TwoColorVertex) : sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    if (!twoColor) {
        // A disabled attribute reads its constant value, by default (0, 0, 0, 1), so shaders can
        // use the second colour without a buffer behind it.
        glDisableVertexAttribArray(3);
        return;
    }
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(TwoColorVertex, r2)));
}

} // namespace

// Absolute matrix entries give the largest reach along each axis without visiting eight corners. A
// quarter turn about z takes extents (2, 1, 0) to (1, 2, 0). The matrix is taken as affine.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 c = m.MultiplyPoint(center);
    Vector3 e;
    for (int row = 0; row < 3; ++row) {
        float s = std::fabs(m.At(row, 0)) * extents.x + std::fabs(m.At(row, 1)) * extents.y +
                  std::fabs(m.At(row, 2)) * extents.z;
        (row == 0 ? e.x : row == 1 ? e.y : e.z) = s;
    }
    return {c, e};
}

Mesh::~Mesh() {
    // After the device is gone its names mean nothing, and under a newer device the same numbers
    // could belong to other objects, so they are dropped without a GL call.
    if (!detail::DeviceAlive(generation_)) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    dirty_ = true;
    // Replaces bounds given earlier through SetBounds; call that after SetVertices to keep a
    // custom box.
    RecalculateBounds();
}
void Mesh::SetUVs(std::vector<Vector2> uvs) {
    uvs_ = std::move(uvs);
    dirty_ = true;
}
void Mesh::SetColors(std::vector<Color32> colors) {
    colors_ = std::move(colors);
    dirty_ = true;
}
void Mesh::SetColors2(std::vector<Color32> colors) {
    // Setting empty over empty is common for meshes without a second colour and must not force an
    // upload.
    if (colors.empty() && colors2_.empty()) return;
    colors2_ = std::move(colors);
    dirty_ = true;
}
void Mesh::SetSubMeshCount(int count) {
    // At least one sub-mesh stays, as after construction and Clear.
    subMeshes_.resize(size_t(std::max(1, count)));
    dirty_ = true;
}
void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0) return;
    // Grows the list as needed: setting sub-mesh 3 on a new mesh leaves 1 and 2 empty.
    if (size_t(subMesh) >= subMeshes_.size()) subMeshes_.resize(size_t(subMesh) + 1);
    subMeshes_[size_t(subMesh)] = std::move(indices);
    dirty_ = true;
}
void Mesh::Clear() {
    vertices_.clear();
    uvs_.clear();
    colors_.clear();
    colors2_.clear();
    subMeshes_.assign(1, {});
    bounds_ = {};
    dirty_ = true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<uint32_t> kEmpty;
    if (subMesh < 0 || size_t(subMesh) >= subMeshes_.size()) return kEmpty;
    return subMeshes_[size_t(subMesh)];
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from the first vertex, not zero, so the box does not take in the origin by accident.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Upload() {
    // New names are needed on the first upload and after a device change; the old ones died with
    // their context. The index buffer binding is stored in the vertex array, so the other branch
    // need not bind it again.
    if (!vao_ || !detail::DeviceAlive(generation_)) {
        generation_ = RenderDevice::Generation();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        uploadedTwoColor_ = !colors2_.empty();
        SetLayout(uploadedTwoColor_);
    } else {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The stride differs between layouts, so the attributes must be set again before data of
        // the other size is read.
        if (uploadedTwoColor_ != !colors2_.empty()) {
            uploadedTwoColor_ = !colors2_.empty();
            SetLayout(uploadedTwoColor_);
        }
    }
    auto vertex = [&](size_t i) {
        Vector2 uv = i < uvs_.size() ? uvs_[i] : Vector2{};
        Color32 c = i < colors_.size() ? colors_[i] : Color32{255, 255, 255, 255};
        return Vertex{vertices_[i].x, vertices_[i].y, vertices_[i].z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    };
    if (uploadedTwoColor_) {
        std::vector<TwoColorVertex> data(vertices_.size());
        for (size_t i = 0; i < data.size(); ++i) {
            // Vertices past the end of a short list get the same (0, 0, 0, 1) that a disabled
            // attribute reads.
            Color32 d = i < colors2_.size() ? colors2_[i] : Color32{0, 0, 0, 255};
            data[i] = {vertex(i), d.r, d.g, d.b, d.a};
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(TwoColorVertex)), data.data(), GL_DYNAMIC_DRAW);
    } else {
        std::vector<Vertex> data(vertices_.size());
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = vertex(i);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(Vertex)), data.data(), GL_DYNAMIC_DRAW);
    }

    std::vector<uint32_t> all;
    subMeshValid_.assign(subMeshes_.size(), true);
    subMeshOffset_.assign(subMeshes_.size(), 0);
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        // Offsets count indices, not bytes. With sub-meshes of 6 indices, an invalid one and 3
        // indices, they are 0, 6, 6: the invalid one adds nothing to the buffer.
        subMeshOffset_[s] = all.size();
        for (uint32_t i : subMeshes_[s])
            if (i >= vertices_.size()) subMeshValid_[s] = false;
        if (!subMeshValid_[s]) {
            Log::Error("Mesh: sub-mesh " + std::to_string(s) + " has an index past its " +
                       std::to_string(vertices_.size()) + " vertices; it is not drawn");
            continue;
        }
        all.insert(all.end(), subMeshes_[s].begin(), subMeshes_[s].end());
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(uint32_t)), all.data(), GL_DYNAMIC_DRAW);
    dirty_ = false;
}

bool Mesh::Bind() {
    if (!RenderDevice::Current() || vertices_.empty()) return false;
    if (dirty_ || !detail::DeviceAlive(generation_))
        Upload();
    else
        glBindVertexArray(vao_);
    return true;
}

// Call only after Bind returned true, with no edit since: the validity and offset lists are sized
// in Upload, and the draw uses whichever vertex array is bound.
bool Mesh::DrawSubMesh(int subMesh) {
    if (subMesh < 0 || size_t(subMesh) >= subMeshes_.size() || !subMeshValid_[size_t(subMesh)]) return false;
    const auto& idx = subMeshes_[size_t(subMesh)];
    if (idx.empty()) return false;
    glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(subMeshOffset_[size_t(subMesh)] * sizeof(uint32_t)));
    return true;
}

} // namespace narravel::platform
