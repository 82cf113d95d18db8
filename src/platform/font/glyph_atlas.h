#pragma once
// GlyphAtlas: glyph bitmaps packed into 8-bit coverage pages on the CPU, rasterised on first use and kept
// until Clear. Pages are filled shelf by shelf; when a page is full a new page is opened, up to maxPages
// (beyond that a glyph is not drawn and a warning is logged once). Each page counts its revisions so that
// the GPU copy (GlyphAtlasTexture) uploads only changed pages. Page rows are stored top first; row 0 is
// v = 0 in the uvs that TextGeometry makes.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/font/font_library.h"

namespace narravel::platform {

struct AtlasGlyph {
    bool drawable = false; // false: nothing to draw (blank glyph, or it could not be placed)
    uint16_t page = 0;
    int x = 0, y = 0, width = 0, height = 0; // rectangle in the page, in pixels
    int left = 0, top = 0;                   // bitmap's top-left corner from the pen, y up
};

struct AtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height coverage bytes
    uint64_t revision = 0;       // grows whenever pixels change
};

struct GlyphAtlasSettings {
    int pageSize = 1024;
    int maxPages = 16;
    int padding = 1; // empty pixels around each glyph so bilinear sampling does not bleed
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(GlyphAtlasSettings settings = {});

    // The glyph's place in the atlas, rasterising it on first use. Never null.
    const AtlasGlyph& Get(const FaceSlot& slot, uint32_t glyphId, int pixelSize);

    size_t PageCount() const { return pages_.size(); }
    const AtlasPage& Page(size_t index) const { return pages_[index]; }
    size_t GlyphCount() const { return glyphs_.size(); }
    const GlyphAtlasSettings& Settings() const { return settings_; }
    // Drops every glyph and page (geometry built before refers to nothing valid afterwards).
    void Clear();
    // Grows on every Clear, so holders of geometry can tell that it must be rebuilt.
    uint64_t Generation() const { return generation_; }

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    bool Place(int width, int height, uint16_t& page, int& x, int& y);
    bool PlaceInPage(size_t page, int width, int height, int& x, int& y);

    GlyphAtlasSettings settings_;
    std::vector<AtlasPage> pages_;
    std::vector<std::vector<Shelf>> shelves_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    GlyphBitmap scratch_;
    uint64_t generation_ = 0;
    bool fullReported_ = false;
};

} // namespace narravel::platform
