/*
 * Loads a scalable font face and serves it through two libraries: HarfBuzz for metrics, advances
 * and shaping, FreeType for glyph bitmaps. Both work from the same FT_Face, and their per-size
 * objects sit together in sizes_, keyed by the clamped pixel size. Entry creates the HarfBuzz font
 * on first use; Render adds the FreeType size when a glyph is first drawn at that size.
 */
#include "platform/font/font_face.h"

#include <algorithm>
#include <cstring>

#include <hb-ft.h>
#include <hb.h>

#include FT_OUTLINE_H
#include FT_SIZES_H

#include "platform/core/log.h"

namespace narravel::platform {

int ClampPixelSize(int pixelSize) { return std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize); }

std::unique_ptr<FontFace> FontFace::Load(FT_Library library, const std::string& path, int faceIndex, uint16_t id) {
    FT_Face face = nullptr;
    if (!library || faceIndex < 0 || FT_New_Face(library, path.c_str(), faceIndex, &face) != 0 || !face) {
        Log::Error("Unable to load font \"" + path + "\" face " + std::to_string(faceIndex));
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        Log::Error("Unable to use font \"" + path + "\": not a scalable face");
        FT_Done_Face(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    std::unique_ptr<FontFace> result(new FontFace());
    result->face_ = face;
    // Takes its own reference to the FreeType face, so hbFace_ and face_ are each released
    // separately in the destructor.
    result->hbFace_ = hb_ft_face_create_referenced(face);
    result->path_ = path;
    result->faceIndex_ = faceIndex;
    result->id_ = id;
    result->family_ = face->family_name ? face->family_name : "";
    result->bold_ = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    result->italic_ = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return result;
}

// Fonts and sizes go before the faces they were made from: FT_Done_Face also frees the face's
// remaining sizes, which would leave ftSize dangling. The FT_Library must still be alive here.
FontFace::~FontFace() {
    for (auto& [size, entry] : sizes_) {
        if (entry.font) hb_font_destroy(entry.font);
        if (entry.ftSize) FT_Done_Size(entry.ftSize);
    }
    if (hbFace_) hb_face_destroy(hbFace_);
    if (face_) FT_Done_Face(face_);
}

uint32_t FontFace::GlyphIndex(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint); }

// Sizes outside the range share the entry at its edge, so 600 uses the one for 512. References
// stay valid as more sizes are added, because std::map does not move its elements.
FontFace::SizeEntry& FontFace::Entry(int pixelSize) {
    pixelSize = ClampPixelSize(pixelSize);
    SizeEntry& entry = sizes_[pixelSize];
    if (!entry.font) {
        entry.font = hb_font_create(hbFace_);
        hb_font_set_scale(entry.font, pixelSize * 64, pixelSize * 64);
        hb_font_set_ppem(entry.font, pixelSize, pixelSize);
    }
    return entry;
}

hb_font_t* FontFace::ShapingFont(int pixelSize) { return Entry(pixelSize).font; }

FontMetrics FontFace::Metrics(int pixelSize) {
    hb_font_extents_t extents{};
    hb_font_get_h_extents(ShapingFont(pixelSize), &extents);
    // HarfBuzz gives a descender below the baseline as negative, hence the sign change. At 16
    // pixels the scale is 1024, so a descender of -250 becomes 3.90625 pixels.
    return {extents.ascender / 64.0f, -extents.descender / 64.0f, std::max(0, extents.line_gap) / 64.0f};
}

// Does not include SyntheticBoldExtra. In a face with 1000 units per em, an advance of 500 units
// at 16 pixels is 512 / 64 = 8 pixels.
float FontFace::GlyphAdvance(uint32_t glyph, int pixelSize) {
    return hb_font_get_glyph_h_advance(ShapingFont(pixelSize), glyph) / 64.0f;
}

// `out` is left empty whenever this returns false.
bool FontFace::Render(uint32_t glyph, int pixelSize, bool syntheticBold, bool syntheticOblique, GlyphBitmap& out) {
    out = {};
    pixelSize = ClampPixelSize(pixelSize);
    SizeEntry& entry = Entry(pixelSize);
    if (!entry.ftSize) {
        if (FT_New_Size(face_, &entry.ftSize) != 0) return false;
        // FT_Set_Pixel_Sizes changes the face's active size, so the new one has to be activated
        // first.
        FT_Activate_Size(entry.ftSize);
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    }
    // All sizes share one face, and the last call may have left another size active.
    FT_Activate_Size(entry.ftSize);
    // Light hinting snaps only vertically, so the bitmaps keep the widths the layout measured.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (syntheticOblique) {
            // Moves each point right by 0x366A / 0x10000, about 0.2126, of its height: a point 100
            // units above the baseline shifts by about 21.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000}; // about 12 degrees, as FreeType's own oblique
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (syntheticBold) {
            // In 1/64 pixel: 24 pixels gives 64, one whole pixel, and 12 pixels gives 32.
            auto strength = static_cast<FT_Pos>(SyntheticBoldExtra(pixelSize) * 64);
            FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // A glyph without ink, such as a space, is a success with no pixels.
    if (out.width == 0 || out.height == 0) {
        out.width = out.height = 0;
        return true;
    }
    out.pixels.resize(size_t(out.width) * out.height);
    // A negative pitch stores the rows bottom first; start from the top row either way.
    const unsigned char* topRow =
        bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer + ptrdiff_t(out.height - 1) * -bitmap.pitch;
    for (int row = 0; row < out.height; ++row) {
        // Rows are copied one at a time because the pitch can be wider than the glyph. With 3 rows
        // and a pitch of -8, they are read from offsets 16, 8 and 0.
        const unsigned char* src = topRow + ptrdiff_t(row) * bitmap.pitch;
        uint8_t* dst = out.pixels.data() + size_t(row) * out.width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, src, size_t(out.width));
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, highest bit first: x = 10 reads byte 1 with mask 0x20.
            for (int x = 0; x < out.width; ++x)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            out = {};
            return false;
        }
    }
    return true;
}

} // namespace narravel::platform
