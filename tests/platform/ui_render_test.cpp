// Widgets drawn by a UI camera into a render texture, checked on read-back pixels.
#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;

// Equals the default clear colour that MakeCanvas gives the camera, so a pixel near it is one
// where no widget drew.
constexpr Color32 kBlack{0, 0, 0, 255};

// 100 x 80 target, constant pixels: canvas point (x, y) is pixel (x + 50, 40 - y) counted from the top.
class UiRenderTest : public UiTest {
protected:
    // The base SetUp runs first to fetch the shared device. MakeCanvas then creates the camera and
    // its 100 x 80 target, which the tests reuse when they add further canvases to the same
    // camera.
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas(100, 80);
    }
    Color32 PixelAt(const std::vector<Color32>& px, float x, float y) const {
        // The extra -1 picks the pixel row just above the canvas line y, so y from -40 to 39 maps
        // to rows 79 to 0. For example, (-45, 35) reads column 5, row 4.
        return Pixel(px, int(x) + 50, 40 - int(y) - 1);
    }
    // Takes the area in canvas coordinates, with y as its bottom edge and the far edges excluded:
    // {-50, 0, 100, 40} covers the upper half of the target, rows 39 to 0. A pixel counts once one
    // channel passes 60, so very faint edge pixels are left out.
    int CountLit(const std::vector<Color32>& px, Rect area) const {
        int lit = 0;
        for (int y = int(area.y); y < int(area.yMax()); ++y)
            for (int x = int(area.x); x < int(area.xMax()); ++x) {
                Color32 c = PixelAt(px, float(x), float(y));
                if (c.r > 60 || c.g > 60 || c.b > 60) ++lit;
            }
        return lit;
    }
    Canvas* canvas = nullptr;
};

TEST_F(UiRenderTest, ImageFillsItsRectangleOnly) {
    UIBuilder::CreateImage(canvas->GetEntity(), "red", UIRect::At({-20, 10}, {20, 20}), {1, 0, 0, 1});
    auto px = Render();
    EXPECT_TRUE(Near(PixelAt(px, -20, 10), {255, 0, 0, 255}));
    // The image spans x -30 to -10 and y 0 to 20, so this point is two units inside its top-left
    // corner and the next is two units outside its left edge.
    EXPECT_TRUE(Near(PixelAt(px, -28, 18), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(px, -32, 10), kBlack));
    EXPECT_TRUE(Near(PixelAt(px, 0, 0), kBlack));
}

TEST_F(UiRenderTest, LaterSiblingsAndHigherSortOrdersDrawOnTop) {
    UIBuilder::CreateImage(canvas->GetEntity(), "green", UIRect::At({}, {40, 40}), {0, 1, 0, 1});
    UIBuilder::CreateImage(canvas->GetEntity(), "blue", UIRect::At({10, 0}, {20, 20}), {0, 0, 1, 1});
    Canvas* top = UIBuilder::CreateCanvas(world, "Top", camera, ConstantPixels());
    top->sortingOrder = 3;
    UIBuilder::CreateImage(top->GetEntity(), "red", UIRect::At({-10, 0}, {10, 10}), {1, 0, 0, 1});
    // Made after the top canvas, but its canvas sorts lower.
    Canvas* low = UIBuilder::CreateCanvas(world, "Low", camera, ConstantPixels());
    low->sortingOrder = -1;
    UIBuilder::CreateImage(low->GetEntity(), "white", UIRect::At({}, {100, 80}), Color::White());
    auto px = Render();
    // Green (x -20 to 20) and blue (x 0 to 20) both cover this point, so sibling order decides it.
    // At (-10, 0) red competes with green across canvases, and at (-45, 35) only the white
    // backdrop reaches.
    EXPECT_TRUE(Near(PixelAt(px, 15, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(px, -15, 15), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(px, -10, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(px, -45, 35), {255, 255, 255, 255}));
}

TEST_F(UiRenderTest, CanvasGroupAlphaAndMaskClipping) {
    Entity* faded = UIBuilder::CreateObject(canvas->GetEntity(), "faded", UIRect::Stretch());
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    UIBuilder::CreateImage(*faded, "red", UIRect::At({-25, 0}, {20, 20}), {1, 0, 0, 1});
    // Fully transparent, so the image adds no colour itself; the clipping has to come from the
    // RectMask2D rectangle, not from the image's alpha.
    Image* mask = UIBuilder::CreateImage(canvas->GetEntity(), "mask", UIRect::At({25, 0}, {20, 20}), {0, 0, 0, 0});
    mask->GetEntity().AddComponent<RectMask2D>();
    // Unclipped, this child would span x -5 to 55 and y -30 to 30, covering both points expected
    // to be black below. The mask keeps only x 15 to 35 and y -10 to 10.
    UIBuilder::CreateImage(mask->GetEntity(), "big", UIRect::At({}, {60, 60}), {0, 0, 1, 1});
    auto px = Render();
    EXPECT_TRUE(Near(PixelAt(px, -25, 0), {128, 0, 0, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(px, 25, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(px, 25, 14), kBlack)); // outside the mask
    EXPECT_TRUE(Near(PixelAt(px, 40, 0), kBlack));
}

TEST_F(UiRenderTest, LabelDrawsGlyphsInItsColourAndTransparentRunsDrawNothing) {
    UIBuilder::CreateLabel(canvas->GetEntity(), "text", UIRect::TopLeft({0, 0}, {100, 40}), "Hello", Mono(24));
    // Sits in the lower half, apart from the visible label, so each half can be counted alone. The
    // tag's zero alpha has to override the label's own colour.
    UIBuilder::CreateLabel(canvas->GetEntity(), "hidden", UIRect::TopLeft({0, 40}, {100, 40}),
                           "<color=#00000000>Hello</color>", Mono(24));
    auto px = Render();
    EXPECT_GT(CountLit(px, {-50, 0, 100, 40}), 40);
    EXPECT_EQ(CountLit(px, {-50, -40, 100, 40}), 0);
}

TEST_F(UiRenderTest, ButtonTintShowsPressAndDisabledStates) {
    Button* b = UIBuilder::CreateButton(canvas->GetEntity(), "b", UIRect::At({}, {40, 20}), "", Color::White());
    b->colors.disabledColor = {0.5f, 0.5f, 0.5f, 1};
    auto px = Render();
    EXPECT_TRUE(Near(PixelAt(px, 0, 0), {255, 255, 255, 255}));
    b->SetInteractable(false);
    // Render returns a copy of the pixels, so the new state needs a fresh read. Nothing else runs
    // in between: the disabled tint must be in place by the very next draw.
    px = Render();
    EXPECT_TRUE(Near(PixelAt(px, 0, 0), {128, 128, 128, 255}, 3));
}

TEST_F(UiRenderTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    std::vector<Color32> pixels(4 * 2, Color32{255, 255, 0, 255});
    auto texture = Texture::FromPixels32(4, 2, pixels);
    Image* image = UIBuilder::CreateImage(canvas->GetEntity(), "wide", UIRect::At({}, {40, 40}), Color::White(),
                                          Sprite::FromTexture(texture));
    // The 4 x 2 sprite is twice as wide as it is high, so at width 40 it is 20 high, y -10 to 10.
    // Stretched over the whole square it would also colour the point at y 15.
    image->preserveAspect = true;
    auto px = Render();
    EXPECT_TRUE(Near(PixelAt(px, 0, 0), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(px, 0, 15), kBlack)); // above the 40 x 20 picture
}

} // namespace
} // namespace narravel::test
