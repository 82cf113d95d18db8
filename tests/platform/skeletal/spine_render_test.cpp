// Skeletons drawn headless with the skeleton shader, checked on read-back pixels: mesh placement and
// orientation, blend modes with straight and premultiplied alpha, two-colour tint, clipping, and the world
// bounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "../gfx_test_support.h"
#include "platform/gfx/shader.h"
#include "platform/skeletal/spine/spine_skeleton_animation.h"
#include "spine_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;
using namespace platform::spine;

constexpr Color kBlue{0, 0, 1, 1};

// A 4 x 1 page: red on its left half, green on its right.
constexpr const char* kAtlas = "page.png\nsize: 4, 1\nall\nbounds: 0, 0, 4, 1\n";

class SpineRenderTest : public GfxTest {
protected:
    // The page's four texels.
    std::vector<Color32> pagePixels = {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}};

    std::shared_ptr<SpineAtlas> MakeAtlas() {
        auto texture = Texture::FromPixels32(4, 1, pagePixels);
        auto material = std::make_shared<Material>(Shader::Find("Skeletal/Default"));
        std::string error;
        auto atlas = SpineAtlas::Parse(kAtlas, {{"page", texture}}, material, error);
        EXPECT_NE(atlas, nullptr) << error;
        return atlas;
    }

    // A unit square mesh on the root bone, turned by `rotation`, after optional other slots.
    SkeletonAnimation* Make(float rotation, const std::string& slotExtra = "", const std::string& extraSlots = "",
                            const std::string& extraAttachments = "", const std::string& animations = "") {
        std::string json = R"({"skeleton":{"spine":"4.1.0"},"bones":[{"name":"root","rotation":)" +
                           std::to_string(rotation) + R"(}],"slots":[)" + extraSlots +
                           R"({"name":"square","bone":"root","attachment":"all")" + slotExtra +
                           R"(}],"skins":[{"name":"default","attachments":{)" + extraAttachments +
                           R"("square":{"all":{"type":"mesh","uvs":[0,1,1,1,1,0,0,0],"triangles":[0,1,2,2,3,0],
                           "vertices":[-0.5,-0.5,0.5,-0.5,0.5,0.5,-0.5,0.5],"hull":4}}}}])" +
                           (animations.empty() ? "" : R"(,"animations":)" + animations) + "}";
        auto data = ReadSkeleton(json, MakeAtlas());
        if (!data) return nullptr;
        auto* anim = world.CreateEntity("skeleton")->AddComponent<SkeletonAnimation>();
        anim->Initialize(data);
        return anim;
    }

    std::vector<Color32> Draw(SkeletonAnimation* anim) {
        anim->Advance(0);
        Camera::RenderAll();
        return Graphics::ReadScreenPixels();
    }
};

// World (x, y) to the pixel of a top-row-first picture (32 pixels per unit, origin at the centre).
Color32 PixelAt(const std::vector<Color32>& px, float x, float y) {
    return At(px, kScreen, int((x + 1) * 32), int((1 - y) * 32));
}

