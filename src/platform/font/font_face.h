#pragma once
// FontFace: one loaded font face (a file and, for a collection such as a .ttc, a face index) with its
// per-pixel-size shaping fonts and FreeType sizes, created on first use and kept for the face's life.
// Advances and metrics come from HarfBuzz at a scale of pixelSize * 64 (unhinted, so layout is the same on
// every machine); glyph bitmaps come from FreeType. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

struct hb_face_t;
struct hb_font_t;

namespace narravel::platform {

// Vertical metrics of a face at a pixel size, in pixels; descender is positive below the baseline.
struct FontMetrics {
    float ascender = 0;
    float descender = 0;
    float lineGap = 0;
    float LineHeight() const { return ascender + descender + lineGap; }
};

// A rasterised glyph: 8-bit coverage, rows top first. left/top place the bitmap's top-left corner
// relative to the pen on the baseline (top counts upwards).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> pixels;
};

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
int ClampPixelSize(int pixelSize);

class FontFace {
public:
    // Opens the face; on failure logs an error and returns null.
    static std::unique_ptr<FontFace> Load(FT_Library library, const std::string& path, int faceIndex, uint16_t id);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    uint16_t Id() const { return id_; }
    const std::string& Path() const { return path_; }
    int FaceIndex() const { return faceIndex_; }
    const std::string& FamilyName() const { return family_; }
    bool IsBold() const { return bold_; }
    bool IsItalic() const { return italic_; }

    // Glyph of a code point, 0 when the face lacks it.
    uint32_t GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

    hb_font_t* ShapingFont(int pixelSize);
    FontMetrics Metrics(int pixelSize);
    float GlyphAdvance(uint32_t glyph, int pixelSize);

    // Rasterises a glyph; synthetic bold widens the outline by SyntheticBoldExtra, oblique slants it.
    bool Render(uint32_t glyph, int pixelSize, bool syntheticBold, bool syntheticOblique, GlyphBitmap& out);

    // Extra advance a synthetic bold glyph takes, in pixels.
    static float SyntheticBoldExtra(int pixelSize) { return pixelSize / 24.0f; }

private:
    FontFace() = default;
    struct SizeEntry {
        hb_font_t* font = nullptr;
        FT_Size ftSize = nullptr;
    };
    SizeEntry& Entry(int pixelSize);

    FT_Face face_ = nullptr;
    hb_face_t* hbFace_ = nullptr;
    std::map<int, SizeEntry> sizes_;
    std::string path_;
    std::string family_;
    int faceIndex_ = 0;
    uint16_t id_ = 0;
    bool bold_ = false;
    bool italic_ = false;
};

} // namespace narravel::platform
