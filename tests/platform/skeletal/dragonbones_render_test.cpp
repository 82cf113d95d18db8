// Armatures drawn headless and checked on read-back pixels: placement with y down in the data and y up
// on screen, and a mesh moved by a deform timeline.
#include <gtest/gtest.h>

#include "../gfx_test_support.h"
#include "dragonbones_test_support.h"
#include "platform/gfx/shader.h"
#include "platform/skeletal/dragonbones/armature_display.h"

namespace narravel::test {
namespace {

using namespace platform;
using namespace platform::dragonbones;

constexpr Color kBlue{0, 0, 1, 1};
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlueish{0, 0, 255, 255};

// A 4 x 2 page, red on its left half and green on its right; the sub-texture is its top row.
class DragonBonesRenderTest : public GfxTest {
protected:
    std::shared_ptr<TextureAtlasData> MakeAtlas() {
        std::string error;
        auto atlas = TextureAtlasData::Parse(
            R"({"imagePath":"p.png","width":4,"height":2,"SubTexture":[{"name":"top","x":0,"y":0,"width":4,"height":1}]})",
            "p", error);
        EXPECT_NE(atlas, nullptr) << error;
        Color32 r{255, 0, 0, 255}, g{0, 255, 0, 255};
        std::vector<Color32> px = {r, r, g, g, r, r, g, g};
        atlas->page.texture = Texture::FromPixels32(4, 2, px);
        atlas->page.material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        atlas->page.material->SetMainTexture(atlas->page.texture);
        return atlas;
    }

    ArmatureDisplay* Make(const std::string& display, const std::string& animations = "[]",
                          const std::string& root = "") {
        auto armature =
            MakeArmature(ArmatureJson(R"([{"name":"root")" + root + "}]", R"([{"name":"s","parent":"root"}])",
                                      R"([{"slot":[{"name":"s","display":[)" + display + "]}]}]", animations),
                         MakeAtlas());
        if (!armature) return nullptr;
        auto* d = world.CreateEntity("armature")->AddComponent<ArmatureDisplay>();
        d->Initialize(armature);
        return d;
    }

    std::vector<Color32> Draw(ArmatureDisplay* d, float dt = 0) {
        d->AdvanceTime(dt);
        Camera::RenderAll();
        return Graphics::ReadScreenPixels();
    }
};

// Local (x, y up) to the pixel of a top-row-first picture (32 pixels per unit, origin at the centre).
Color32 PixelAt(const std::vector<Color32>& px, float x, float y) {
    return At(px, kScreen, int((x + 1) * 32), int((1 - y) * 32));
}

// A unit square mesh in armature space (y down): its top edge (v = 0) at armature y = -0.5.
constexpr const char* kSquare =
    R"({"name":"top","type":"mesh","vertices":[-0.5,-0.5,0.5,-0.5,0.5,0.5,-0.5,0.5],
        "uvs":[0,0,1,0,1,1,0,1],"triangles":[0,1,2,2,3,0]})";

TEST_F(DragonBonesRenderTest, ImageTurnsClockwiseWithYDownData) {
    camera->backgroundColor = kBlue;
    // The image is 4 x 1 pixels shown at a quarter of a unit per pixel, turned 90 degrees clockwise.
    auto* d =
        Make(R"({"name":"top","transform":{"scX":0.25,"scY":0.25}})", "[]", R"(,"transform":{"skX":90,"skY":90})");
    ASSERT_NE(d, nullptr);
    auto px = Draw(d);
    // Its left (red) half now points up on screen (armature -y), its right (green) half down.
    EXPECT_TRUE(Near(PixelAt(px, 0, 0.3f), kRed));
    EXPECT_TRUE(Near(PixelAt(px, 0, -0.3f), kGreen));
    EXPECT_TRUE(Near(PixelAt(px, 0.5f, 0), kBlueish));
}

TEST_F(DragonBonesRenderTest, DeformTimelineMovesTheMesh) {
    camera->backgroundColor = kBlue;
    // Over 10 frames every vertex moves 1 to the right (x offsets, y offsets 0).
    std::string animation = R"([{"name":"slide","duration":10,"ffd":[{"slot":"s","name":"top","frame":[
        {"duration":10,"tweenEasing":0},{"duration":0,"vertices":[1,0,1,0,1,0,1,0]}]}]}])";
    auto* d = Make(kSquare, animation);
    ASSERT_NE(d, nullptr);
    auto px = Draw(d);
    EXPECT_TRUE(Near(PixelAt(px, -0.25f, 0), kRed));
    EXPECT_TRUE(Near(PixelAt(px, 0.25f, 0), kGreen));
    d->armature()->animation().Play("slide");
    px = Draw(d, 0.5f); // half-way: moved by 0.5
    EXPECT_TRUE(Near(PixelAt(px, -0.25f, 0), kBlueish));
    EXPECT_TRUE(Near(PixelAt(px, 0.25f, 0), kRed));
    EXPECT_TRUE(Near(PixelAt(px, 0.75f, 0), kGreen));
    Bounds b = d->WorldBounds();
    EXPECT_NEAR(b.min().x, 0, 1e-4f);
    EXPECT_NEAR(b.max().x, 1, 1e-4f);
}

} // namespace
} // namespace narravel::test
