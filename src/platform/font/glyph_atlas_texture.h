#pragma once
// GlyphAtlasTexture: the GPU copy of a GlyphAtlas, one Alpha8 texture per page (sampled as
// (1, 1, 1, coverage), so the "text" shader or any texture-times-vertex-colour shader draws it). A page
// whose pixels changed since its last upload is uploaded again when it is asked for; Clear on the atlas,
// or a new render device (the old one's textures died with it), drops every texture. Needs a render
// device; without one PageTexture gives null.
#include <memory>
#include <vector>

#include "platform/font/glyph_atlas.h"
#include "platform/font/text_geometry.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"

namespace narravel::platform {

class GlyphAtlasTexture {
public:
    explicit GlyphAtlasTexture(const GlyphAtlas& atlas) : atlas_(atlas) {}

    // The page's texture, uploaded first when the page changed. Null when the page does not exist or the
    // upload failed (logged by the texture).
    std::shared_ptr<Texture> PageTexture(size_t page);

private:
    struct Uploaded {
        std::shared_ptr<Texture> texture;
        uint64_t revision = 0;
    };
    const GlyphAtlas& atlas_;
    std::vector<Uploaded> pages_;
    uint64_t generation_ = 0;       // the atlas's
    uint32_t deviceGeneration_ = 0; // the render device's
};

// Writes the geometry into the mesh: one sub-mesh per atlas page (sub-mesh i draws with page i's
// texture), bounds from the quads.
void FillTextMesh(const TextGeometry& geometry, size_t pageCount, Mesh& mesh, float z = 0);

// A new material with the "text" shader; null (logged by the registry) when the shader is missing.
std::shared_ptr<Material> CreateTextMaterial();

} // namespace narravel::platform
