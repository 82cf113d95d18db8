#include "platform/font/text_shaper.h"

#include <algorithm>
#include <array>
#include <memory>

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
    const float boldExtra = slot.syntheticBold ? FontFace::SyntheticBoldExtra(pixelSize) : 0.0f;
    constexpr float kUnit = 1.0f / 64; // HarfBuzz positions are 26.6 fixed point (exact as a product)
    const size_t first = out.size();
    out.resize(first + count);
    ShapedGlyph* glyph = out.data() + first;
    for (unsigned i = 0; i < count; ++i, ++glyph) {
        glyph->slot = slot;
        glyph->glyphId = infos[i].codepoint;
        glyph->cluster = infos[i].cluster;
        glyph->advance = float(positions[i].x_advance) * kUnit + (positions[i].x_advance > 0 ? boldExtra : 0.0f);
        glyph->offsetX = float(positions[i].x_offset) * kUnit;
        glyph->offsetY = float(positions[i].y_offset) * kUnit;
    }
}

// What the face choice needs to know of a code point, remembered for the code points of one Shape call
// (a long line repeats few distinct characters; asking HarfBuzz and FreeType for each one is most of the
// cost otherwise).
class CodePointCache {
public:
    struct Entry {
        char32_t codePoint = kEmpty;
        bool clings = false;
        bool common = false;
        FaceSlot face; // the first face of the chain that has it
    };

    CodePointCache(FontLibrary& library, bool bold, bool italic, hb_unicode_funcs_t* unicode)
        : library_(library), bold_(bold), italic_(italic), unicode_(unicode) {}

    const Entry& Get(char32_t cp) {
        Entry& e = entries_[cp % kSize];
        if (e.codePoint != cp) {
            e.codePoint = cp;
            e.clings = ClingsToPrevious(cp, unicode_);
            e.common = IsCommonScript(cp, unicode_);
            e.face = library_.FaceFor(cp, bold_, italic_);
        }
        return e;
    }

private:
    static constexpr char32_t kEmpty = 0xFFFFFFFF;
    static constexpr size_t kSize = 256;
    FontLibrary& library_;
    bool bold_, italic_;
    hb_unicode_funcs_t* unicode_;
    std::array<Entry, kSize> entries_{};
};

} // namespace

void TextShaper::Shape(FontLibrary& library, std::u16string_view text, uint32_t start, uint32_t end, int pixelSize,
                       bool bold, bool italic, std::vector<ShapedGlyph>& out) {
    end = std::min<uint32_t>(end, static_cast<uint32_t>(text.size()));
    if (start >= end) return;
    pixelSize = ClampPixelSize(pixelSize);
    const auto& chain = library.Chain(bold, italic);
    if (chain.empty()) return;
    auto cache = std::make_unique<CodePointCache>(library, bold, italic, hb_unicode_funcs_get_default());
    out.reserve(out.size() + (end - start));
    FaceSlot current{};
    uint32_t pieceStart = start;
    for (uint32_t i = start; i < end;) {
        CodePointAt at = DecodeUtf16(text, i);
        const CodePointCache::Entry& e = cache->Get(at.codePoint);
        FaceSlot chosen = current;
        // A common character stays in the current face when that face has it (always so when it is the
        // character's own first face).
        bool keep =
            current.face && (e.clings || (e.common && (e.face == current || current.face->HasGlyph(at.codePoint))));
        if (!keep) chosen = e.face;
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
