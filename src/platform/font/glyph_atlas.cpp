/*
 * Packs glyph bitmaps into page buffers and remembers where each one went. Get looks up a key made
 * from face, size, synthetic style and glyph id; on a miss it renders into scratch_, has Place
 * find a cell, and copies the pixels in. Place tries the existing pages in order before opening
 * another. pages_ and shelves_ run in parallel, so entries must be added and cleared together.
 */
#include "platform/font/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

namespace narravel::platform {
namespace {

// Fields do not overlap: glyph id in bits 0-31, synthetic flags in 36-37, pixel size in 38-47,
// face id from 48. Ten bits hold the size because Get clamps it first.
uint64_t GlyphKey(const FaceSlot& slot, uint32_t glyphId, int pixelSize) {
    uint64_t face = slot.face ? slot.face->Id() : 0xFFFF;
    uint64_t flags = (slot.syntheticBold ? 1u : 0u) | (slot.syntheticOblique ? 2u : 0u);
    return (face << 48) | (uint64_t(pixelSize & 0x3FF) << 38) | (flags << 36) | (glyphId & 0xFFFFFFFFull);
}

} // namespace

GlyphAtlas::GlyphAtlas(GlyphAtlasSettings settings) : settings_(settings) {
    settings_.pageSize = std::clamp(settings_.pageSize, 16, 8192);
    settings_.maxPages = std::clamp(settings_.maxPages, 1, 1024);
    settings_.padding = std::clamp(settings_.padding, 0, 8);
}

void GlyphAtlas::Clear() {
    pages_.clear();
    shelves_.clear();
    glyphs_.clear();
    fullReported_ = false;
    ++generation_;
}

// The caller must ensure that width is at most the page size, since a new shelf is checked for
// height alone.
bool GlyphAtlas::PlaceInPage(size_t page, int width, int height, int& x, int& y) {
    const int size = settings_.pageSize;
    auto& shelves = shelves_[page];
    // Best shelf: the lowest one the glyph fits into, not much taller than the glyph.
    Shelf* best = nullptr;
    // The height limit keeps small glyphs from wasting tall shelves: a cell 20 high accepts
    // shelves from 20 to 32 (20 + 10 + 2).
    for (Shelf& shelf : shelves)
        if (shelf.height >= height && shelf.height <= height + height / 2 + 2 && size - shelf.x >= width &&
            (!best || shelf.height < best->height))
            best = &shelf;
    if (!best) {
        // Shelves are stacked without gaps, so the next one starts where the last ends: after
        // shelves 22 and 30 high, at row 52.
        int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (size - top < height) return false;
        shelves.push_back({top, height, 0});
        best = &shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += width;
    return true;
}

bool GlyphAtlas::Place(int width, int height, uint16_t& page, int& x, int& y) {
    for (size_t p = 0; p < pages_.size(); ++p)
        if (PlaceInPage(p, width, height, x, y)) {
            page = static_cast<uint16_t>(p);
            return true;
        }
    if (pages_.size() >= size_t(settings_.maxPages)) return false;
    const int size = settings_.pageSize;
    pages_.push_back({size, size, std::vector<uint8_t>(size_t(size) * size, 0), 0});
    shelves_.emplace_back();
    page = static_cast<uint16_t>(pages_.size() - 1);
    return PlaceInPage(page, width, height, x, y);
}

const AtlasGlyph& GlyphAtlas::Get(const FaceSlot& slot, uint32_t glyphId, int pixelSize) {
    pixelSize = ClampPixelSize(pixelSize);
    uint64_t key = GlyphKey(slot, glyphId, pixelSize);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    // The entry is stored before rendering, so blank and unplaceable glyphs are remembered as not
    // drawable and are not tried again until Clear. References to map elements survive later
    // insertions.
    AtlasGlyph& glyph = glyphs_[key];
    if (!slot.face || !slot.face->Render(glyphId, pixelSize, slot.syntheticBold, slot.syntheticOblique, scratch_) ||
        scratch_.width == 0)
        return glyph; // blank: nothing to draw
    const int pad = settings_.padding;
    int cellWidth = scratch_.width + 2 * pad, cellHeight = scratch_.height + 2 * pad;
    uint16_t page = 0;
    int x = 0, y = 0;
    // The size test comes first so that a cell too large for any page does not make Place open a
    // new one in vain.
    if (cellWidth > settings_.pageSize || cellHeight > settings_.pageSize ||
        !Place(cellWidth, cellHeight, page, x, y)) {
        if (!fullReported_) {
            fullReported_ = true;
            Log::Warning("Glyph atlas is full (" + std::to_string(pages_.size()) + " pages of " +
                         std::to_string(settings_.pageSize) + " pixels); further glyphs are not drawn");
        }
        return glyph;
    }
    AtlasPage& target = pages_[page];
    // Only the bitmap is copied; the padding around it keeps the zeros the page was created with.
    for (int row = 0; row < scratch_.height; ++row)
        std::memcpy(&target.pixels[size_t(y + pad + row) * target.width + x + pad],
                    &scratch_.pixels[size_t(row) * scratch_.width], size_t(scratch_.width));
    target.revision++;
    glyph = {true, page, x + pad, y + pad, scratch_.width, scratch_.height, scratch_.left, scratch_.top};
    return glyph;
}

} // namespace narravel::platform
