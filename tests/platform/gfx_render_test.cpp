// Drawing checked on read-back pixels: blending, render textures, culling, camera order, sorting.
#include <gtest/gtest.h>

#include "gfx_test_support.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/shader.h"

namespace narravel::test {
namespace {

using namespace platform;

// The same blue in both colour types: fractions for the clear colour, bytes for comparing with
// what is read back.
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color32 kBlue32{0, 0, 255, 255};

TEST_F(GfxTest, HalfAlphaRedQuadBlendsOverBlueClearOnlyWhereItIs) {
    camera->backgroundColor = kBlue;
    // Centred at world (0.5, 0.5): pixels x 40..56, and (top row first) rows 8..24.
    MakeQuad("red", 0.5f, 0.5f, 0.5f, 0.5f, {1, 0, 0, 0.5f});
    Camera::RenderAll();
    auto px = Graphics::ReadScreenPixels();
    ASSERT_EQ(px.size(), size_t(kScreen * kScreen));
    // Half of red over blue: 0.5 * 255 rounds to 128 for red, and the other half of the blue clear
    // stays, also 128.
    EXPECT_TRUE(Near(At(px, kScreen, 48, 16), {128, 0, 128, 255}));
    EXPECT_TRUE(Near(At(px, kScreen, 16, 16), kBlue32)); // mirrored in x would land here
    EXPECT_TRUE(Near(At(px, kScreen, 48, 48), kBlue32)); // mirrored in y would land here
    EXPECT_TRUE(Near(At(px, kScreen, 38, 16), kBlue32)); // just left of the quad
    // One pixel inside the quad's top-left corner. Together with column 38 it fixes the left edge
    // to within a few pixels.
    EXPECT_TRUE(Near(At(px, kScreen, 41, 9), {128, 0, 128, 255}));
}

TEST_F(GfxTest, RenderTextureContentIsDrawnIntoTheFrame) {
    camera->backgroundColor = kBlue;
    // The main camera sees layer 0 alone, so the green quad on layer 3 can reach the screen only
    // by way of the texture.
    camera->cullingMask = 1u << 0;
    auto rt = RenderTexture::Create({16, 16, 0, RenderTextureFormat::ARGB32});
    ASSERT_NE(rt, nullptr);
    // An off-screen camera sees layer 3: green on its left half, over a red clear.
    Camera* off = MakeCamera("offscreen", 0, {1, 0, 0, 1});
    off->cullingMask = 1u << 3;
    off->targetTexture = rt;
    MakeQuad("green", -0.5f, 0, 1, 2, {0, 1, 0, 1}, 3);
    // The screen shows the texture on a quad over the right half.
    auto* shown = MakeQuad("shown", 0.5f, 0, 1, 2, Color::White(), 0);
    shown->SetTexture(rt);
    // The 16 pixel texture at 16 pixels per unit is one unit wide, so the quad spans columns 32 to
    // 64. The texture's green left half lands on columns 32 to 48 and its red right half on 48 to
    // 64, which is why columns 36 and 60 are probed.
    shown->SetPixelsPerUnit(16);
    Camera::RenderAll(); // the targeted camera draws first
    auto px = Graphics::ReadScreenPixels();
    EXPECT_TRUE(Near(At(px, kScreen, 10, 32), kBlue32));
    EXPECT_TRUE(Near(At(px, kScreen, 36, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(px, kScreen, 60, 32), {255, 0, 0, 255}));
}

TEST_F(GfxTest, CameraDoesNotDrawLayersOutsideItsCullingMask) {
    camera->backgroundColor = kBlue;
    // Every layer except 5 is visible, so the two quads differ in whether the mask lets them
    // through.
    camera->cullingMask = ~(1u << 5);
    MakeQuad("drawn", -0.5f, 0, 1, 2, {0, 1, 0, 1}, 0);
    MakeQuad("culled", 0.5f, 0, 1, 2, {1, 0, 0, 1}, 5);
    Camera::RenderAll();
    auto px = Graphics::ReadScreenPixels();
    EXPECT_TRUE(Near(At(px, kScreen, 16, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(px, kScreen, 48, 32), kBlue32));
}

TEST_F(GfxTest, CamerasDrawInDepthOrderNotCreationOrder) {
    // Made first but deeper: draws last, over the other camera's picture.
    Camera* front = MakeCamera("front", 5, {0, 0, 0, 0});
    // Without this flag the second camera to draw would clear the screen and wipe out the red quad
    // drawn by the first.
    front->clearFlags = CameraClearFlags::Nothing;
    front->cullingMask = 1u << 1;
    camera->depth = 0;
    camera->backgroundColor = kBlue;
    camera->cullingMask = 1u << 0;
    MakeQuad("behind", 0, 0, 2, 2, {1, 0, 0, 1}, 0);
    // This quad covers the upper half alone, so row 10 shows the later camera's green and row 54
    // proves that the earlier picture is still there.
    MakeQuad("over", 0, 0.5f, 2, 1, {0, 1, 0, 1}, 1);
    Camera::RenderAll();
    auto px = Graphics::ReadScreenPixels();
    EXPECT_TRUE(Near(At(px, kScreen, 32, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(px, kScreen, 32, 54), {255, 0, 0, 255}));
    auto order = Camera::AllCameras();
    ASSERT_EQ(order.size(), 2u);
    // The list follows depth as well: the fixture's camera at 0 comes before the one at 5.
    EXPECT_EQ(order[0], camera);
}

TEST_F(GfxTest, DisabledCameraRendersOnlyOnDemandIntoItsViewport) {
    camera->SetEnabled(false);
    camera->backgroundColor = {0, 1, 0, 1};
    camera->rect = {0.5f, 0, 0.5f, 1};
    Camera::RenderAll(); // nothing: the only camera is disabled
    // Nothing has drawn in this test yet, so the contents are whatever was there before. The check
    // below therefore asks just that the pixel is not green.
    auto before = Graphics::ReadScreenPixels();
    camera->Render();
    auto after = Graphics::ReadScreenPixels();
    EXPECT_FALSE(Near(At(before, kScreen, 48, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(after, kScreen, 48, 32), {0, 255, 0, 255}));
    // Column 16 lies outside the right-half viewport. It must not turn green, so the clear is
    // limited to the viewport too.
    EXPECT_FALSE(Near(At(after, kScreen, 16, 32), {0, 255, 0, 255}));
}

// Which of two overlapping opaque quads ends up on top.
struct SortCase {
    const char* name;
    int orderA, orderB;
    float zA, zB;
    int queueA, queueB;
    bool aOnTop;
};

class GfxSortTest : public GfxTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(GfxSortTest, OverlapIsResolvedByQueueThenOrderThenDistance) {
    const SortCase& c = GetParam();
    // Quad a is made before b in every case, so a full tie is settled by creation order: b draws
    // later and covers a.
    auto* a = MakeQuad("a", 0, 0, 2, 2, {1, 0, 0, 1}, 0, c.zA);
    auto* b = MakeQuad("b", 0, 0, 2, 2, {0, 1, 0, 1}, 0, c.zB);
    a->sortingOrder = c.orderA;
    b->sortingOrder = c.orderB;
    // The queue belongs to the material, so the two quads need separate ones. With a material in
    // common the second call would overwrite the first and both would sort by queueB.
    a->sharedMaterial()->SetRenderQueue(c.queueA);
    b->sharedMaterial()->SetRenderQueue(c.queueB);
    Camera::RenderAll();
    auto px = Graphics::ReadScreenPixels();
    EXPECT_TRUE(Near(At(px, kScreen, 32, 32), c.aOnTop ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255}));
}

// A lower z is nearer to the camera. In HigherOrderBeatsDistance a lies farther away, at z = 5,
// but wins through order 1 against 0. In HigherQueueBeatsOrder a has order 0 against 9 and still
// wins, because queue 3100 draws after 3000.
INSTANTIATE_TEST_SUITE_P(Cases, GfxSortTest,
                         ::testing::Values(SortCase{"NearerWins", 0, 0, -1, 1, 3000, 3000, true},
                                           SortCase{"FartherLoses", 0, 0, 2, 1, 3000, 3000, false},
                                           SortCase{"HigherOrderBeatsDistance", 1, 0, 5, 0, 3000, 3000, true},
                                           SortCase{"HigherQueueBeatsOrder", 0, 9, 0, 0, 3100, 3000, true},
                                           SortCase{"TieKeepsCreationOrder", 0, 0, 0, 0, 3000, 3000, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// One blend state: a source colour over a destination clear, and the expected result.
struct BlendCase {
    const char* name;
    BlendState blend;
    Color src, dst;
    Color32 want;
};

class GfxBlendTest : public GfxTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GfxBlendTest, BlendStateCombinesSourceWithWhatIsBehind) {
    const BlendCase& c = GetParam();
    camera->backgroundColor = c.dst;
    // The quad fills the whole view, so the pixel read at the centre is the source blended once
    // over the clear colour.
    auto* q = MakeQuad("q", 0, 0, 2, 2, c.src);
    q->sharedMaterial()->SetBlend(c.blend);
    Camera::RenderAll();
    auto px = Graphics::ReadScreenPixels();
    Color32 got = At(px, kScreen, 32, 32);
    got.a = c.want.a; // the screen's alpha is not what these cases are about
    EXPECT_TRUE(Near(got, c.want, 3));
}

// Alpha gives 0.25 * 255 = 64 red and keeps 0.75 * 255 = 191 of the blue. Additive weights the
// source by its alpha, so red is 128 while the background stays whole. Screen gives 0.5 + 0.5 -
// 0.25 = 0.75, or 191. ReverseSubtract takes the source from the destination: 0.75 - 0.25 = 0.5,
// or 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, GfxBlendTest,
    ::testing::Values(
        BlendCase{"Off", BlendState::Off(), {1, 0, 0, 0.25f}, {0, 0, 1, 1}, {255, 0, 0, 255}},
        BlendCase{"Alpha", BlendState::Alpha(), {1, 0, 0, 0.25f}, {0, 0, 1, 1}, {64, 0, 191, 255}},
        BlendCase{"Premultiplied", BlendState::Premultiplied(), {0.5f, 0, 0, 0.5f}, {0, 0, 1, 1}, {128, 0, 128, 255}},
        BlendCase{"Additive", BlendState::Additive(), {1, 0, 0, 0.5f}, {0, 0.5f, 0.5f, 1}, {128, 128, 128, 255}},
        BlendCase{"Multiply", BlendState::Multiply(), {0.5f, 1, 0.5f, 1}, {1, 0.5f, 1, 1}, {128, 128, 128, 255}},
        BlendCase{"Screen", BlendState::Screen(), {0.5f, 0, 0, 1}, {0.5f, 0, 1, 1}, {191, 0, 255, 255}},
        BlendCase{"Max",
                  BlendState::Factors(BlendFactor::One, BlendFactor::One, BlendOp::Max),
                  {0.25f, 0.75f, 0, 1},
                  {0.5f, 0.5f, 0, 1},
                  {128, 191, 0, 255}},
        BlendCase{"ReverseSubtract",
                  BlendState::Factors(BlendFactor::One, BlendFactor::One, BlendOp::ReverseSubtract),
                  {0.25f, 0, 0, 1},
                  {0.75f, 0, 0, 1},
                  {128, 0, 0, 255}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace narravel::test
