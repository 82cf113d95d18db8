#pragma once
// TextRasterizer: draws text geometry (built at scale 1) into an RGBA8 image on the CPU, blending each
// glyph's coverage times its colour over the image ("source over", straight alpha). For tests, captures
// and software fallbacks; the GPU path draws the same quads with the atlas texture.
#include <cstdint>
#include <vector>

#include "platform/font/glyph_atlas.h"
#include "platform/font/text_geometry.h"

namespace narravel::platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA8, rows top first

    RgbaImage() = default;
    RgbaImage(int w, int h, Color32 fill = {0, 0, 0, 0});
    Color32 At(int x, int y) const;
};

class TextRasterizer {
public:
    // Layout point (0, 0) lands on pixel (originX, originY) of the image (column, row from the top); layout
    // y grows upwards, image rows downwards. Parts outside the image are clipped.
    static void Composite(const TextGeometry& geometry, const GlyphAtlas& atlas, RgbaImage& image, int originX,
                          int originY);
};

} // namespace narravel::platform
