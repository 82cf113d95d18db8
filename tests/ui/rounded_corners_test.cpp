// RoundedCorners keeps its material's size and radius in step with the image, and the shader cuts corners.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"
#include "ui/rounded_corners.h"

namespace narravel::player::ui {
namespace {

using namespace platform;

class RoundedCornersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(test::SharedDevice(), nullptr); }
    // The image has no canvas around it: the tests using this helper read material values, not
    // pixels.
    Image* MakeImage(float w, float h) {
        Entity* e = world.CreateEntity("image");
        auto& r = GetOrAddRect(*e);
        r.SetSizeDelta({w, h});
        return e->AddComponent<Image>();
    }
    World world;
};

TEST_F(RoundedCornersTest, WritesSizeAndRadiusWhenCreated) {
    Image* image = MakeImage(200, 100);
    // No tick follows before the checks, so the material must be made, assigned to the image and
    // filled while the component is being added.
    auto* rc = image->GetEntity().AddComponent<RoundedCorners>(12.0f);
    ASSERT_NE(rc->material(), nullptr);
    EXPECT_EQ(image->material(), rc->material());
    EXPECT_EQ(rc->material()->shader()->name(), "UI/RoundedCorners/Texture");
    EXPECT_FLOAT_EQ(rc->material()->GetFloat("_Width"), 200);
    EXPECT_FLOAT_EQ(rc->material()->GetFloat("_Height"), 100);
    EXPECT_FLOAT_EQ(rc->material()->GetFloat("_Radius"), 12);
}

TEST_F(RoundedCornersTest, ReappliesOnWholeUnitSizeChangesAndRadiusChanges) {
    Image* image = MakeImage(200, 100);
    auto* rc = image->GetEntity().AddComponent<RoundedCorners>(12.0f);
    world.Tick(0.016); // start
    world.Tick(0.016); // the shader found by name settles
    // Held to show below that later changes are written into this same object instead of a new
    // one.
    auto material = rc->material();
    image->rectTransform().SetSizeDelta({200.4f, 100});
    world.Tick(0.016);
    // A change of 0.4 is less than a whole unit, so the material keeps the old width.
    EXPECT_FLOAT_EQ(material->GetFloat("_Width"), 200);
    // A change of 1.6 is enough to write again, and the exact 201.6 is stored, not a rounded
    // width.
    image->rectTransform().SetSizeDelta({201.6f, 100});
    world.Tick(0.016);
    EXPECT_FLOAT_EQ(material->GetFloat("_Width"), 201.6f);
    // The radius is a plain field, so nothing happens at the assignment; the next tick picks up
    // the change, even with the size unchanged.
    rc->_radius = 30;
    world.Tick(0.016);
    EXPECT_EQ(rc->material(), material); // same material
    EXPECT_FLOAT_EQ(material->GetFloat("_Radius"), 30);
}

TEST_F(RoundedCornersTest, WithoutAnImageNothingHappens) {
    Entity* e = world.CreateEntity("bare");
    GetOrAddRect(*e);
    // The entity has a rectangle but no Image to carry a material, so the component must get
    // through its tick without making one.
    auto* rc = e->AddComponent<RoundedCorners>(5.0f);
    world.Tick(0.016);
    EXPECT_EQ(rc->material(), nullptr);
}

TEST_F(RoundedCornersTest, CornersAreCutAwayOnScreen) {
    Camera* camera = UIBuilder::CreateUICamera(world, "cam");
    camera->targetTexture = RenderTexture::Create({100, 100});
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    CanvasSetup setup;
    // One canvas unit is one pixel here, so the centred 80 x 80 card covers pixels 10 to 90 of the
    // 100 x 100 target.
    setup.scaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    Canvas* canvas = UIBuilder::CreateCanvas(world, "canvas", camera, setup);
    Image* image = UIBuilder::CreateImage(canvas->GetEntity(), "card", UIRect::At({}, {80, 80}), {1, 1, 1, 1});
    image->GetEntity().AddComponent<RoundedCorners>(20.0f);
    camera->Render();
    auto px = camera->targetTexture->ReadPixels();
    auto at = [&](int x, int y) { return test::At(px, 100, x, y); };
    EXPECT_TRUE(test::Near(at(50, 50), {255, 255, 255, 255}));
    // With radius 20 the corner's circle is centred on (30, 30). Pixel (11, 11) lies about 26
    // away, outside the arc, though it is inside the card's square. Pixel (50, 11) is on the same
    // row, but between the arcs.
    EXPECT_TRUE(test::Near(at(11, 11), {0, 0, 0, 255}));       // the corner
    EXPECT_TRUE(test::Near(at(50, 11), {255, 255, 255, 255})); // the straight edge
}

} // namespace
} // namespace narravel::player::ui
