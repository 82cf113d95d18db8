/*
 * Copies each quad's atlas rectangle texel for pixel, with no resampling, so of the quad's corners
 * only the top-left one matters. Quads blend in list order, later ones over earlier ones. Geometry
 * and atlas must share a generation, or the image stays untouched.
 */
#include "platform/font/text_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace narravel::platform {
namespace {

// Stored colours are not premultiplied, hence the division by the resulting alpha. Opaque white at
// coverage 0.5 over opaque black gives alpha 1 and channels of 0.5.
void Blend(uint8_t* dst, Color c, float coverage) {
    float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
    if (a <= 0) return;
    float da = dst[3] / 255.0f;
    float outA = a + da * (1 - a);
    auto mix = [&](float src, uint8_t d) {
        return outA > 0 ? (std::clamp(src, 0.0f, 1.0f) * a + d / 255.0f * da * (1 - a)) / outA : 0.0f;
    };
    dst[0] = ToByte(mix(c.r, dst[0]));
    dst[1] = ToByte(mix(c.g, dst[1]));
    dst[2] = ToByte(mix(c.b, dst[2]));
    dst[3] = ToByte(outA);
}

// NaN fails the first comparison and takes the low limit; the limits keep the result within int.
int SaturatingRound(float v) {
    if (!(v > -1e9f)) return -1000000000;
    if (v > 1e9f) return 1000000000;
    return static_cast<int>(std::lround(v));
}

} // namespace

RgbaImage::RgbaImage(int w, int h, Color32 fill) : width(std::max(0, w)), height(std::max(0, h)) {
    pixels.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color32 RgbaImage::At(int x, int y) const {
    // Outside the image reads as transparent black.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void TextRasterizer::Composite(const TextGeometry& geometry, const GlyphAtlas& atlas, RgbaImage& image, int originX,
                               int originY) {
    if (geometry.atlasGeneration != atlas.Generation()) return; // built on pages that no longer exist
    for (const TextQuad& q : geometry.quads) {
        if (q.page >= atlas.PageCount()) continue;
        const AtlasPage& page = atlas.Page(q.page);
        int left = originX + SaturatingRound(q.min.x);
        // The quad's upper edge gives the first row, as y flips: originY 20 and max.y 12 start at
        // row 8.
        int top = originY - SaturatingRound(q.max.y);
        for (int row = 0; row < q.atlasHeight; ++row) {
            int y = top + row;
            if (y < 0 || y >= image.height) continue;
            const uint8_t* src = &page.pixels[size_t(q.atlasY + row) * page.width + q.atlasX];
            for (int col = 0; col < q.atlasWidth; ++col) {
                int x = left + col;
                // Zero coverage would leave the pixel unchanged, so it skips the blend.
                if (x < 0 || x >= image.width || src[col] == 0) continue;
                Blend(&image.pixels[(size_t(y) * image.width + x) * 4], q.color, src[col] / 255.0f);
            }
        }
    }
}

} // namespace narravel::platform
