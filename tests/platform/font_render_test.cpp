// Glyphs on real pixels: the CPU compositor, the atlas pages, and the GPU path read back from the device.
#include <gtest/gtest.h>

#include "platform/font/glyph_atlas.h"
#include "platform/font/glyph_atlas_texture.h"
#include "platform/font/text_geometry.h"
#include "platform/font/text_layout.h"
#include "platform/font/text_rasterizer.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_device.h"
#include "support/log_capture.h"

namespace narravel::platform {
namespace {

TextStyle ColorStyle(Color c) {
    TextStyle s;
    s.color = c;
    return s;
}

GlyphAtlasSettings AtlasSettings(int pageSize, int maxPages) {
    GlyphAtlasSettings s;
    s.pageSize = pageSize;
    s.maxPages = maxPages;
    return s;
}

// The function-local static is built on the first call and lives until the process ends, so the
// layouts and atlases made inside the tests are gone before the faces they were built from.
FontLibrary& Library() {
    static FontLibrary library;
    return library;
}

// Ink is any pixel with alpha; the box is given in image pixels, widened by `slack` on every side.
struct InkCount {
    int inside = 0;
    int outside = 0;
};
// The box is half-open before the slack is added: x0 is in, x1 is out. With x0 = 20, x1 = 30 and
// the default slack of 1, columns 19 to 30 count as inside. The coordinates may lie beyond the
// image, since they are just compared and never used as indices.
InkCount CountInk(const RgbaImage& image, int x0, int y0, int x1, int y1, int slack = 1) {
    InkCount count;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y).a == 0) continue;
            bool in = x >= x0 - slack && x < x1 + slack && y >= y0 - slack && y < y1 + slack;
            (in ? count.inside : count.outside)++;
        }
    return count;
}

// Draws the layout with its box's top-left corner at pixel (left, top).
RgbaImage Draw(const TextLayout& layout, GlyphAtlas& atlas, int width, int height, int left, int top) {
    RgbaImage image(width, height);
    TextGeometry geometry = BuildTextGeometry(layout, atlas);
    // Layout y grows upwards and image rows grow downwards, so the origin handed to Composite is
    // where layout point (0, 0) must land. With box.x = -10, box.yMax() = 30, left = 20 and top =
    // 15 that is pixel (30, 45), which puts the box's corner at (20, 15). The casts drop
    // fractions, a shift of less than a pixel.
    TextRasterizer::Composite(geometry, atlas, image, left - static_cast<int>(layout.box.x),
                              top + static_cast<int>(layout.box.yMax()));
    return image;
}

struct InkCase {
    const char* name;
    std::u16string text;
    int size;
};

class FontInk : public ::testing::TestWithParam<InkCase> {};

