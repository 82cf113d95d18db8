#pragma once
// TextShaper: HarfBuzz shaping of a range of UTF-16 text in one style, with per-character font fallback.
// The range is split into pieces by face: a code point goes to the first face of the chain that has it;
// marks, joiners and variation selectors stay with the character before them, and common characters
// (spaces, punctuation, digits) stay in the current face while it has them, so a space between two kana
// does not split the Japanese run. Output is in logical order (left to right).
#include <cstdint>
#include <string_view>
#include <vector>

#include <hb.h>

#include "platform/font/font_library.h"

namespace narravel::platform {

struct ShapedGlyph {
    FaceSlot slot;
    uint32_t glyphId = 0; // 0 is the face's .notdef
    uint32_t cluster = 0; // UTF-16 index into the whole text of the cluster's first code unit
    float advance = 0;    // pixels, synthetic bold widening included
    float offsetX = 0;
    float offsetY = 0;
};

// One piece of shaped text: text[start, end) in one face, as HarfBuzz returned it (positions in 26.6 fixed
// point), valid only while the sink that receives it runs.
struct ShapedPiece {
    FaceSlot slot;
    uint32_t start = 0, end = 0;
    const hb_glyph_info_t* infos = nullptr;
    const hb_glyph_position_t* positions = nullptr;
    unsigned count = 0;
    float boldExtra = 0; // added to every positive advance (synthetic bold)
};

class TextShaper {
public:
    // Shapes text[start, end) at a pixel size and style and appends the glyphs to out. The whole text is
    // given so that shaping sees the characters around the range.
    static void Shape(FontLibrary& library, std::u16string_view text, uint32_t start, uint32_t end, int pixelSize,
                      bool bold, bool italic, std::vector<ShapedGlyph>& out);
    // The same pieces handed to sink in order, uncopied, for callers that place glyphs as they come.
    using PieceSink = void (*)(void* context, const ShapedPiece& piece);
    static void ShapePieces(FontLibrary& library, std::u16string_view text, uint32_t start, uint32_t end, int pixelSize,
                            bool bold, bool italic, PieceSink sink, void* context);
};

} // namespace narravel::platform
