// Camera conversions between world, viewport and screen points, and the PNG capture's row order.
#include <gtest/gtest.h>
#include <spng.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gfx_test_support.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/png_writer.h"

namespace narravel::test {
namespace {

using namespace platform;

// One camera setup with a world point and the screen point it must map to. Screen x and y are
// pixels counted from the bottom left, and wantScreen.z is the distance in front of the camera,
// such as 10 for a camera at z = -10 and a point at z = 0.
struct ConversionCase {
    const char* name;
    Vector3 cameraPosition;
    float cameraAngle; // degrees about z
    float orthographicSize;
    Rect viewport;
    Vector3 world;
    Vector3 wantScreen;
};

// WithParamInterface is used instead of TestWithParam because GfxTest already brings in
// ::testing::Test, and a second copy of that base would be ambiguous.
class GfxConversionTest : public GfxTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(GfxConversionTest, WorldToScreenAndBackRoundTrips) {
    const ConversionCase& c = GetParam();
    camera->GetTransform().SetLocalPosition(c.cameraPosition);
    camera->GetTransform().SetLocalEulerAngles({0, 0, c.cameraAngle});
    camera->orthographicSize = c.orthographicSize;
    camera->rect = c.viewport;
    Vector3 s = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.wantScreen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.wantScreen.y, 1e-3f);
    EXPECT_NEAR(s.z, c.wantScreen.z, 1e-3f);
    // The screen point is passed back whole. Its z carries the depth, without which the world z
    // could not be recovered.
    Vector3 back = camera->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, c.world.x, 1e-3f);
    EXPECT_NEAR(back.y, c.world.y, 1e-3f);
    EXPECT_NEAR(back.z, c.world.z, 1e-3f);
}

// In MovedCameraAndLargerSize the view is 4 units high on 64 pixels, so 16 pixels per unit: the
// point is 1 unit right of and above the camera, giving 32 + 16 = 48, and z = 1 + 5 = 6. In
// RightHalfViewport the view is 1 unit wide on 32 pixels centred at column 48, so 0.25 adds 8 and
// gives 56. RotatedCamera turns the camera's right onto world +y, so (0, 1, 0) lies on the right
// edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, GfxConversionTest,
    ::testing::Values(
        ConversionCase{"CentreOfView", {0, 0, -10}, 0, 1, {0, 0, 1, 1}, {0, 0, 0}, {32, 32, 10}},
        ConversionCase{"BottomLeftIsOrigin", {0, 0, -10}, 0, 1, {0, 0, 1, 1}, {-1, -1, 0}, {0, 0, 10}},
        ConversionCase{"MovedCameraAndLargerSize", {2, 3, -5}, 0, 2, {0, 0, 1, 1}, {3, 4, 1}, {48, 48, 6}},
        ConversionCase{"RightHalfViewport", {0, 0, -10}, 0, 1, {0.5f, 0, 0.5f, 1}, {0.25f, 0, 0}, {56, 32, 10}},
        ConversionCase{"RotatedCamera", {0, 0, -10}, 90, 1, {0, 0, 1, 1}, {0, 1, 0}, {64, 32, 10}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GfxTest, CameraAspectFollowsTheTargetUnlessSet) {
    auto rt = RenderTexture::Create({40, 20, 0, RenderTextureFormat::ARGB32});
    ASSERT_NE(rt, nullptr);
    camera->targetTexture = rt;
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    EXPECT_EQ(camera->pixelWidth(), 40);
    EXPECT_EQ(camera->pixelHeight(), 20);
    // The view is 2 units tall and 4 wide: world x = 2 is the right edge.
    EXPECT_NEAR(camera->WorldToScreenPoint({2, 0, 0}).x, 40, 1e-3f);
    // The set aspect replaces the target's 2:1. The view is now 2 units wide, so x = 1 is the
    // right edge, still at pixel 40 because the target keeps its width.
    camera->SetAspect(1);
    EXPECT_NEAR(camera->WorldToScreenPoint({1, 0, 0}).x, 40, 1e-3f);
}

// Gives the pixels in file order, which PNG defines as top row first. An unreadable header or a
// failed decode gives an empty vector; width and height are left as they were if the header cannot
// be read.
std::vector<Color32> DecodePng(const std::string& path, uint32_t& width, uint32_t& height) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    std::vector<Color32> out;
    if (spng_get_ihdr(ctx, &ihdr) == 0) {
        width = ihdr.width;
        height = ihdr.height;
        out.resize(size_t(width) * height);
        // The decoder writes four bytes per pixel straight into the vector, so Color32 must be
        // exactly r, g, b, a with no padding.
        if (spng_decode_image(ctx, out.data(), out.size() * 4, SPNG_FMT_RGBA8, 0) != 0) out.clear();
    }
    spng_ctx_free(ctx);
    return out;
}

TEST_F(GfxTest, PngCaptureHasTheTopRowFirst) {
    camera->backgroundColor = {0, 0, 1, 1};
    MakeQuad("top", 0, 0.5f, 2, 1, {1, 0, 0, 1}); // upper half red
    Camera::RenderAll();
    // The process id in the folder name keeps test processes that run at the same time from
    // deleting each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("gfx_png_" + std::to_string(::getpid()));
    std::string path = (dir / "sub" / "frame.png").string();
    ASSERT_TRUE(CaptureScreenToPng(path)); // makes the missing folders
    uint32_t w = 0, h = 0;
    auto px = DecodePng(path, w, h);
    // The picture is already in memory, so the folder can go before the checks on it, and a
    // failure there leaves no files behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(w, uint32_t(kScreen));
    ASSERT_EQ(h, uint32_t(kScreen));
    ASSERT_EQ(px.size(), size_t(kScreen * kScreen));
    // The quad covers world y from 0 to 1, the upper half of the view. Row 0 must be red and the
    // last row the blue clear; a flipped capture would swap them.
    EXPECT_TRUE(Near(At(px, kScreen, 32, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(px, kScreen, 32, kScreen - 1), {0, 0, 255, 255}));
}

TEST(GfxPng, WritingRefusesAPictureOfTheWrongSize) {
    std::vector<Color32> px(3);
    // A 2x2 picture needs four pixels and gets three, so nothing is encoded.
    EXPECT_TRUE(EncodePng(2, 2, px).empty());
    // The pixel count is right here, which leaves the path as the one reason to refuse.
    EXPECT_FALSE(WritePng("/dev/null/x.png", 1, 1, std::vector<Color32>(1))); // parent is a file
}

} // namespace
} // namespace narravel::test
