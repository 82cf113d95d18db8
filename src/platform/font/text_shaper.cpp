#include "platform/font/text_shaper.h"

#include <algorithm>

#include <hb.h>

#include "platform/font/utf16.h"

namespace narravel::platform {
namespace {

// Characters that belong to the grapheme before them.
bool ClingsToPrevious(char32_t cp, hb_unicode_funcs_t* unicode) {
    if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) return true;
    if (cp >= 0x1F3FB && cp <= 0x1F3FF) return true; // skin-tone modifiers
    hb_unicode_general_category_t category = hb_unicode_general_category(unicode, cp);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsCommonScript(char32_t cp, hb_unicode_funcs_t* unicode) {
    hb_script_t script = hb_unicode_script(unicode, cp);
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

void ShapePiece(FontLibrary& library, std::u16string_view text, uint32_t start, uint32_t end, int pixelSize,
                FaceSlot slot, std::vector<ShapedGlyph>& out) {
    hb_buffer_t* buffer = library.ShapingBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), start,
                        static_cast<int>(end - start));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR); // no bidirectional text in this product
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(slot.face->ShapingFont(pixelSize), buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    float boldExtra = slot.syntheticBold ? FontFace::SyntheticBoldExtra(pixelSize) : 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        glyph.slot = slot;
        glyph.glyphId = infos[i].codepoint;
        glyph.cluster = infos[i].cluster;
        glyph.advance = positions[i].x_advance / 64.0f + (positions[i].x_advance > 0 ? boldExtra : 0.0f);
        glyph.offsetX = positions[i].x_offset / 64.0f;
        glyph.offsetY = positions[i].y_offset / 64.0f;
        out.push_back(glyph);
    }
}

} // namespace

void TextShaper::Shape(FontLibrary& library, std::u16string_view text, uint32_t start, uint32_t end, int pixelSize,
                       bool bold, bool italic, std::vector<ShapedGlyph>& out) {
    end = std::min<uint32_t>(end, static_cast<uint32_t>(text.size()));
    if (start >= end) return;
    pixelSize = ClampPixelSize(pixelSize);
    const auto& chain = library.Chain(bold, italic);
    if (chain.empty()) return;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    FaceSlot current{};
    uint32_t pieceStart = start;
    for (uint32_t i = start; i < end;) {
        CodePointAt at = DecodeUtf16(text, i);
        FaceSlot chosen = current;
        bool keep = current.face && (ClingsToPrevious(at.codePoint, unicode) ||
                                     (IsCommonScript(at.codePoint, unicode) && current.face->HasGlyph(at.codePoint)));
        if (!keep) chosen = library.FaceFor(at.codePoint, bold, italic);
        if (current.face && !(chosen == current)) {
            ShapePiece(library, text, pieceStart, i, pixelSize, current, out);
            pieceStart = i;
        }
        current = chosen;
        i += at.units;
    }
    if (current.face) ShapePiece(library, text, pieceStart, end, pixelSize, current, out);
}

} // namespace narravel::platform