TEST_P(FontInk, InkLiesInsideTheTextBoxAndNowhereElse) {
    const InkCase& c = GetParam();
    GlyphAtlas atlas;
    TextLayoutSettings s;
    s.fontSize = c.size;
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(c.text), s);
    const int left = 20, top = 15;
    RgbaImage image = Draw(layout, atlas, 600, 200, left, top);
    int right = left + static_cast<int>(std::ceil(layout.size.x)),
        bottom = top + static_cast<int>(std::ceil(layout.size.y));
    InkCount ink = CountInk(image, left, top, right, bottom);
    // The least amount of ink grows with the font size: more than 128 pixels at size 32, more than
    // 36 at size 9. A blank image fails here, where the check on outside ink alone would accept
    // it.
    EXPECT_GT(ink.inside, c.size * 4);
    EXPECT_EQ(ink.outside, 0);
    // Every character cell of the first line carries ink.
    for (const LayoutGlyph& g : layout.glyphs) {
        // Pen positions are in layout space, so box.x is taken off before adding the left margin.
        // The slack of 0 below keeps the neighbouring columns out, so a blank glyph is not hidden
        // by ink next to it.
        int x0 = left + static_cast<int>(g.pen.x - layout.box.x), x1 = x0 + static_cast<int>(g.advance);
        EXPECT_GT(CountInk(image, x0, top, x1, bottom, 0).inside, 0) << "glyph at cluster " << g.cluster;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FontInk,
                         ::testing::Values(InkCase{"Latin", u"Hello", 32}, InkCase{"Kana", u"こんにちは", 32},
                                           InkCase{"Kanji", u"漢字", 48}, InkCase{"Mixed", u"Aこ漢B", 24},
                                           InkCase{"Small", u"Narravel", 9}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FontRender, ColourAndTransparentRunsReachThePixels) {
    StyledText text;
    text.Append(u"HH", ColorStyle(Color{1, 0, 0, 1}));
    // All three runs use the same letters and differ in colour alone. This one has alpha 0, so its
    // glyphs must still advance the pen while leaving their columns empty.
    text.Append(u"HH", ColorStyle(Color{0, 0, 1, 0}));
    text.Append(u"HH", ColorStyle(Color{0, 0, 1, 1}));
    TextLayoutSettings s;
    s.fontSize = 40;
    TextLayout layout = TextLayout::Build(Library(), text, s);
    GlyphAtlas atlas;
    RgbaImage image = Draw(layout, atlas, 400, 100, 0, 0);
    auto span = [&](int first, int last) { // pixel columns of glyphs first..last
        // Pen positions are used directly as pixel columns. That holds as long as the layout's box
        // starts at x = 0, because Draw puts the box's left edge at column 0.
        return std::pair<int, int>{static_cast<int>(layout.glyphs[first].pen.x),
                                   static_cast<int>(layout.glyphs[last].pen.x + layout.glyphs[last].advance)};
    };
    int h = static_cast<int>(layout.size.y);
    auto [r0, r1] = span(0, 1);
    auto [t0, t1] = span(2, 3);
    auto [b0, b1] = span(4, 5);
    EXPECT_GT(CountInk(image, r0, 0, r1, h, 0).inside, 100);
    // One column is cut off at each end because the spans are rounded to whole pixels and soft
    // edges of the red and blue letters may reach across the border.
    EXPECT_EQ(CountInk(image, t0 + 1, 0, t1 - 1, h, 0).inside, 0); // transparent: space kept, no ink
    EXPECT_GT(CountInk(image, b0, 0, b1, h, 0).inside, 100);
    // Solid glyph stems carry their run's colour exactly.
    bool red = false, blue = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < image.width; ++x) {
            Color32 p = image.At(x, y);
            // The position tests tie each colour to its own run: red found to the right of r1, or
            // blue to the left of b0, does not set the flag.
            if (p.a == 255 && p.r == 255 && p.b == 0 && x < r1) red = true;
            if (p.a == 255 && p.b == 255 && p.r == 0 && x >= b0) blue = true;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

TEST(FontRender, WrappedCentredTextStaysInItsBox) {
    TextLayoutSettings s;
    s.fontSize = 20;
    s.maxWidth = 120;
    s.boxSize = {120, 150};
    s.horizontal = HorizontalAlignment::Center;
    s.vertical = VerticalAlignment::Middle;
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(u"wrapped words in a narrow box, 日本語も"), s);
    // At least three lines are required, so the text has really been wrapped at the width of 120
    // before its placement is judged.
    ASSERT_GT(layout.lines.size(), 2u);
    GlyphAtlas atlas;
    RgbaImage image = Draw(layout, atlas, 200, 200, 40, 25);
    Rect t = layout.textRect;
    // Ink is checked against textRect, the part of the box the lines take up, so wrong centring
    // shows up as outside ink. The vertical gap is measured down from the box's top: text 90 high
    // in the middle of the 150 high box leaves 30 above it, giving y0 = 25 + 30 = 55.
    int x0 = 40 + static_cast<int>(t.x), y0 = 25 + static_cast<int>(layout.box.yMax() - t.yMax());
    InkCount ink =
        CountInk(image, x0, y0, x0 + static_cast<int>(std::ceil(t.width)), y0 + static_cast<int>(std::ceil(t.height)));
    EXPECT_GT(ink.inside, 300);
    EXPECT_EQ(ink.outside, 0);
}

TEST(FontRender, FullPagesOpenNewOnesAndEveryGlyphStillDraws) {
    // Small pages make the 36 glyphs spill over to further pages, while the limit of 64 pages
    // leaves room for all of them.
    GlyphAtlas atlas(AtlasSettings(64, 64));
    TextLayoutSettings s;
    s.fontSize = 24;
    std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZあいうえおかきくけこ";
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(text), s);
    TextGeometry geometry = BuildTextGeometry(layout, atlas);
    EXPECT_GT(atlas.PageCount(), 2u);
    // Each character here is one UTF-16 unit with a visible shape, so the quad count equals the
    // text length. A smaller number would mean that a glyph was lost when a page filled up.
    EXPECT_EQ(geometry.quads.size(), text.size());
    RgbaImage image(900, 60);
    // Composite is called directly with the layout origin at column 0, which is why the loop below
    // can use pen.x as a column without an offset.
    TextRasterizer::Composite(geometry, atlas, image, 0, 40);
    for (const LayoutGlyph& g : layout.glyphs) {
        int x0 = static_cast<int>(g.pen.x), x1 = static_cast<int>(g.pen.x + g.advance);
        EXPECT_GT(CountInk(image, x0, 0, x1, 60, 0).inside, 0) << g.cluster;
    }
    // The same glyph twice is packed once.
    size_t glyphs = atlas.GlyphCount();
    // The second build uses the same atlas, so every glyph must be found there; the count would
    // grow if a lookup missed.
    BuildTextGeometry(layout, atlas);
    EXPECT_EQ(atlas.GlyphCount(), glyphs);
}

