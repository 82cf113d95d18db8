#pragma once
// The platform's text renderer (src/platform/font). One shared service for world-space text and UI labels.
//
//   FontLibrary     finds the faces of a fallback chain with fontconfig (by default DejaVu Sans, then
//                   Noto Sans CJK JP; bold and italic variants where installed, synthetic bold / oblique
//                   otherwise), loads them with FreeType and caches them per face and pixel size.
//   TextShaper      shapes UTF-16 text with HarfBuzz; each code point the primary face lacks (kana, kanji)
//                   goes to the first face of the chain that has it.
//   TextLayout      styled runs -> lines (wrapping at a width; never at U+00A0; "\n" forced; CJK breaks
//                   between characters), alignment, pivot, measured size, preferred width, best fit.
//   GlyphAtlas      rasterises glyphs into 8-bit atlas pages (CPU side; a new page when one is full).
//   TextGeometry    quads (positions, uvs, colours, page) for a mesh or UI renderer.
//   TextRasterizer  composites a laid-out text into an RGBA buffer on the CPU (tests, captures).
//   RichTextMarkup  <b>, <i>, <size=N>, <color=...> markup -> styled runs.
//
// Call order: FontLibrary::Default() (or an own library) -> TextLayout::Build -> BuildTextGeometry with a
// GlyphAtlas -> draw the quads with the atlas pages (or CompositeText). Units are pixels of the font size;
// y points up; positions and lengths in text count UTF-16 code units.
// Limits: left-to-right text only (no bidirectional reordering); pixel sizes are clamped to 1..512; main
// thread only. A font that cannot be found is logged once and skipped; with no font at all, text lays out
// as empty lines and draws nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/font/font_face.h"

struct hb_buffer_t;

namespace narravel::platform {

// One entry of the fallback chain: a family looked up with fontconfig, or a file (with a face index for a
// collection) used as it is.
struct FontSource {
    std::string family;
    std::string file;
    int faceIndex = 0;

    static FontSource Family(std::string name) { return {std::move(name), "", 0}; }
    static FontSource File(std::string path, int index = 0) { return {"", std::move(path), index}; }
};

// A face chosen for a style, and what must be synthesised because the face lacks it.
struct FaceSlot {
    FontFace* face = nullptr;
    bool syntheticBold = false;
    bool syntheticOblique = false;
    bool operator==(const FaceSlot&) const = default;
};

class FontLibrary {
public:
    static std::vector<FontSource> DefaultChain();

    explicit FontLibrary(std::vector<FontSource> chain = DefaultChain());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide library with the default chain; ResetDefault drops it (tests).
    static FontLibrary& Default();
    static void ResetDefault();

    // The resolved chain for a style, primary face first; empty when no font could be loaded.
    const std::vector<FaceSlot>& Chain(bool bold, bool italic);
    // The first face of the chain that has the code point, or the primary face when none has it.
    FaceSlot FaceFor(char32_t codePoint, bool bold, bool italic);
    // Line metrics of the primary face (all lines of a size are equally high whatever faces they use).
    FontMetrics LineMetrics(int pixelSize, bool bold, bool italic);
    // Advance of one character as laid out alone, in pixels (0 when no face is available).
    float GetAdvance(char32_t codePoint, int pixelSize, bool bold = false, bool italic = false);

    hb_buffer_t* ShapingBuffer() { return buffer_; }

private:
    struct Located {
        std::string path;
        int index = 0;
    };
    bool Locate(const FontSource& source, bool bold, bool italic, Located& out);
    FontFace* FaceAt(const std::string& path, int index);
    void Resolve(int style);

    FT_Library ft_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    std::vector<FontSource> sources_;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::vector<FaceSlot> chains_[4];
    bool resolved_[4] = {false, false, false, false};
    std::vector<bool> reported_; // per source: its absence was logged already
};

} // namespace narravel::platform
