#include "platform/font/text_layout.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/font/line_breaker.h"
#include "platform/font/text_shaper.h"
#include "platform/font/utf16.h"

namespace narravel::platform {
namespace {

constexpr float kFitSlack = 0.001f; // float sums of advances must not refuse a width they exactly fill

struct ResolvedStyle {
    int pixelSize = 16;
    bool bold = false;
    bool italic = false;
    Color color;
};

struct StyleRange {
    uint32_t start = 0;
    uint32_t end = 0;
    ResolvedStyle style;
};

struct Cluster {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    uint32_t range = 0;
    float advance = 0;
    char32_t first = 0;
    char32_t last = 0;
};

ResolvedStyle Resolve(const TextStyle& style, const TextLayoutSettings& settings) {
    return {ClampPixelSize(style.size > 0 ? style.size : settings.fontSize), settings.bold || style.bold,
            settings.italic || style.italic, style.color.value_or(settings.color)};
}

std::vector<StyleRange> StyleRanges(const StyledText& text, const TextLayoutSettings& settings) {
    std::vector<StyleRange> ranges;
    const auto size = static_cast<uint32_t>(text.text.size());
    uint32_t at = 0;
    for (const StyledText::Run& run : text.runs) {
        if (at >= size) break;
        uint32_t end = run.length > size - at ? size : at + run.length;
        if (end > at) ranges.push_back({at, end, Resolve(run.style, settings)});
        at = end;
    }
    if (at < size || ranges.empty()) ranges.push_back({at, size, Resolve({}, settings)});
    return ranges;
}

// The range holding position i (the last one for the end of the text).
uint32_t RangeAt(const std::vector<StyleRange>& ranges, uint32_t i) {
    for (uint32_t r = 0; r < ranges.size(); ++r)
        if (i < ranges[r].end) return r;
    return static_cast<uint32_t>(ranges.size() - 1);
}

char32_t LastCodePoint(std::u16string_view text, uint32_t start, uint32_t end) {
    if (end >= start + 2 && text[end - 1] >= 0xDC00 && text[end - 1] <= 0xDFFF) {
        CodePointAt pair = DecodeUtf16(text, end - 2);
        if (pair.units == 2) return pair.codePoint;
    }
    return DecodeUtf16(text, end - 1).codePoint;
}

// A line's metrics grown to hold a font's too.
void Widen(FontMetrics& line, const FontMetrics& font) {
    line.ascender = std::max(line.ascender, font.ascender);
    line.descender = std::max(line.descender, font.descender);
    line.lineGap = std::max(line.lineGap, font.lineGap);
}

class Builder {
public:
    Builder(FontLibrary& library, const StyledText& text, const TextLayoutSettings& settings)
        : library_(library), text_(text.text), settings_(settings), ranges_(StyleRanges(text, settings)) {}

    TextLayout Run();

private:
    void ShapeParagraph(uint32_t start, uint32_t end);
    void FixSpecialCharacters();
    void BuildClusters(uint32_t paragraphEnd);
    void BreakParagraph(uint32_t start, uint32_t end);
    void AddLine(uint32_t firstCluster, uint32_t endCluster, uint32_t lineStart, uint32_t lineEnd);
    // A line of [start, end) at the pen's height, its glyphs to come after those placed so far.
    LayoutLine OpenLine(uint32_t start, uint32_t end, const FontMetrics& metrics) const;
    // Without wrapping, the paragraph as one line whose glyphs are placed as the shaper hands them over:
    // the cluster work (control characters, the width without trailing spaces) is done on the way, with
    // no copy of the shaped glyphs and no cluster list. False, with nothing done, when a style range has
    // no fonts for its style or none has text (the general path handles those).
    bool LayOutUnwrapped(uint32_t start, uint32_t end);
    struct UnwrappedPen {
        Builder* builder;
        const ResolvedStyle* style;
        float baseline, x, width;
    };
    static void PlacePiece(void* context, const ShapedPiece& piece);
    void Place(TextLayout& layout);
    // Line metrics of a style range's font, asked once per range.
    const FontMetrics& RangeMetrics(uint32_t range);