TEST(FontRender, AFullAtlasWarnsOnceAndDrawsWhatFits) {
    // The capture has to exist before the geometry is built, because the warning is logged while
    // glyphs are being packed.
    test::LogCapture log;
    // A single page of 32 by 32 pixels cannot hold sixteen letters of size 20, and no second page
    // may be opened. Some letters get a quad and the rest are left out.
    GlyphAtlas atlas(AtlasSettings(32, 1));
    TextLayoutSettings s;
    s.fontSize = 20;
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(u"ABCDEFGHIJKLMNOP"), s);
    TextGeometry geometry = BuildTextGeometry(layout, atlas);
    EXPECT_GT(geometry.quads.size(), 0u);
    EXPECT_LT(geometry.quads.size(), 16u);
    // Several glyphs fail to fit but just one warning is expected. The count is taken here, before
    // the oversized glyph below is tried.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // A glyph bigger than a page is refused, not written out of bounds.
    s.fontSize = 500;
    BuildTextGeometry(TextLayout::Build(Library(), StyledText::Plain(u"W"), s), atlas);
    atlas.Clear();
    EXPECT_EQ(atlas.PageCount(), 0u);
    // The geometry still holds quads that name a page, while the cleared atlas has none, so
    // Composite must cope with page numbers that no longer exist.
    RgbaImage image(10, 10);
    TextRasterizer::Composite(geometry, atlas, image, 0, 0); // geometry of a cleared atlas draws nothing
    EXPECT_EQ(CountInk(image, 0, 0, 0, 0).outside, 0);
}

