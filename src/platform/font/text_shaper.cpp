#include "platform/font/text_shaper.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <new>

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
                FaceSlot slot, hb_font_t* font, TextShaper::PieceSink sink, void* context) {
    hb_buffer_t* buffer = library.ShapingBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), start,
                        static_cast<int>(end - start));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR); // no bidirectional text in this product
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    ShapedPiece piece;
    piece.slot = slot;
    piece.start = start;
    piece.end = end;
    piece.infos = hb_buffer_get_glyph_infos(buffer, &piece.count);
    piece.positions = hb_buffer_get_glyph_positions(buffer, &piece.count);
    piece.boldExtra = slot.syntheticBold ? FontFace::SyntheticBoldExtra(pixelSize) : 0.0f;
    sink(context, piece);
}

void AppendGlyphs(void* context, const ShapedPiece& piece) {
    auto& out = *static_cast<std::vector<ShapedGlyph>*>(context);
    constexpr float kUnit = 1.0f / 64; // HarfBuzz positions are 26.6 fixed point (exact as a product)
    out.reserve(out.size() + piece.count);
    for (unsigned i = 0; i < piece.count; ++i) { // each glyph written once (no zeroing first)
        const hb_glyph_position_t& p = piece.positions[i];
        out.push_back({piece.slot, piece.infos[i].codepoint, piece.infos[i].cluster,
                       float(p.x_advance) * kUnit + (p.x_advance > 0 ? piece.boldExtra : 0.0f),
                       float(p.x_offset) * kUnit, float(p.y_offset) * kUnit});
    }
}

// What the face choice needs to know of a code point, remembered for the code points of one Shape call
// (a long line repeats few distinct characters; asking HarfBuzz and FreeType for each one is most of the
// cost otherwise).
class CodePointCache {
public:
    struct Entry {
        char32_t codePoint;
        bool clings;
        bool common;
        FaceSlot face; // the first face of the chain that has it
        // The last other face asked whether it has the code point, and its answer.
        const FontFace* asked;
        bool askedHas;
    };

    CodePointCache(FontLibrary& library, bool bold, bool italic, hb_unicode_funcs_t* unicode)
        : library_(library), bold_(bold), italic_(italic), unicode_(unicode) {}

    Entry& Get(char32_t cp) {
        // Placed by a multiplicative hash: kana and kanji would share places with Latin letters by their
        // low bits, and a line mixing them would then ask again for most of its characters.
        const size_t i = (static_cast<uint32_t>(cp) * 0x9E3779B1u) >> (32 - kBits);
        Entry* e = reinterpret_cast<Entry*>(storage_) + i;
        if (!filled_[i] || e->codePoint != cp) {
            filled_[i] = true;
            e = new (e) Entry{cp,
                              ClingsToPrevious(cp, unicode_),
                              IsCommonScript(cp, unicode_),
                              library_.FaceFor(cp, bold_, italic_),
                              nullptr,
                              false};
            if (cp < 0x80) ascii_[cp] = e->face.face;
        }
        return *e;
    }

    // The first face of an ASCII character, none until it has been looked up: a character in the current
    // face's run whose own first face is that face never splits the run.
    const FontFace* AsciiFace(char16_t unit) const { return ascii_[unit]; }

    // Whether face has the code point of e (a common character inside a run of another face: asking the
    // face's character map every time costs more than shaping it).
    static bool Has(Entry& e, FontFace& face) {
        if (e.asked != &face) {
            e.asked = &face;
            e.askedHas = face.HasGlyph(e.codePoint);
        }
        return e.askedHas;
    }

private:
    static constexpr int kBits = 10;
    static constexpr size_t kSize = size_t{1} << kBits;
    FontLibrary& library_;
    bool bold_, italic_;
    hb_unicode_funcs_t* unicode_;
    // Only the places filled this call count (a fresh cache costs no clearing of the whole table); the
    // table's memory is the thread's, kept between calls, so no call allocates and first touches it.
    std::bitset<kSize> filled_;
    std::array<const FontFace*, 0x80> ascii_{};
    static std::byte* Storage() {
        thread_local std::unique_ptr<std::byte[]> storage =
            std::make_unique_for_overwrite<std::byte[]>(kSize * sizeof(Entry));
        return storage.get();
    }
    std::byte* storage_ = Storage();
};

} // namespace

void TextShaper::Shape(FontLibrary& library, std::u16string_view text, uint32_t start, uint32_t end, int pixelSize,
                       bool bold, bool italic, std::vector<ShapedGlyph>& out) {
    if (start < end) out.reserve(out.size() + (std::min<uint32_t>(end, static_cast<uint32_t>(text.size())) - start));
    ShapePieces(library, text, start, end, pixelSize, bold, italic, AppendGlyphs, &out);
}

void TextShaper::ShapePieces(FontLibrary& library, std::u16string_view text, uint32_t start, uint32_t end,
                             int pixelSize, bool bold, bool italic, PieceSink sink, void* context) {
    end = std::min<uint32_t>(end, static_cast<uint32_t>(text.size()));
    if (start >= end) return;
    pixelSize = ClampPixelSize(pixelSize);
    const auto& chain = library.Chain(bold, italic);
    if (chain.empty()) return;
    CodePointCache cache(library, bold, italic, hb_unicode_funcs_get_default());
    // A line alternating two faces (Latin and Japanese) asks for their fonts at this size once each.
    FontFace* fontFaces[2] = {nullptr, nullptr};
    hb_font_t* fonts[2] = {nullptr, nullptr};
    auto fontOf = [&](FontFace* face) {
        if (face == fontFaces[0]) return fonts[0];
        if (face != fontFaces[1]) {
            fontFaces[0] = fontFaces[1], fonts[0] = fonts[1];
            fontFaces[1] = face, fonts[1] = face->ShapingFont(pixelSize);
        }
        return fonts[1];
    };
    // Faces are told apart by their pointers alone: every slot here comes from FaceFor, which gives a face
    // always in the same slot of the chain (its first).
    FaceSlot current{};
    uint32_t pieceStart = start;
    for (uint32_t i = start; i < end;) {
        // Latin text: a run of ASCII characters whose own first face is the current one goes on at once.
        if (current.face)
            while (i < end && text[i] < 0x80 && cache.AsciiFace(text[i]) == current.face)
                ++i;
        if (i >= end) break;
        CodePointAt at = DecodeUtf16(text, i);
        CodePointCache::Entry& e = cache.Get(at.codePoint);
        if (e.face.face == current.face) { // its own first face is the current one: the piece goes on either way
            i += at.units;
            continue;
        }
        FaceSlot chosen = current;
        // A common character stays in the current face when that face has it.
        bool keep = current.face && (e.clings || (e.common && CodePointCache::Has(e, *current.face)));
        if (!keep) chosen = e.face;
        if (current.face && chosen.face != current.face) {
            ShapePiece(library, text, pieceStart, i, pixelSize, current, fontOf(current.face), sink, context);
            pieceStart = i;
        }
        current = chosen;
        i += at.units;
    }
    if (current.face)
        ShapePiece(library, text, pieceStart, end, pixelSize, current, fontOf(current.face), sink, context);
}

} // namespace narravel::platform
