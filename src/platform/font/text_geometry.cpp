/*
 * Converts laid-out glyphs into textured quads, fetching each visible glyph from the atlas and
 * rasterising it there if needed. The first pass sets positions and atlas rectangles; the second
 * derives uvs and the overall bounds.
 */
#include "platform/font/text_geometry.h"

#include <algorithm>
#include <cmath>

namespace narravel::platform {

TextGeometry BuildTextGeometry(const TextLayout& layout, GlyphAtlas& atlas, float scale, Vector2 offset) {
    TextGeometry geometry;
    geometry.quads.reserve(layout.glyphs.size());
    // Place every glyph first: uvs are computed after, from final page sizes.
    for (const LayoutGlyph& glyph : layout.glyphs) {
        if (!glyph.visible) continue;
        const AtlasGlyph& g = atlas.Get(glyph.slot, glyph.glyphId, glyph.pixelSize);
        if (!g.drawable) continue;
        // Rounding the pen puts bitmaps on whole pixels before scaling. With pen (10.4, 20), left
        // 1, top 9 and a bitmap 8 by 12, the unscaled quad spans x 11 to 19 and y 17 to 29.
        float left = std::round(glyph.pen.x) + g.left;
        float top = std::round(glyph.pen.y) + g.top;
        TextQuad quad;
        quad.min = Vector2{left, top - g.height} * scale + offset;
        quad.max = Vector2{left + g.width, top} * scale + offset;
        quad.color = glyph.color;
        quad.page = g.page;
        quad.cluster = glyph.cluster;
        quad.atlasX = g.x;
        quad.atlasY = g.y;
        quad.atlasWidth = g.width;
        quad.atlasHeight = g.height;
        geometry.quads.push_back(quad);
    }
    bool first = true;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (TextQuad& quad : geometry.quads) {
        const AtlasPage& page = atlas.Page(quad.page);
        float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        // Page rows run downwards while y points up, so uvMin, the quad's bottom, takes the larger
        // v.
        quad.uvMin = {quad.atlasX / w, (quad.atlasY + quad.atlasHeight) / h};
        quad.uvMax = {(quad.atlasX + quad.atlasWidth) / w, quad.atlasY / h};
        // The first quad seeds the bounds; starting from the zeros would wrongly include the
        // origin. Without quads the bounds stay zero.
        x0 = first ? quad.min.x : std::min(x0, quad.min.x);
        y0 = first ? quad.min.y : std::min(y0, quad.min.y);
        x1 = first ? quad.max.x : std::max(x1, quad.max.x);
        y1 = first ? quad.max.y : std::max(y1, quad.max.y);
        first = false;
    }
    geometry.bounds = {x0, y0, x1 - x0, y1 - y0};
    // Lets a holder compare with the atlas later and rebuild after a Clear.
    geometry.atlasGeneration = atlas.Generation();
    return geometry;
}

} // namespace narravel::platform