TEST(FontRender, GeometryBoundsAndUvsMatchTheAtlas) {
    GlyphAtlas atlas;
    TextLayoutSettings s;
    s.fontSize = 30;
    s.pivot = AnchorPivot(TextAnchor::MiddleCenter);
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(u"Ag"), s);
    TextGeometry geometry = BuildTextGeometry(layout, atlas, 0.5f, {100, 200});
    ASSERT_EQ(geometry.quads.size(), 2u);
    for (const TextQuad& q : geometry.quads) {
        const AtlasPage& page = atlas.Page(q.page);
        // The geometry was built at scale 0.5, so a quad is half as wide as its cell in the atlas:
        // a cell of 20 texels gives a quad 10 units wide.
        EXPECT_FLOAT_EQ((q.max.x - q.min.x) * 2, static_cast<float>(q.atlasWidth));
        EXPECT_FLOAT_EQ(q.uvMin.x * page.width, static_cast<float>(q.atlasX));
        // The quad's upper edge takes the v of atlasY, the cell's first row, so glyph rows are
        // stored top first and v falls as y rises. A cell starting at row 10 of a page 512 high
        // has uvMax.y = 10 / 512.
        EXPECT_FLOAT_EQ(q.uvMax.y * page.height, static_cast<float>(q.atlasY));
        EXPECT_GE(q.min.x, geometry.bounds.x);
        EXPECT_LE(q.max.y, geometry.bounds.yMax());
    }
    // Centred on (100, 200) at half scale: the ink straddles the centre.
    EXPECT_LT(geometry.bounds.x, 100);
    EXPECT_GT(geometry.bounds.xMax(), 100);
    EXPECT_LT(geometry.bounds.y, 200);
    EXPECT_GT(geometry.bounds.yMax(), 200);
}

// The GPU path: atlas pages as Alpha8 textures, the quads in a mesh drawn with the text shader.
TEST(FontRender, TextShaderDrawsTheAtlasOnTheDevice) {
    auto device = RenderDevice::CreateHeadless(256, 128);
    ASSERT_NE(device, nullptr);
    GlyphAtlas atlas;
    // It is made while the atlas is still empty, and PageTexture(0) is asked for after the glyphs
    // are packed, so it must pick up pages that appear later. Being declared after the atlas, it
    // is also destroyed before it.
    GlyphAtlasTexture textures(atlas);
    TextLayoutSettings s;
    s.fontSize = 40;
    s.color = Color{1, 1, 0, 1};
    s.pivot = AnchorPivot(TextAnchor::MiddleCenter);
    TextLayout layout = TextLayout::Build(Library(), StyledText::Plain(u"Hiあ"), s);
    TextGeometry geometry = BuildTextGeometry(layout, atlas);
    Mesh mesh;
    FillTextMesh(geometry, atlas.PageCount(), mesh);
    auto material = CreateTextMaterial();
    ASSERT_NE(material, nullptr);
    // Page 0 is the one texture bound to the draw below, so the picture is complete only if all
    // three glyphs landed on that page.
    auto page = textures.PageTexture(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->format(), TextureFormat::Alpha8);

    ViewSetup view;
    view.orthographicSize = 64; // one world unit per pixel, the origin at the screen centre
    view.cameraToWorld = Matrix4x4::Translate({0, 0, -10});
    view.backgroundColor = Color{0, 0, 0, 1};
    DrawItem item;
    // The draw item holds plain pointers, so the mesh, the material and the page texture must stay
    // alive until Render returns.
    item.mesh = &mesh;
    item.material = material.get();
    item.mainTexture = page.get();
    Graphics::Render(view, {item});
    std::vector<Color32> pixels = Graphics::ReadScreenPixels();
    ASSERT_EQ(pixels.size(), 256u * 128u);

    // Screen pixel of world (x, y): column 128 + x, row 64 - y (rows top first).
    Rect b = geometry.bounds;
    int inside = 0, outside = 0;
    bool yellow = false;
    for (int row = 0; row < 128; ++row)
        for (int col = 0; col < 256; ++col) {
            Color32 p = pixels[size_t(row) * 256 + col];
            // The clear colour is black and the text yellow, so any red or green marks a pixel
            // that the text touched, soft edges included.
            if (p.r == 0 && p.g == 0) continue;
            // The half steps give the pixel's centre: column 128 and row 63 become world (0.5,
            // 0.5). The bounds test then allows one more unit on each side for filtered edges.
            float x = col - 128 + 0.5f, y = 64 - row - 0.5f;
            bool in = x >= b.x - 1 && x <= b.xMax() + 1 && y >= b.y - 1 && y <= b.yMax() + 1;
            (in ? inside : outside)++;
            // A fully covered pixel must show the layout's colour. The small tolerance leaves room
            // for rounding on the device.
            if (p.r > 250 && p.g > 250 && p.b < 5) yellow = true;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(yellow);
}

} // namespace
} // namespace narravel::platform
