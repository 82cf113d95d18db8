#pragma once
// TextGeometry: one textured quad per drawable glyph of a layout, for a mesh or UI renderer that draws
// the atlas pages with a text shader (coverage from the page's single channel times the vertex colour).
// Glyph quads are snapped to whole pixels of the layout (scale 1) so that the text is crisp at its
// nominal size; `scale` and `offset` then map layout pixels to the caller's units.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/font/glyph_atlas.h"
#include "platform/font/text_layout.h"

namespace narravel::platform {

struct TextQuad {
    Vector2 min, max;     // bottom-left and top-right corners
    Vector2 uvMin, uvMax; // uv of min and of max (uvMax.y is the bitmap's top row)
    Color color;
    uint16_t page = 0;
    uint32_t cluster = 0; // UTF-16 index of the character the quad draws
    // Pixel rectangle of the glyph in its page.
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
};

struct TextGeometry {
    std::vector<TextQuad> quads;
    Rect bounds; // union of the quads (the renderer's bounds); empty at the origin without quads
    uint64_t atlasGeneration = 0;
};

TextGeometry BuildTextGeometry(const TextLayout& layout, GlyphAtlas& atlas, float scale = 1, Vector2 offset = {});

} // namespace narravel::platform
