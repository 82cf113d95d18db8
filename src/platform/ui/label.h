#pragma once
// Label: a rich-text UI text drawn with the platform's text renderer (platform/font: fallback chain,
// shaping, wrapping, glyph atlas).
//
// - Text is UTF-16 inside (lengths and indices count UTF-16 code units); `text()` / `SetText` also take
//   UTF-8. With `supportRichText`, <b>, <i>, <size=N>, <color=#RRGGBB> and <color=#RRGGBBAA> style runs;
//   any other tag shows literally. A run coloured fully transparent keeps its place in the layout.
// - The text is laid out in the rectangle (its size is the layout box; `alignment` places the lines),
//   wrapped at the rectangle's width unless `horizontalOverflow` is Overflow; "\n" always breaks and U+00A0
//   never does. Text past the rectangle's bottom is drawn (no vertical truncation).
// - Best fit: with `resizeTextForBestFit`, the drawn size is the largest size in
//   [resizeTextMinSize, resizeTextMaxSize] at which the text fits the rectangle (`cachedBestFitSize`).
// - Shortening: with `shortenToFit`, a text wider or taller than the rectangle at its drawn size is cut
//   after the most characters that fit with "…" after them (the label's text itself stays whole).
// - preferredWidth is the unwrapped width at `fontSize`; preferredHeight the height wrapped at the
//   rectangle's width, at `fontSize`.
// - Units: one font pixel per canvas unit; glyphs are rasterised at the size they have on the target (the
//   canvas's scale factor) so scaled canvases stay crisp. The layout is cached and rebuilt only when its
//   inputs change.
#include <memory>
#include <string>
#include <string_view>

#include "platform/font/font_library.h"
#include "platform/font/glyph_atlas.h"
#include "platform/font/text_geometry.h"
#include "platform/font/text_layout.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace narravel::platform {

enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };

class Label : public Graphic, public ILayoutElement {
public:
    Label() = default;
    Label(const Label& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    std::string text() const;
    const std::u16string& text16() const { return text_; }
    void SetText(std::string_view utf8);
    void SetText(std::u16string_view text);

    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool shortenToFit = false;
    float lineSpacing = 1;
    // The fonts (null: FontLibrary::Default()). Not owned; must outlive the label.
    FontLibrary* font = nullptr;

    FontLibrary& fontLibrary() const { return font ? *font : FontLibrary::Default(); }

    // The size the text is drawn at (after best fit).
    int cachedBestFitSize();
    float preferredWidth() const override;
    float preferredHeight() const override;
    // Advance of one character at a size and style, in canvas units.
    float GetCharacterAdvance(char32_t character, int size, FontStyle style) const;

    // The current layout in the rectangle's local units (pivot at the origin).
    const TextLayout& GetLayout();
    // The text after markup parsing, as laid out.
    const StyledText& GetStyledText();

    std::shared_ptr<Material> DefaultMaterial() const override;
    void Populate(UIMeshBuilder& builder) override;

    // The glyph atlas all labels share.
    static GlyphAtlas& SharedAtlas();

private:
    struct Key {
        std::u16string text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        FontStyle style = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool rich = true, bestFit = false, wrap = true, shorten = false;
        float lineSpacing = 1;
        Vector2 box;
        const FontLibrary* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey() const;
    TextLayoutSettings Settings(int size, Vector2 box, bool wrap) const;
    void Refresh();

    std::u16string text_;
    // Caches (not copied).
    Key key_;
    bool valid_ = false;
    StyledText styled_;
    std::u16string styledFor_;
    bool styledRich_ = true;
    bool styledValid_ = false;
    TextLayout layout_;
    int drawnSize_ = 0;
    TextGeometry geometry_;
    // Preferred sizes for the key they were measured with (layout asks several times per pass).
    mutable Key preferredWidthKey_, preferredHeightKey_;
    mutable float preferredWidth_ = -1, preferredHeight_ = -1;
    Vector2 geometryOffset_;
    float geometryScale_ = 1;
    bool geometryValid_ = false;
};

} // namespace narravel::platform
