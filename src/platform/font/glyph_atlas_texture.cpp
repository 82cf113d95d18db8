/*
 * Carries atlas pages to the GPU and turns text quads into a mesh. PageTexture compares
 * generations and then the page revision to decide whether its cached texture still holds.
 * FillTextMesh groups triangles by page, so a caller can draw sub-mesh i with the texture of page
 * i.
 */
#include "platform/font/glyph_atlas_texture.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/render_device.h"

namespace narravel::platform {
std::shared_ptr<Texture> GlyphAtlasTexture::PageTexture(size_t page) {
    // Revisions alone are not enough: after Clear a new page counts from 0 again and could reach
    // the number stored for an old texture.
    if (generation_ != atlas_.Generation() || deviceGeneration_ != RenderDevice::Generation()) {
        pages_.clear();
        generation_ = atlas_.Generation();
        deviceGeneration_ = RenderDevice::Generation();
    }
    if (page >= atlas_.PageCount()) return nullptr;
    if (pages_.size() < atlas_.PageCount()) pages_.resize(atlas_.PageCount());
    const AtlasPage& source = atlas_.Page(page);
    Uploaded& uploaded = pages_[page];
    if (uploaded.texture && uploaded.revision == source.revision) return uploaded.texture;
    TextureDesc desc;
    desc.width = static_cast<uint32_t>(source.width);
    desc.height = static_cast<uint32_t>(source.height);
    desc.format = TextureFormat::Alpha8;
    desc.wrapMode = TextureWrapMode::Clamp;
    desc.filterMode = FilterMode::Bilinear;
    desc.name = "Glyph atlas " + std::to_string(page);
    // Page row 0 goes to v = 0, as TextGeometry's uvs expect.
    TextureCreation created = Texture::Create(desc, source.pixels);
    // A changed page gets a new texture object, so callers should ask again rather than keep the
    // old pointer. After a failed upload the texture is null, and the next call tries again.
    uploaded.texture = created.texture;
    uploaded.revision = source.revision;
    return uploaded.texture;
}

void FillTextMesh(const TextGeometry& geometry, size_t pageCount, Mesh& mesh, float z) {
    mesh.Clear();
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    // There is at least one list, so the mesh has a sub-mesh even with no pages. Pages without
    // quads keep an empty list, which preserves the match between sub-mesh and page numbers.
    std::vector<std::vector<uint32_t>> indices(std::max<size_t>(pageCount, 1));
    positions.reserve(geometry.quads.size() * 4);
    uvs.reserve(geometry.quads.size() * 4);
    colors.reserve(geometry.quads.size() * 4);
    for (const TextQuad& q : geometry.quads) {
        if (q.page >= indices.size()) continue;
        auto base = static_cast<uint32_t>(positions.size());
        // Corners run bottom left, top left, top right, bottom right; the uvs below must follow
        // the same order.
        positions.insert(positions.end(),
                         {{q.min.x, q.min.y, z}, {q.min.x, q.max.y, z}, {q.max.x, q.max.y, z}, {q.max.x, q.min.y, z}});
        uvs.insert(uvs.end(),
                   {{q.uvMin.x, q.uvMin.y}, {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}});
        colors.insert(colors.end(), 4, ToColor32(q.color));
        // Both triangles share the diagonal from base to base + 2: the second quad has base 4 and
        // gives 4, 5, 6 and 4, 6, 7.
        indices[q.page].insert(indices[q.page].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.SetVertices(std::move(positions));
    mesh.SetUVs(std::move(uvs));
    mesh.SetColors(std::move(colors));
    mesh.SetSubMeshCount(static_cast<int>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        mesh.SetTriangles(std::move(indices[i]), static_cast<int>(i));
    Rect b = geometry.bounds;
    mesh.SetBounds(Bounds::FromMinMax({b.x, b.y, z}, {b.xMax(), b.yMax(), z}));
}

std::shared_ptr<Material> CreateTextMaterial() {
    auto shader = Shader::Find("text");
    return shader ? std::make_shared<Material>(shader) : nullptr;
}

} // namespace narravel::platform