TEST_F(SpineRenderTest, MeshIsPlacedAndTurnedByItsBone) {
    camera->backgroundColor = kBlue;
    auto* anim = Make(90);
    ASSERT_NE(anim, nullptr);
    auto px = Draw(anim);
    // Turned a quarter: the picture's left (red) is at the bottom, its right (green) on top.
    EXPECT_TRUE(Near(PixelAt(px, 0, -0.3f), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(px, 0, 0.3f), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(px, 0.75f, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(px, 0, 0.75f), {0, 0, 255, 255}));
    Bounds b = anim->WorldBounds();
    EXPECT_NEAR(b.min().x, -0.5f, 1e-4f);
    EXPECT_NEAR(b.max().y, 0.5f, 1e-4f);
}

struct BlendCase {
    const char* name;
    const char* slot; // slot fields
    int premultiplied;
    Color32 red; // where the red half lies over blue
};

class SpineBlendTest : public SpineRenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SpineBlendTest, BlendModesOverBlue) {
    const BlendCase& c = GetParam();
    camera->backgroundColor = kBlue;
    auto* anim = Make(0, c.slot);
    ASSERT_NE(anim, nullptr);
    anim->meshBuilder().premultipliedAlpha = c.premultiplied;
    auto px = Draw(anim);
    EXPECT_TRUE(Near(PixelAt(px, -0.3f, 0), c.red, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SpineBlendTest,
    ::testing::Values(
        BlendCase{"NormalStraightHalf", R"(,"color":"ffffff80")", 0, {128, 0, 127, 255}},
        BlendCase{"NormalPremultipliedHalf", R"(,"color":"ffffff80")", 1, {128, 0, 127, 255}},
        BlendCase{"AdditiveStraightHalf", R"(,"color":"ffffff80","blend":"additive")", 0, {128, 0, 255, 255}},
        BlendCase{"AdditivePremultipliedHalf", R"(,"color":"ffffff80","blend":"additive")", 1, {128, 0, 255, 255}},
        BlendCase{"Multiply", R"(,"blend":"multiply")", 0, {0, 0, 0, 255}},
        BlendCase{"Screen", R"(,"blend":"screen")", 1, {255, 0, 255, 255}}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct TwoColorCase {
    const char* name;
    const char* slot; // slot fields
    int premultiplied;
    const char* animation; // an rgba2 timeline of the slot, posed at 0.5 s; empty for none
    Color32 red, green;    // where the red and green halves lie over black
};

class SpineTwoColorTest : public SpineRenderTest, public ::testing::WithParamInterface<TwoColorCase> {};

// The texture's dark parts take the dark colour: on the red half the missing green and blue, on the green
// half the missing red and blue.
TEST_P(SpineTwoColorTest, DarkColourFillsWhatTheTextureLacks) {
    const TwoColorCase& c = GetParam();
    camera->backgroundColor = {0, 0, 0, 1};
    const std::string animations =
        *c.animation ? std::string(R"({"a":{"slots":{"square":{"rgba2":)") + c.animation + "}}}}" : "";
    auto* anim = Make(0, c.slot, "", "", animations);
    ASSERT_NE(anim, nullptr);
    anim->meshBuilder().premultipliedAlpha = c.premultiplied;
    if (*c.animation) {
        anim->state()->SetAnimation(0, *anim->skeleton()->data().FindAnimation("a"), false);
        anim->Advance(0.5f);
    }
    auto px = Draw(anim);
    EXPECT_TRUE(Near(PixelAt(px, -0.3f, 0), c.red, 3));
    EXPECT_TRUE(Near(PixelAt(px, 0.3f, 0), c.green, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Tints, SpineTwoColorTest,
    ::testing::Values(
        TwoColorCase{"BlueDarkStraight", R"(,"dark":"0000ff")", 0, "", {255, 0, 255, 255}, {0, 255, 255, 255}},
        TwoColorCase{"BlueDarkPremultiplied", R"(,"dark":"0000ff")", 1, "", {255, 0, 255, 255}, {0, 255, 255, 255}},
        // Half the light alpha fades the dark colour with it.
        TwoColorCase{"HalfAlphaPremultiplied",
                     R"(,"color":"ffffff80","dark":"0000ff")",
                     1,
                     "",
                     {128, 0, 128, 255},
                     {0, 128, 128, 255}},
        TwoColorCase{"HalfAlphaStraight",
                     R"(,"color":"ffffff80","dark":"0000ff")",
                     0,
                     "",
                     {128, 0, 128, 255},
                     {0, 128, 128, 255}},
        // Light grey tint with a black dark colour: the plain tint.
        TwoColorCase{"BlackDarkIsThePlainTint",
                     R"(,"color":"808080ff","dark":"000000")",
                     0,
                     "",
                     {128, 0, 0, 255},
                     {0, 128, 0, 255}},
        // Dark colour from black at 0 s to green at 1 s, posed half-way.
        TwoColorCase{"AnimatedDark",
                     R"(,"dark":"000000")",
                     0,
                     R"([{"light":"ffffffff","dark":"000000"},{"time":1,"light":"ffffffff","dark":"00ff00"}])",
                     {255, 128, 0, 255},
                     {0, 255, 0, 255}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A half-transparent red page, stored premultiplied or straight: both draw the same, so each storage has
// its own form of the tint.
TEST_F(SpineRenderTest, TwoColourTintOfATranslucentPageFollowsItsStorage) {
    camera->backgroundColor = {0, 0, 0, 1};
    for (const int premultiplied : {0, 1}) {
        pagePixels.assign(4, premultiplied ? Color32{128, 0, 0, 128} : Color32{255, 0, 0, 128});
        auto* anim = Make(0, R"(,"dark":"0000ff")");
        ASSERT_NE(anim, nullptr);
        anim->meshBuilder().premultipliedAlpha = premultiplied;
        auto px = Draw(anim);
        EXPECT_TRUE(Near(PixelAt(px, 0, 0), {128, 0, 128, 255}, 3)) << premultiplied;
        anim->GetEntity().Destroy();
    }
}

TEST_F(SpineRenderTest, OnlySkeletonsWithADarkColourGetTheSecondVertexColour) {
    for (const bool dark : {false, true}) {
        auto* anim = Make(0, dark ? R"(,"dark":"0000ff")" : "");
        ASSERT_NE(anim, nullptr);
        anim->Advance(0);
        const Mesh* mesh = anim->renderer()->CurrentMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->colors2().size(), dark ? mesh->vertices().size() : 0u) << dark;
        ASSERT_FALSE(anim->renderer()->sharedMaterials().empty());
        EXPECT_EQ(
            anim->renderer()->sharedMaterials()[0]->IsKeywordEnabled(skeletal::SkeletalMeshBuilder::kTwoColorKeyword),
            dark);
        anim->GetEntity().Destroy();
    }
}

TEST_F(SpineRenderTest, ClippingCutsTheSlotsUpToItsEnd) {
    camera->backgroundColor = kBlue;
    // A clipping triangle-free quad over the left half (x < 0).
    auto* anim = Make(0, "", R"({"name":"clip","bone":"root","attachment":"c"},)",
                      R"("clip":{"c":{"type":"clipping","end":"square","vertexCount":4,
                      "vertices":[-1,-1,0,-1,0,1,-1,1]}},)");
    ASSERT_NE(anim, nullptr);
    auto px = Draw(anim);
    EXPECT_TRUE(Near(PixelAt(px, -0.3f, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(px, 0.3f, 0), {0, 0, 255, 255}));
}

struct ConcaveClipCase {
    const char* name;
    const char* vertices; // the clipping outline
    std::vector<std::pair<Vector2, Color32>> expected;
};

class SpineConcaveClipTest : public SpineRenderTest, public ::testing::WithParamInterface<ConcaveClipCase> {};

// Concave outlines clip to their own shape, not to the convex part every edge agrees on.
TEST_P(SpineConcaveClipTest, ConcaveOutlineKeepsWhatLiesInside) {
    const ConcaveClipCase& c = GetParam();
    camera->backgroundColor = kBlue;
    const std::string vertices = c.vertices;
    const auto count = (std::count(vertices.begin(), vertices.end(), ',') + 1) / 2;
    auto* anim = Make(0, "", R"({"name":"clip","bone":"root","attachment":"c"},)",
                      R"("clip":{"c":{"type":"clipping","end":"square","vertexCount":)" + std::to_string(count) +
                          R"(,"vertices":[)" + vertices + "]}},");
    ASSERT_NE(anim, nullptr);
    auto px = Draw(anim);
    for (const auto& [point, colour] : c.expected)
        EXPECT_TRUE(Near(PixelAt(px, point.x, point.y), colour)) << point.x << ", " << point.y;
}

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBackground{0, 0, 255, 255};

INSTANTIATE_TEST_SUITE_P(
    Outlines, SpineConcaveClipTest,
    ::testing::Values(
        // Everything but the top-right quarter.
        ConcaveClipCase{
            "LShape",
            "-1,-1, 1,-1, 1,0, 0,0, 0,1, -1,1",
            {{{0.3f, 0.3f}, kBackground}, {{0.3f, -0.3f}, kGreen}, {{-0.3f, 0.3f}, kRed}, {{-0.3f, -0.3f}, kRed}}},
        // A notch cut down from the top, wound clockwise (points where the page's halves are pure).
        ConcaveClipCase{"ClockwiseUShape",
                        "-1,1, -0.25,1, -0.25,-0.25, 0.25,-0.25, 0.25,1, 1,1, 1,-1, -1,-1",
                        {{{0.1f, 0.2f}, kBackground},
                         {{-0.1f, 0.2f}, kBackground},
                         {{0.2f, -0.4f}, kGreen},
                         {{-0.3f, 0.3f}, kRed},
                         {{0.3f, 0.3f}, kGreen}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

} // namespace
} // namespace narravel::test