    FontLibrary& library_;
    std::u16string_view text_;
    const TextLayoutSettings& settings_;
    std::vector<StyleRange> ranges_;
    std::vector<std::optional<FontMetrics>> rangeMetrics_;
    // Work of the current paragraph, kept between layouts (main thread only) so a long text does not
    // allocate and touch fresh memory every time.
    struct Scratch {
        std::vector<ShapedGlyph> shaped;
        std::vector<uint32_t> glyphRange;
        std::vector<Cluster> clusters;
    };
    static Scratch& SharedScratch() {
        thread_local Scratch scratch;
        return scratch;
    }
    Scratch& scratch_ = SharedScratch();
    std::vector<ShapedGlyph>& shaped_ = scratch_.shaped;
    std::vector<uint32_t>& glyphRange_ = scratch_.glyphRange;
    std::vector<Cluster>& clusters_ = scratch_.clusters;
    // Result in a frame whose first line's top is y = 0 and whose lines start at x = 0.
    std::vector<LayoutGlyph> glyphs_;
    std::vector<LayoutLine> lines_;
    float cursorY_ = 0;
};

void Builder::ShapeParagraph(uint32_t start, uint32_t end) {
    shaped_.clear();
    glyphRange_.clear();
    for (uint32_t r = 0; r < ranges_.size(); ++r) {
        uint32_t a = std::max(start, ranges_[r].start), b = std::min(end, ranges_[r].end);
        if (a >= b) continue;
        const ResolvedStyle& s = ranges_[r].style;
        TextShaper::Shape(library_, text_, a, b, s.pixelSize, s.bold, s.italic, shaped_);
        glyphRange_.resize(shaped_.size(), r);
    }
}

void Builder::BuildClusters(uint32_t paragraphEnd) {
    clusters_.clear();
    clusters_.reserve(shaped_.size());
    for (uint32_t g = 0; g < shaped_.size(); ++g) {
        const ShapedGlyph& glyph = shaped_[g];
        if (clusters_.empty() || clusters_.back().start != glyph.cluster || clusters_.back().range != glyphRange_[g]) {
            if (!clusters_.empty()) clusters_.back().end = glyph.cluster;
            clusters_.push_back({glyph.cluster, paragraphEnd, g, 0, glyphRange_[g], 0, 0, 0});
        }
        clusters_.back().glyphCount++;
        clusters_.back().advance += glyph.advance;
    }
    for (Cluster& c : clusters_) {
        c.end = std::max(c.end, c.start + 1);
        c.first = DecodeUtf16(text_, c.start).codePoint;
        c.last = LastCodePoint(text_, c.start, c.end);
    }
}

// Control characters draw nothing; a tab takes the room of four spaces.
void Builder::FixSpecialCharacters() {
    for (Cluster& c : clusters_) {
        bool control = c.first < 0x20 || c.first == 0x7F;
        if (!control) continue;
        float advance = 0;
        if (c.first == U'\t') {
            const ResolvedStyle& s = ranges_[c.range].style;
            advance = 4 * library_.GetAdvance(U' ', s.pixelSize, s.bold, s.italic);
        }
        for (uint32_t g = c.firstGlyph; g < c.firstGlyph + c.glyphCount; ++g) {
            shaped_[g].advance = g == c.firstGlyph ? advance : 0;
            shaped_[g].glyphId = 0;
        }
        c.advance = advance;
    }
}

LayoutLine Builder::OpenLine(uint32_t start, uint32_t end, const FontMetrics& metrics) const {
    LayoutLine line;
    line.start = start;
    line.end = end;
    line.firstGlyph = static_cast<uint32_t>(glyphs_.size());
    line.top = cursorY_;
    line.baseline = cursorY_ - metrics.ascender;
    line.height = metrics.LineHeight() * settings_.lineSpacing;
    return line;
}

void Builder::AddLine(uint32_t firstCluster, uint32_t endCluster, uint32_t lineStart, uint32_t lineEnd) {
    FontMetrics metrics{};
    auto take = [&](uint32_t range) { Widen(metrics, RangeMetrics(range)); };
    if (firstCluster == endCluster) take(RangeAt(ranges_, lineStart));
    for (uint32_t c = firstCluster; c < endCluster; ++c)
        if (c == firstCluster || clusters_[c].range != clusters_[c - 1].range) take(clusters_[c].range);

    LayoutLine line = OpenLine(lineStart, lineEnd, metrics);
    float x = 0, width = 0;
    for (uint32_t c = firstCluster; c < endCluster; ++c) {
        const Cluster& cluster = clusters_[c];
        const ResolvedStyle& s = ranges_[cluster.range].style;
        const bool visible = !(cluster.first < 0x20 || cluster.first == 0x7F);
        for (uint32_t g = cluster.firstGlyph; g < cluster.firstGlyph + cluster.glyphCount; ++g) {
            const ShapedGlyph& sg = shaped_[g];
            // Built in place (the vector is reserved for the paragraph), each field written once.
            glyphs_.push_back(LayoutGlyph{sg.slot,
                                          sg.glyphId,
                                          s.pixelSize,
                                          {x + sg.offsetX, line.baseline + sg.offsetY},
                                          sg.advance,
                                          s.color,
                                          cluster.start,
                                          visible});
            x += sg.advance;
        }
        if (!LineBreaker::IsBreakSpace(cluster.last)) width = x;
    }
    line.width = width;
    line.glyphCount = static_cast<uint32_t>(glyphs_.size()) - line.firstGlyph;
    lines_.push_back(line);
    cursorY_ -= line.height;
}

bool Builder::LayOutUnwrapped(uint32_t start, uint32_t end) {
    // The line's metrics are those of the style ranges that give it glyphs: every range with text, when
    // each has fonts for its style (otherwise the general path sorts out which ranges draw).
    FontMetrics metrics{};
    bool any = false;
    for (uint32_t r = 0; r < ranges_.size(); ++r) {
        const uint32_t a = std::max(start, ranges_[r].start), b = std::min(end, ranges_[r].end);
        if (a >= b) continue;
        const ResolvedStyle& s = ranges_[r].style;
        if (library_.Chain(s.bold, s.italic).empty()) return false;
        Widen(metrics, RangeMetrics(r));
        any = true;
    }
    if (!any) return false;
    LayoutLine line = OpenLine(start, end, metrics);
    glyphs_.reserve(glyphs_.size() + (end - start));
    UnwrappedPen pen{this, nullptr, line.baseline, 0, 0};
    for (uint32_t r = 0; r < ranges_.size(); ++r) {
        const uint32_t a = std::max(start, ranges_[r].start), b = std::min(end, ranges_[r].end);
        if (a >= b) continue;
        const ResolvedStyle& s = ranges_[r].style;
        pen.style = &s;
        TextShaper::ShapePieces(library_, text_, a, b, s.pixelSize, s.bold, s.italic, &Builder::PlacePiece, &pen);
    }
    line.width = pen.width;
    line.glyphCount = static_cast<uint32_t>(glyphs_.size()) - line.firstGlyph;
    lines_.push_back(line);
    cursorY_ -= line.height;
    return true;
}

void Builder::PlacePiece(void* context, const ShapedPiece& piece) {
    auto& pen = *static_cast<UnwrappedPen*>(context);
    Builder& self = *pen.builder;
    const ResolvedStyle& s = *pen.style;
    constexpr float kUnit = 1.0f / 64; // HarfBuzz positions are 26.6 fixed point (exact as a product)
    // Everything the loop reads is held in locals: the glyph stores could otherwise alias it and have it
    // read again for every glyph.
    const std::u16string_view text = self.text_;
    const hb_glyph_info_t* const infos = piece.infos;
    const hb_glyph_position_t* const positions = piece.positions;
    const unsigned count = piece.count;
    const FaceSlot slot = piece.slot;
    const float boldExtra = piece.boldExtra, baseline = pen.baseline;
    const int pixelSize = s.pixelSize;
    const Color color = s.color;
    std::vector<LayoutGlyph>& glyphs = self.glyphs_;
    float x = pen.x, width = pen.width;
    for (unsigned i = 0; i < count;) {
        // A cluster: the glyphs of one text position (a piece is one style range and one face).
        const uint32_t clusterStart = infos[i].cluster;
        const uint32_t following = i + 1 < count ? infos[i + 1].cluster : piece.end;
        unsigned next = i + 1;
        if (following == clusterStart)
            while (next < count && infos[next].cluster == clusterStart)
                ++next;
        const uint32_t clusterEnd = std::max(next == i + 1  ? following
                                             : next < count ? infos[next].cluster
                                                            : piece.end,
                                             clusterStart + 1);
        const char32_t first = DecodeUtf16(text, clusterStart).codePoint;
        // Control characters draw nothing; a tab takes the room of four spaces.
        const bool control = first < 0x20 || first == 0x7F;
        if (!control && next == i + 1) { // one glyph, drawn: most clusters
            const hb_glyph_position_t& p = positions[i];
            const float advance = float(p.x_advance) * kUnit + (p.x_advance > 0 ? boldExtra : 0.0f);
            // Most glyphs sit on the pen: no offsets to turn into pixels.
            const Vector2 at = (p.x_offset | p.y_offset) == 0
                                   ? Vector2{x, baseline}
                                   : Vector2{x + float(p.x_offset) * kUnit, baseline + float(p.y_offset) * kUnit};
            glyphs.emplace_back(slot, infos[i].codepoint, pixelSize, at, advance, color, clusterStart, true);
            x += advance;
            const char32_t last =
                clusterEnd == clusterStart + 1 ? first : LastCodePoint(text, clusterStart, clusterEnd);
            if (!LineBreaker::IsBreakSpace(last)) width = x;
            i = next;
            continue;
        }
        const float controlAdvance =
            control && first == U'\t' ? 4 * self.library_.GetAdvance(U' ', pixelSize, s.bold, s.italic) : 0;
        for (unsigned k = i; k < next; ++k) {
            const hb_glyph_position_t& p = positions[k];
            const float shaped = float(p.x_advance) * kUnit + (p.x_advance > 0 ? boldExtra : 0.0f);
            const float advance = control ? (k == i ? controlAdvance : 0) : shaped;
            // Built in place, each field written once: a whole-glyph temporary copied in costs more.
            glyphs.emplace_back(slot, control ? 0 : infos[k].codepoint, pixelSize,
                                Vector2{x + float(p.x_offset) * kUnit, baseline + float(p.y_offset) * kUnit}, advance,
                                color, clusterStart, !control);
            x += advance;
        }
        // A one-unit cluster ends with the character it starts with.
        const char32_t last = clusterEnd == clusterStart + 1 ? first : LastCodePoint(text, clusterStart, clusterEnd);
        if (!LineBreaker::IsBreakSpace(last)) width = x;
        i = next;
    }
    pen.x = x;
    pen.width = width;
}

const FontMetrics& Builder::RangeMetrics(uint32_t range) {
    if (rangeMetrics_.empty()) rangeMetrics_.resize(ranges_.size());
    std::optional<FontMetrics>& m = rangeMetrics_[range];
    if (!m) {
        const ResolvedStyle& s = ranges_[range].style;
        m = library_.LineMetrics(s.pixelSize, s.bold, s.italic);
    }
    return *m;
}

void Builder::BreakParagraph(uint32_t start, uint32_t end) {
    const bool wrap = settings_.maxWidth > 0;
    if (!wrap && LayOutUnwrapped(start, end)) return; // one line: no break opportunities to look for
    ShapeParagraph(start, end);
    BuildClusters(end);
    FixSpecialCharacters();
    glyphs_.reserve(glyphs_.size() + shaped_.size());
    const auto n = static_cast<uint32_t>(clusters_.size());
    if (n == 0) {
        AddLine(0, 0, start, end);
        return;
    }
    if (!wrap) {
        AddLine(0, n, start, end);
        return;
    }
    uint32_t s = 0;
    while (s < n) {
        float width = 0;
        uint32_t lastBreak = s, k = s, lineEnd = n;
        for (; k < n; ++k) {
            const Cluster& c = clusters_[k];
            if (k > s && LineBreaker::CanBreakBetween(clusters_[k - 1].last, c.first)) lastBreak = k;
            float next = width + c.advance;
            // Trailing spaces may hang past the edge; a line always keeps its first cluster.
            if (wrap && k > s && !LineBreaker::IsBreakSpace(c.first) && next > settings_.maxWidth + kFitSlack) {
                lineEnd = lastBreak > s ? lastBreak : k;
                break;
            }
            width = next;
        }
        uint32_t lineStart = s == 0 ? start : clusters_[s].start;
        uint32_t lineEndIndex = lineEnd == n ? end : clusters_[lineEnd].start;
        AddLine(s, lineEnd, lineStart, lineEndIndex);
        s = lineEnd;
    }
}

void Builder::Place(TextLayout& layout) {
    float textWidth = 0;
    for (const LayoutLine& line : lines_)
        textWidth = std::max(textWidth, line.width);
    float textHeight = -cursorY_;
    layout.size = {textWidth, textHeight};
    float boxWidth = settings_.boxSize.x > 0 ? settings_.boxSize.x : textWidth;
    float boxHeight = settings_.boxSize.y > 0 ? settings_.boxSize.y : textHeight;
    Vector2 topLeft{-settings_.pivot.x * boxWidth, (1 - settings_.pivot.y) * boxHeight};
    layout.box = {topLeft.x, topLeft.y - boxHeight, boxWidth, boxHeight};
    float yOffset = 0;
    if (settings_.vertical == VerticalAlignment::Middle) yOffset = -(boxHeight - textHeight) / 2;
    if (settings_.vertical == VerticalAlignment::Bottom) yOffset = -(boxHeight - textHeight);
    float minX = boxWidth, maxX = 0;
    for (LayoutLine& line : lines_) {
        float free = boxWidth - line.width;
        float x = settings_.horizontal == HorizontalAlignment::Center  ? free / 2
                  : settings_.horizontal == HorizontalAlignment::Right ? free
                                                                       : 0;
        Vector2 shift{topLeft.x + x, topLeft.y + yOffset};
        line.x = shift.x;
        line.top += shift.y;
        line.baseline += shift.y;
        if (shift.x != 0 || shift.y != 0) // a top-left text in an unset box stays where it was laid out
            for (uint32_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
                glyphs_[g].pen = glyphs_[g].pen + shift;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + line.width);
    }
    if (maxX < minX) minX = maxX = 0;
    layout.textRect = {topLeft.x + minX, topLeft.y + yOffset - textHeight, maxX - minX, textHeight};
    layout.glyphs = std::move(glyphs_);
    layout.lines = std::move(lines_);
}

// The index of the first "\n" at or after i, or the size: four code units at a time (a long line has none).
uint32_t NextNewline(std::u16string_view text, uint32_t i) {
    const auto size = static_cast<uint32_t>(text.size());
    constexpr uint64_t kOnes = 0x0001000100010001ull, kHigh = 0x8000800080008000ull, kNewlines = 0x000A000A000A000Aull;
    for (; i + 4 <= size; i += 4) {
        uint64_t units;
        std::memcpy(&units, text.data() + i, sizeof units);
        const uint64_t x = units ^ kNewlines; // a unit that is "\n" becomes 0
        if (((x - kOnes) & ~x & kHigh) != 0) break;
    }
    while (i < size && text[i] != u'\n')
        ++i;
    return i;
}

TextLayout Builder::Run() {
    const auto size = static_cast<uint32_t>(text_.size());
    uint32_t start = 0;
    for (;;) {
        const uint32_t i = NextNewline(text_, start);
        // "\r\n" ends a line as "\n" does; the "\r" draws nothing.
        BreakParagraph(start, i > start && text_[i - 1] == u'\r' ? i - 1 : i);
        if (i >= size) break;
        start = i + 1;
    }
    TextLayout layout;
    Place(layout);
    return layout;
}

} // namespace

Vector2 AnchorPivot(TextAnchor anchor) {
    auto i = static_cast<int>(anchor);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

HorizontalAlignment AnchorHorizontal(TextAnchor anchor) {
    return static_cast<HorizontalAlignment>(static_cast<int>(anchor) % 3);
}

VerticalAlignment AnchorVertical(TextAnchor anchor) {
    return static_cast<VerticalAlignment>(static_cast<int>(anchor) / 3);
}

StyledText StyledText::Plain(std::u16string text) {
    StyledText result;
    result.runs.push_back({static_cast<uint32_t>(text.size()), {}});
    result.text = std::move(text);
    return result;
}

StyledText StyledText::FromUtf8(std::string_view text) { return Plain(Utf8ToUtf16(text)); }

void StyledText::Append(std::u16string_view part, const TextStyle& style) {
    if (part.empty()) return;
    // Text past the last run has the default style; give it a run so the new one starts where it should.
    uint32_t covered = 0;
    for (const Run& run : runs)
        covered += run.length;
    if (covered < text.size()) runs.push_back({static_cast<uint32_t>(text.size() - covered), {}});
    AppendCovered(part, style);
}

void StyledText::AppendCovered(std::u16string_view part, const TextStyle& style) {
    if (part.empty()) return;
    text.append(part);
    if (!runs.empty() && runs.back().style == style)
        runs.back().length += static_cast<uint32_t>(part.size());
    else
        runs.push_back({static_cast<uint32_t>(part.size()), style});
}

TextLayout TextLayout::Build(FontLibrary& library, const StyledText& text, const TextLayoutSettings& settings) {
    return Builder(library, text, settings).Run();
}

float TextLayout::PreferredWidth(FontLibrary& library, const StyledText& text, TextLayoutSettings settings) {
    settings.maxWidth = 0;
    return Build(library, text, settings).size.x;
}

float TextLayout::PreferredHeight(FontLibrary& library, const StyledText& text, const TextLayoutSettings& settings) {
    return Build(library, text, settings).size.y;
}

int TextLayout::BestFitSize(FontLibrary& library, const StyledText& text, TextLayoutSettings settings, int minSize,
                            int maxSize) {
    minSize = ClampPixelSize(minSize);
    maxSize = std::max(minSize, ClampPixelSize(maxSize));
    auto fits = [&](int size) {
        settings.fontSize = size;
        Vector2 measured = Build(library, text, settings).size;
        return measured.x <= settings.boxSize.x + kFitSlack && measured.y <= settings.boxSize.y + kFitSlack;
    };
    if (!fits(minSize)) return minSize;
    int lo = minSize, hi = maxSize; // lo always fits
    while (lo < hi) {
        int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace narravel::platform
