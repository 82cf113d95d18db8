/*
 * Lays out text and turns it into glyph quads, with a cache at each stage. The source text is
 * parsed into styled runs, Refresh builds a layout from them whenever the current key differs from
 * the stored one, and Populate turns that layout into atlas geometry. Fields can be changed
 * directly without telling the label, so staleness is found by comparison rather than by setters.
 * Preferred sizes have their own keys and do not disturb the drawn layout. Colour is applied when
 * quads are emitted, so changing it costs no new layout.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/font/glyph_atlas_texture.h"
#include "platform/font/rich_text_markup.h"
#include "platform/gfx/render_device.h"
#include "platform/text/text_encoding.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {
namespace {

// Marks glyphs without a colour of their own; they take the label's colour when drawn.
constexpr Color kLabelColor{-1, -1, -1, -1};

bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }
bool IsItalic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldAndItalic; }

// The GPU copy of the shared atlas (it uploads again for each new render device).
GlyphAtlasTexture& SharedAtlasTexture() {
    static GlyphAtlasTexture* texture = new GlyphAtlasTexture(Label::SharedAtlas());
    return *texture;
}

// The first `units` code units of text (a whole number of characters) followed by an ellipsis in the style
// of the last character kept; no-break and plain spaces before the ellipsis go.
StyledText CutWithEllipsis(const StyledText& text, size_t units) {
    while (units > 0 && (text.text[units - 1] == u' ' || text.text[units - 1] == u'\u00A0'))
        --units;
    StyledText cut;
    // Starting from the first run's style gives the ellipsis a style even when no character is
    // kept.
    TextStyle last = text.runs.empty() ? TextStyle{} : text.runs.front().style;
    size_t at = 0;
    for (const StyledText::Run& run : text.runs) {
        if (at >= units) break;
        const size_t take = std::min<size_t>(run.length, units - at);
        cut.AppendCovered(std::u16string_view(text.text).substr(at, take), run.style);
        last = run.style;
        // Adds the whole run length, not the part taken. With runs of 4 and 6 and 5 units wanted,
        // the loop takes 4 then 1 and ends at 10, so the tail step below is skipped.
        at += run.length;
    }
    if (at < units) { // past the last run: the default style
        cut.AppendCovered(std::u16string_view(text.text).substr(at, units - at), TextStyle{});
        last = TextStyle{};
    }
    cut.AppendCovered(u"\u2026", last);
    return cut;
}

} // namespace

GlyphAtlas& Label::SharedAtlas() {
    static GlyphAtlas* atlas = new GlyphAtlas(); // lives as long as the process, like the font library
    return *atlas;
}

Label::Label(const Label& o)
    : Graphic(o), ILayoutElement(o), fontSize(o.fontSize), fontStyle(o.fontStyle), alignment(o.alignment),
      supportRichText(o.supportRichText), resizeTextForBestFit(o.resizeTextForBestFit),
      resizeTextMinSize(o.resizeTextMinSize), resizeTextMaxSize(o.resizeTextMaxSize),
      horizontalOverflow(o.horizontalOverflow), shortenToFit(o.shortenToFit), lineSpacing(o.lineSpacing), font(o.font),
      text_(o.text_) {}

std::string Label::text() const { return Utf16ToUtf8(text_); }
void Label::SetText(std::string_view utf8) { text_ = Utf8ToUtf16(utf8); }
void Label::SetText(std::u16string_view text) { text_.assign(text); }

const StyledText& Label::GetStyledText() {
    // Also reparses when rich text is switched, since the same string then yields different runs.
    if (!styledValid_ || styledRich_ != supportRichText || styledFor_ != text_) {
        styled_ = supportRichText ? RichTextMarkup::Parse(text_) : StyledText::Plain(text_);
        styledFor_ = text_;
        styledRich_ = supportRichText;
        styledValid_ = true;
    }
    return styled_;
}

TextLayoutSettings Label::Settings(int size, Vector2 box, bool wrap) const {
    TextLayoutSettings s;
    s.fontSize = ClampPixelSize(size);
    s.bold = IsBold(fontStyle);
    s.italic = IsItalic(fontStyle);
    s.color = kLabelColor;
    // A width of 0 turns wrapping off.
    s.maxWidth = wrap ? box.x : 0;
    s.lineSpacing = lineSpacing;
    s.horizontal = AnchorHorizontal(alignment);
    s.vertical = AnchorVertical(alignment);
    s.boxSize = box;
    s.pivot = {0, 1};
    return s;
}

// Snapshot of the inputs the layout depends on. A new field that affects layout must be added
// here, or Refresh will keep showing the old result. The text colour is absent because Populate
// applies it.
Label::Key Label::CurrentKey() const {
    Key k;
    k.text = text_;
    k.fontSize = fontSize;
    k.minSize = resizeTextMinSize;
    k.maxSize = resizeTextMaxSize;
    k.style = fontStyle;
    k.alignment = alignment;
    k.rich = supportRichText;
    k.bestFit = resizeTextForBestFit;
    k.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    k.shorten = shortenToFit;
    k.lineSpacing = lineSpacing;
    k.box = rectTransform().size();
    k.font = &fontLibrary();
    return k;
}

void Label::Refresh() {
    Key key = CurrentKey();
    if (valid_ && key == key_) return;
    key_ = key;
    valid_ = true;
    // The glyph quads come from the old layout, so they must be rebuilt even if the atlas and
    // position are unchanged.
    geometryValid_ = false;
    const StyledText& styled = GetStyledText();
    FontLibrary& lib = fontLibrary();
    int size = fontSize;
    if (resizeTextForBestFit)
        size = TextLayout::BestFitSize(lib, styled, Settings(fontSize, key.box, key.wrap), resizeTextMinSize,
                                       resizeTextMaxSize);
    // Best fit replaces the font size here, and the final layout, the ellipsis search and
    // cachedBestFitSize then share this one size.
    drawnSize_ = ClampPixelSize(size);
    const TextLayoutSettings settings = Settings(drawnSize_, key.box, key.wrap);
    layout_ = TextLayout::Build(lib, styled, settings);
    // Tolerates rounding, so text that exactly fills its box is not shortened.
    constexpr float kSlack = 0.01f;
    auto fits = [&](const TextLayout& l) { return l.size.x <= key.box.x + kSlack && l.size.y <= key.box.y + kSlack; };
    // A box with no area, as before the parent has been laid out, keeps the full text.
    if (!shortenToFit || key.box.x <= 0 || key.box.y <= 0 || fits(layout_)) return;
    // The most whole characters that fit with the ellipsis, found by halving (code-point boundaries only).
    std::vector<size_t> ends;
    for (size_t i = 0; i < styled.text.size();) {
        const bool pair = i + 1 < styled.text.size() && styled.text[i] >= 0xD800 && styled.text[i] < 0xDC00 &&
                          styled.text[i + 1] >= 0xDC00 && styled.text[i + 1] < 0xE000;
        // Records where each character ends in code units: a letter followed by a pair gives 1 and
        // 3.
        i += pair ? 2 : 1;
        ends.push_back(i);
    }
    // The full text is already known not to fit, so hi starts as a failing count, and lo is the
    // best count so far. With 5 characters of which 3 fit, mid goes 2, 3, 4 and the loop stops at
    // lo = 3, hi = 4. Each probe is a full layout, hence the halving.
    size_t lo = 0, hi = ends.size(); // characters kept; lo is the ellipsis alone
    while (lo + 1 < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (fits(TextLayout::Build(lib, CutWithEllipsis(styled, ends[mid - 1]), settings)))
            lo = mid;
        else
            hi = mid;
    }
    // Built again because the last probe may have been one that failed. lo = 0 shows the ellipsis
    // even if it does not fit.
    layout_ = TextLayout::Build(lib, CutWithEllipsis(styled, lo == 0 ? 0 : ends[lo - 1]), settings);
}

int Label::cachedBestFitSize() {
    Refresh();
    return drawnSize_;
}

const TextLayout& Label::GetLayout() {
    Refresh();
    return layout_;
}

float Label::preferredWidth() const {
    Key key = CurrentKey();
    // The unwrapped width does not depend on box, best fit or alignment. Resetting them keeps the
    // cached value through a resize, which matters because layout groups ask often.
    key.box = {};
    key.bestFit = false;
    key.alignment = TextAnchor::UpperLeft;
    // A negative cached value means nothing has been measured yet.
    if (preferredWidth_ >= 0 && key == preferredWidthKey_) return preferredWidth_;
    // Measuring is const for callers, but it may fill the parse cache.
    auto& self = const_cast<Label&>(*this);
    preferredWidth_ = TextLayout::PreferredWidth(fontLibrary(), self.GetStyledText(), Settings(fontSize, {}, false));
    preferredWidthKey_ = std::move(key);
    return preferredWidth_;
}

float Label::preferredHeight() const {
    Key key = CurrentKey();
    // The box width stays in the key because it decides where lines wrap; the height has no
    // influence.
    key.box.y = 0;
    key.bestFit = false;
    key.alignment = TextAnchor::UpperLeft;
    if (preferredHeight_ >= 0 && key == preferredHeightKey_) return preferredHeight_;
    auto& self = const_cast<Label&>(*this);
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    preferredHeight_ =
        TextLayout::PreferredHeight(fontLibrary(), self.GetStyledText(), Settings(fontSize, {key.box.x, 0}, wrap));
    preferredHeightKey_ = std::move(key);
    return preferredHeight_;
}

float Label::GetCharacterAdvance(char32_t character, int size, FontStyle style) const {
    return fontLibrary().GetAdvance(character, ClampPixelSize(size), IsBold(style), IsItalic(style));
}

std::shared_ptr<Material> Label::DefaultMaterial() const {
    static std::shared_ptr<Material> material;
    // Tries again on a later call if the material came without a shader.
    if (!material || !material->shader()) material = CreateTextMaterial();
    return material;
}

void Label::Populate(UIMeshBuilder& b) {
    Refresh();
    GlyphAtlas& atlas = SharedAtlas();
    Rect r = rectTransform().rect();
    // The layout is built with pivot (0, 1), so its origin belongs at the rectangle's top-left
    // corner.
    Vector2 offset{r.x, r.yMax()};
    // Glyphs are rasterised at the size they take on the target (font size x the canvas's scale factor) and
    // drawn scaled back, so text stays crisp on scaled canvases; the layout itself stays in canvas units.
    Canvas* owner = canvas();
    float k = owner ? std::clamp(owner->scaleFactor(), 0.25f, 4.0f) : 1.0f;
    // Snapping near-1 scales to exactly 1 avoids rasterising a second set of almost identical
    // glyphs.
    if (std::abs(k - 1) < 0.01f) k = 1;
    // Four things make the quads stale: a new layout, an atlas whose generation moved on and so
    // may have other uvs, a shifted corner, and a new scale.
    if (!geometryValid_ || geometry_.atlasGeneration != atlas.Generation() || !(offset == geometryOffset_) ||
        k != geometryScale_) {
        if (k == 1) {
            geometry_ = BuildTextGeometry(layout_, atlas, 1, offset);
        } else {
            // Works on a copy so that layout_ keeps canvas units for GetLayout and for the next
            // scale.
            TextLayout scaled;
            scaled.glyphs = layout_.glyphs;
            for (LayoutGlyph& g : scaled.glyphs) {
                // At k = 1.5 a size 20 glyph is rasterised at 30 and its pen moves out by 1.5;
                // drawing at 1 / k brings both back. Sizes are rounded to whole pixels, so 15
                // becomes 23.
                g.pixelSize = ClampPixelSize(int(std::lround(float(g.pixelSize) * k)));
                g.pen = g.pen * k;
            }
            geometry_ = BuildTextGeometry(scaled, atlas, 1 / k, offset);
        }
        geometryOffset_ = offset;
        geometryScale_ = k;
        geometryValid_ = true;
    }
    // No page has this number, so the first quad always sets a texture; later ones do so when the
    // page changes.
    int page = -1;
    for (const TextQuad& q : geometry_.quads) {
        if (int(q.page) != page) {
            page = q.page;
            b.SetTexture(SharedAtlasTexture().PageTexture(q.page));
        }
        // A negative red marks a glyph without its own colour. Markup colours keep their rgb but
        // fade with the label: alpha 0.5 under a label alpha of 0.5 draws at 0.25.
        Color c = q.color.r < 0 ? color_ : Color{q.color.r, q.color.g, q.color.b, q.color.a * color_.a};
        b.AddQuad({q.min, q.max, q.uvMin, q.uvMax, c});
    }
}

} // namespace narravel::platform
