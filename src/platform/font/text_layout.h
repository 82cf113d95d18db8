#pragma once
// TextLayout: styled text laid out into lines of positioned glyphs (see font_library.h for the whole
// service). Coordinates are pixels with y up. The layout box is boxSize where a component is above 0,
// otherwise the text's own measured size; lines are aligned inside the box, and the box is placed so that
// its point `pivot` ((0, 0) bottom-left .. (1, 1) top-right) sits at the origin. A world-space text
// anchored at its middle-left is pivot (0, 0.5) with an unset box; a UI label is its rectangle's size with
// the rectangle's alignment and pivot (0, 1) (origin at the rectangle's top-left).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/font/font_library.h"

namespace narravel::platform {

enum class HorizontalAlignment : uint8_t { Left, Center, Right };
enum class VerticalAlignment : uint8_t { Top, Middle, Bottom };

// The nine anchor points of a text block.
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
Vector2 AnchorPivot(TextAnchor anchor);
HorizontalAlignment AnchorHorizontal(TextAnchor anchor);
VerticalAlignment AnchorVertical(TextAnchor anchor);

// Style of a run; unset parts come from the layout settings. Bold and italic add to the settings' own.
struct TextStyle {
    int size = 0; // pixels; 0 takes the settings' fontSize
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    bool operator==(const TextStyle&) const = default;
};

// UTF-16 text and the styles of consecutive runs of it (text past the last run has the default style).
struct StyledText {
    struct Run {
        uint32_t length = 0;
        TextStyle style;
    };
    std::u16string text;
    std::vector<Run> runs;

    static StyledText Plain(std::u16string text);
    static StyledText FromUtf8(std::string_view text);
    void Append(std::u16string_view part, const TextStyle& style = {});
    // As Append when the runs already cover all the text (as they do for text built only by appending):
    // constant time, for builders that append many parts.
    void AppendCovered(std::u16string_view part, const TextStyle& style = {});
};

struct TextLayoutSettings {
    int fontSize = 16;
    bool bold = false;
    bool italic = false;
    Color color = Color::White();
    float maxWidth = 0;    // wrap width; 0 or less: lines break only at "\n"
    float lineSpacing = 1; // multiple of the line height
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    Vector2 boxSize{0, 0};
    Vector2 pivot{0, 1};
};

struct LayoutGlyph {
    LayoutGlyph() = default;
    // Every field given (built in place by the layout, with no default values written first).
    LayoutGlyph(FaceSlot slot_, uint32_t glyphId_, int pixelSize_, Vector2 pen_, float advance_, Color color_,
                uint32_t cluster_, bool visible_)
        : slot(slot_), glyphId(glyphId_), pixelSize(pixelSize_), pen(pen_), advance(advance_), color(color_),
          cluster(cluster_), visible(visible_) {}

    FaceSlot slot;
    uint32_t glyphId = 0;
    int pixelSize = 16;
    Vector2 pen; // pen position on the baseline, shaping offsets included
    float advance = 0;
    Color color;
    uint32_t cluster = 0; // UTF-16 index of the cluster in the text
    bool visible = true;  // false for control characters and tabs
};

struct LayoutLine {
    uint32_t start = 0; // UTF-16 range of the line, its break spaces included, "\n" excluded
    uint32_t end = 0;
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    float x = 0;     // left end of the line's text after alignment
    float width = 0; // without trailing spaces
    float baseline = 0;
    float top = 0;
    float height = 0;
};

struct TextLayout {
    std::vector<LayoutGlyph> glyphs;
    std::vector<LayoutLine> lines;
    Vector2 size;  // measured size of the text: widest line, sum of line heights
    Rect box;      // the layout box as placed by the pivot
    Rect textRect; // the measured text as placed inside the box

    static TextLayout Build(FontLibrary& library, const StyledText& text, const TextLayoutSettings& settings);
    // Width the text takes without wrapping.
    static float PreferredWidth(FontLibrary& library, const StyledText& text, TextLayoutSettings settings);
    // Height the text takes wrapped at settings.maxWidth.
    static float PreferredHeight(FontLibrary& library, const StyledText& text, const TextLayoutSettings& settings);
    // Largest font size in [minSize, maxSize] at which the text (wrapped at settings.maxWidth when above 0)
    // fits settings.boxSize; minSize when none fits.
    static int BestFitSize(FontLibrary& library, const StyledText& text, TextLayoutSettings settings, int minSize,
                           int maxSize);
};

} // namespace narravel::platform
