#pragma once
// Mesh: vertices with positions, texture coordinates and colours, and one triangle index list per
// sub-mesh. Edit on the CPU; the GPU copy is refreshed on the next draw after a change. Missing uvs
// or colours draw as (0, 0) and white; a sub-mesh with an index past the vertex count is not drawn
// (logged once per change). A second colour per vertex (a_color2: the dark colour of two-colour tint) is
// uploaded only when set; without it shaders read (0, 0, 0, 1) and the vertices stay the smaller size.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace narravel::platform {

struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // The smallest box holding this box and `other`.
    Bounds Union(const Bounds& other) const;
    // The axis-aligned box around this box transformed by m.
    Bounds Transformed(const Matrix4x4& m) const;
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void SetVertices(std::vector<Vector3> vertices);
    void SetUVs(std::vector<Vector2> uvs);
    void SetColors(std::vector<Color32> colors);
    // Empty: no second colour.
    void SetColors2(std::vector<Color32> colors);
    void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    void SetSubMeshCount(int count);
    void Clear();
    void RecalculateBounds();

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector2>& uv() const { return uvs_; }
    const std::vector<Color32>& colors() const { return colors_; }
    const std::vector<Color32>& colors2() const { return colors2_; }
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    int subMeshCount() const { return int(subMeshes_.size()); }
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    // Renderer use: uploads when changed and binds the vertex array; false when there is nothing to draw.
    bool Bind();
    // Draws one sub-mesh of the bound mesh (false when it is empty or invalid).
    bool DrawSubMesh(int subMesh);

private:
    void Upload();

    std::vector<Vector3> vertices_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<Color32> colors2_;
    std::vector<std::vector<uint32_t>> subMeshes_ = {{}};
    std::vector<bool> subMeshValid_;
    std::vector<size_t> subMeshOffset_;
    Bounds bounds_;
    bool dirty_ = true;
    bool uploadedTwoColor_ = false; // the vertex array's layout has the second colour
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t generation_ = 0;
};

} // namespace narravel::platform
