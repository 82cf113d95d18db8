// Image nodes in a real scene (camera, scene layers, camera rig, object roots), checked on the objects
// they build and on pixels read back from the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "drama/record_serializer.h"
#include "nodes/image/image_node.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx_test_support.h"
#include "resources/texture_loader.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "support/scene_node_fixture.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using platform::Color;
using platform::Color32;
using platform::Texture;
using BlendMode = ImageNode::BlendMode;

// Every request is for pictures.
class RecordingSink : public RecordingRequestSink {
public:
    // The kind checks use EXPECT because ASSERT returns without a value and does not compile in a
    // function that returns one. A wrong kind therefore fails the test but the keys still come
    // back.
    std::vector<std::string> Requests() const {
        for (const auto& [key, kind] : requests)
            EXPECT_EQ(kind, std::type_index(typeid(TextureLoader)));
        for (const auto& [kind, count] : retains)
            EXPECT_EQ(kind, std::type_index(typeid(TextureLoader)));
        return Keys();
    }
};

// The defaults give an opaque white picture in Normal mode on layer "front", which SetUp creates.
// The position is the lower left corner and, like the size, is in scene pixels. An empty path
// stands for a plain white rectangle.
std::shared_ptr<ImageNode::Description> Image(const std::string& id, const std::string& path, float x, float y, float w,
                                              float h, BlendMode mode = BlendMode::Normal, Color c = Color::White(),
                                              const std::string& layer = "front") {
    auto d = std::make_shared<ImageNode::Description>();
    d->id = id;
    d->path = path;
    d->layer = layer;
    d->x = x, d->y = y, d->w = w, d->h = h;
    d->blendMode = mode;
    d->r = c.r, d->g = c.g, d->b = c.b, d->a = c.a;
    return d;
}

// Layer "back" lies behind "front".
class ImageNodeTest : public SceneNodeTest {
protected:
    // SetUpScene has to run first, because it fills the layers that get their depths here. The
    // larger depth is the farther one, so "back" at 2 is drawn behind "front" at 1.
    void SetUp() override {
        SetUpScene({"back", "front"});
        layers[0]->SetDepth(2);
        layers[1]->SetDepth(1);
        kind = AddImageNodeKind(*world.CreateEntity("image kind"));
    }
    // This overload hides the template of the same name in the base class, so the call has to name
    // SceneNodeTest explicitly. A null result means that the node could not be built, which
    // callers check before using it.
    ImageNode::Node* Build(std::shared_ptr<ImageNode::Description> d) {
        return SceneNodeTest::Build<ImageNode::Node>(d);
    }
    // Makes a texture available under a path without reading a file. It has to happen before
    // Build, since a path that was never put here makes Build return null.
    void Put(const std::string& path, std::shared_ptr<Texture> t) { assets.Put<TextureLoader>(path, {}, std::move(t)); }

    ImageNode* kind = nullptr;
};

// One factor is widened to size_t before the multiplication, so the texel count is not computed in
// int. By default the texture is not readable by the CPU.
std::shared_ptr<Texture> Solid(int w, int h, Color32 c, bool readable = false) {
    return Texture::FromPixels32(uint32_t(w), uint32_t(h), std::vector<Color32>(size_t(w) * h, c), readable);
}

// The rectangle covers columns 10 to 59 and rows 20 to 69, so the probes sit on the first and last
// covered column and one pixel outside each.
TEST_F(ImageNodeTest, RectangleSpansWidthAndHeight) {
    Put("pic", Solid(200, 100, {255, 0, 0, 255}));
    ImageNode::Node* node = Build(Image("pic1", "pic", 10, 20, 50, 50));
    ASSERT_NE(node, nullptr);
    platform::Entity* quad = node->quad();
    EXPECT_EQ(quad->Name(), "pic1");
    platform::Vector3 s = quad->GetTransform().LocalScale(), p = quad->GetTransform().LocalPosition();
    // The quad's scale is the wanted size divided by the texture's size: 50 / 200 = 0.25 across
    // and 50 / 100 = 0.5 up. Equal width and height thus give unequal scales for a picture that is
    // not square.
    EXPECT_FLOAT_EQ(s.x, 0.25f);
    EXPECT_FLOAT_EQ(s.y, 0.5f);
    EXPECT_FLOAT_EQ(s.z, 1);
    EXPECT_EQ(p, (platform::Vector3{10, 20, 0}));
    EXPECT_EQ(quad->GetComponent<platform::QuadRenderer>()->texture()->wrapMode(), platform::TextureWrapMode::Clamp);
    EXPECT_EQ(quad->ChildCount(), 0u);
    EXPECT_TRUE(Near(Pixel(10, 20), {255, 0, 0, 255}));
    // The scene is 64 pixels high, so the rectangle's top row 69 lies outside it. The probe is
    // moved down by 20 to row 49 and still tests the last column.
    EXPECT_TRUE(Near(Pixel(59, 69 - 20), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(9, 20), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(60, 20), {0, 0, 0, 255}));
    EXPECT_EQ(node->GetLayers(), (std::vector<std::string>{"front"}));
    EXPECT_NE(Build(Image("flat", "pic", 0, 0, 0, 0)), nullptr); // no area, nothing fails
}

TEST_F(ImageNodeTest, NoPathIsATintedWhiteRectangleThatHitsEverywhere) {
    auto d = Image("white", "", 8, 8, 16, 8, BlendMode::Normal, {0.2f, 0.4f, 0.6f, 1});
    RecordingSink sink;
    // With no path there is nothing to load, so no request is recorded, yet the keep count of 3 is
    // still set.
    kind->Preload(sink, d);
    EXPECT_TRUE(sink.Requests().empty());
    EXPECT_EQ(sink.RetainCounts(), std::vector<int>{3});
    ImageNode::Node* node = Build(d);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->quad()->GetComponent<platform::QuadRenderer>()->texture(), Texture::White());
    // The description colour times a white texel gives the pixel: 0.2 * 255 = 51, 0.4 * 255 = 102
    // and 0.6 * 255 = 153.
    EXPECT_TRUE(Near(Pixel(12, 10), {51, 102, 153, 255}));
    // World point of scene pixel (x, y): one pixel is 1/32 world unit from the bottom-left (-1, -1).
    auto toWorld = [](float x, float y) { return platform::Vector2{x / 32 - 1, y / 32 - 1}; };
    // The rectangle covers x from 8 to 24 and y from 8 to 16. The hits lie half a pixel inside
    // opposite corners, and the misses half a pixel past the right and the lower edge.
    EXPECT_TRUE(node->HitTest(toWorld(8.5f, 8.5f)));
    EXPECT_TRUE(node->HitTest(toWorld(23.5f, 15.5f)));
    EXPECT_FALSE(node->HitTest(toWorld(24.5f, 10)));
    EXPECT_FALSE(node->HitTest(toWorld(10, 7.5f)));
}

// Two nodes that share a path make two requests, so Preload itself does not merge duplicates. A
// description of another kind adds no request and does not throw, but it still sets the count.
TEST_F(ImageNodeTest, PreloadRequestsThePathAndAlwaysSetsTheKeepCount) {
    RecordingSink sink;
    kind->Preload(sink, Image("a", "pics/a.png", 0, 0, 1, 1));
    kind->Preload(sink, Image("b", "pics/a.png", 0, 0, 1, 1));
    kind->Preload(sink, std::make_shared<SceneGraph::NodeDescription>()); // another kind
    EXPECT_EQ(sink.Requests(), (std::vector<std::string>{"pics/a.png", "pics/a.png"}));
    EXPECT_EQ(sink.RetainCounts(), (std::vector<int>{3, 3, 3}));
}

// Two sorts of failure are kept apart. Wrong arguments, such as a foreign description or a null
// parent, throw; a well-formed description whose texture or layer cannot be found gives null.
TEST_F(ImageNodeTest, CreateFailures) {
    auto other = std::make_shared<SceneGraph::NodeDescription>();
    EXPECT_THROW(kind->Create(&assets, other, objects.empty() ? nullptr : objects[0]->root), std::invalid_argument);
    EXPECT_THROW(kind->Create(&assets, Image("x", "", 0, 0, 1, 1), nullptr), std::invalid_argument);
    EXPECT_EQ(Build(Image("missing", "not/loaded.png", 0, 0, 1, 1)), nullptr);
    EXPECT_EQ(Build(Image("nolayer", "", 0, 0, 1, 1, BlendMode::Normal, Color::White(), "nowhere")), nullptr);
    EXPECT_EQ(Build(Image("emptylayer", "", 0, 0, 1, 1, BlendMode::Normal, Color::White(), "")), nullptr);
}

// The material set-up of every mode.
struct TableCase {
    // Cast to BlendMode when the node is built, so that a value without a named mode can be tested
    // as well.
    int mode;
    std::vector<ImageNode::BlendPass> passes; // expected keyword and integers per pass
};

class ImageNodeTableTest : public ImageNodeTest, public ::testing::WithParamInterface<TableCase> {};

// Each pass has its own material. The first pass is drawn by the node's quad and a second one by a
// child of that quad, so the child count is one less than the number of passes.
TEST_P(ImageNodeTableTest, MaterialsFollowTheTable) {
    const TableCase& c = GetParam();
    ImageNode::Node* node = Build(Image("m" + std::to_string(c.mode), "", 0, 0, 4, 4, BlendMode(c.mode)));
    ASSERT_NE(node, nullptr);
    const auto& materials = node->GetMaterials();
    ASSERT_EQ(materials.size(), c.passes.size());
    platform::Entity* quad = node->quad();
    ASSERT_EQ(quad->ChildCount(), c.passes.size() - 1);
    if (c.passes.size() == 2) {
        platform::Entity* second = quad->Child(0);
        EXPECT_EQ(second->Name(), "m" + std::to_string(c.mode) + "_add_blend");
        // The small negative z puts the second pass just in front of the first. It is relative to
        // the parent, so it holds wherever the node is placed.
        EXPECT_EQ(second->GetTransform().LocalPosition(), (platform::Vector3{0, 0, -0.001f}));
        EXPECT_EQ(second->Layer(), quad->Layer());
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        const platform::Material& m = *materials[i];
        const ImageNode::BlendPass& want = c.passes[i];
        // A fresh material carries the keyword of its pass and no other; in particular, SATURATION
        // is not on yet.
        EXPECT_EQ(m.keywords().size(), want.keyword.empty() ? 0u : 1u);
        if (!want.keyword.empty()) {
            EXPECT_TRUE(m.IsKeywordEnabled(want.keyword)) << want.keyword;
        }
        // A negative srcBlend in the table means that the blend integers must not be set at all.
        // The test looks for the stored value itself, because reading the integer could not tell
        // an unset property from a default.
        const bool set = want.srcBlend >= 0;
        EXPECT_EQ(m.FindValue(platform::Shader::PropertyToID("_SrcBlend")) != nullptr, set);
        if (!set) continue;
        EXPECT_EQ(m.GetInt("_SrcBlend"), want.srcBlend);
        EXPECT_EQ(m.GetInt("_DstBlend"), want.dstBlend);
        EXPECT_EQ(m.GetInt("_BlendOp"), want.blendOp);
    }
}

// A row lists the mode and then, per pass, the keyword, source factor, destination factor and
// blend operation. For example, row 3 holds 1, 6, 0, which Expected spells out as One,
// OneMinusSrcColor, Add. Row 14 lies past the last mode that Expected handles: the node is still
// built, with one pass, no keyword and no blend integers.
INSTANTIATE_TEST_SUITE_P(
    Modes, ImageNodeTableTest,
    ::testing::Values(TableCase{0, {{"", 5, 10, 0}}}, TableCase{1, {{"BLEND_DARKEN", 1, 1, 3}}},
                      TableCase{2, {{"BLEND_MULTIPLY", 2, 10, 0}}}, TableCase{3, {{"BLEND_COLOR_BURN", 1, 6, 0}}},
                      TableCase{4, {{"BLEND_LINEAR_BURN", 1, 1, 0}}}, TableCase{5, {{"BLEND_LIGHTEN", 1, 1, 4}}},
                      TableCase{6, {{"BLEND_MULTIPLY", 1, 6, 0}}}, TableCase{7, {{"BLEND_COLOR_DODGE", 2, 0, 0}}},
                      TableCase{8, {{"", 5, 1, 0}}},
                      TableCase{9, {{"BLEND_OVERLAY", 2, 2, 0}, {"BLEND_OVERLAY2", 2, 0, 0}}},
                      TableCase{10, {{"BLEND_SOFT_LIGHT", 2, 2, 0}, {"BLEND_SOFT_LIGHT2", 2, 0, 0}}},
                      TableCase{11, {{"BLEND_HARD_LIGHT", 1, 1, 0}, {"BLEND_HARD_LIGHT2", 2, 0, 0}}},
                      TableCase{12, {{"BLEND_VIVID_LIGHT", 2, 0, 0}, {"BLEND_VIVID_LIGHT2", 1, 6, 0}}},
                      TableCase{13, {{"BLEND_LINEAR_LIGHT", 1, 1, 0}, {"BLEND_LINEAR_LIGHT2", 1, 1, 2}}},
                      TableCase{14, {{"", -1, -1, -1}}}),
    [](const auto& p) { return "Mode" + std::to_string(p.param.mode); });

// Blend modes on read-back pixels: an opaque backdrop D in layer "back", the picture S (alpha a) over it in
// "front". The expected values are the modes' formulas (see shaders/Scene2D/Image.glsl); the exact ones
// are checked against the textbook result too. Color burn, Linear burn and Color dodge are the table's
// blend state applied to the shader's output o, which an 8-bit target clamps to 0..1 first (eightBit).
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Gives x at t = 0 and y at t = 1. Mix(1, s, a) therefore fades a factor towards 1, which leaves
// the backdrop alone where the picture is transparent.
float Mix(float x, float y, float t) { return x + (y - x) * t; }

// Works on one channel and does not clamp the final value, so the caller has to. The eightBit flag
// matters only to the three modes that pass their shader output through out.
float Expected(BlendMode m, float d, float s, float a, bool eightBit = true) {
    auto out = [eightBit](float o) { return eightBit ? Clamp01(o) : o; };
    switch (m) {
    case BlendMode::Normal:
        return s * a + d * (1 - a);
    case BlendMode::Darken:
        // At alpha 0 the second operand is 1, so the minimum is the backdrop.
        return std::min(d, Mix(1, s, a));
    case BlendMode::Multiply:
        return d * Mix(1, s, a);
    case BlendMode::ColorBurn: { // One, OneMinusSrcColor, Add
        // For s below 1 this output is negative, so an 8-bit target clamps it to 0 and the
        // backdrop stays as it is. Unclamped, d = 0.6 and s = 0.8 give o = -0.25 and a result of
        // -0.25 + 0.6 * 1.25 = 0.5. The division needs s above 0.
        const float o = out((1 - 1 / s) * a);
        return o + d * (1 - o);
    }
    case BlendMode::LinearBurn: // One, One, Add
        // The added term is never positive, so on an 8-bit target it becomes 0 and the result is
        // d. Without the clamp, d = 0.6 and s = 0.7 give 0.3.
        return d + out((s - 1) * a);
    case BlendMode::Lighten:
        return std::max(d, s * a);
    case BlendMode::Screen:
        // The same form as colour burn, o + d * (1 - o), here with o = s * a. Rows 3 and 6 of the
        // table share their blend integers for that reason.
        return s * a + d * (1 - s * a);
    case BlendMode::ColorDodge: // DstColor, Zero, Add
        // The factor is at least 1 for s from 0 to below 1, so an 8-bit target clamps it to 1 and
        // d is unchanged. Unclamped, d = 0.3 and s = 0.4 give 0.3 / 0.6 = 0.5. An s of 1 would
        // divide by zero.
        return d * out(Mix(1, 1 / (1 - s), a));
    case BlendMode::LinearDodge:
        return d + s * a;
    case BlendMode::Overlay:
        // Neither this formula nor the one for soft light has an alpha term, so PixelCases
        // compares both at alpha 1 only. With d = 0.5 and s = 0.6 the sum is 0.5 + 0.7 and the
        // result 0.6.
        return d * (d + Clamp01(2 * s - 0.5f));
    case BlendMode::SoftLight:
        return d * (d + s);
    case BlendMode::HardLight:
        // Brightens from s = 0.5 upwards and darkens below it. Both branches give d at exactly
        // 0.5, so there is no step between them.
        return s >= 0.5f ? d + (2 * s - 1) * a : d * Mix(1, 2 * s, a);
    case BlendMode::VividLight: {
        // The dark half multiplies as hard light does. The bright half screens with o = 2s - 1
        // instead of adding, so it cannot pass 1 for inputs from 0 to 1.
        if (s < 0.5f) return d * Mix(1, 2 * s, a);
        float o = (2 * s - 1) * a;
        return o + d * (1 - o);
    }
    case BlendMode::LinearLight:
        // The term changes sign at s = 0.5. With d = 0.8, s = 0.25 and alpha 1 the result is 0.8 -
        // 0.5 = 0.3.
        return d + (2 * s - 1) * a;
    }
    // Reached only by a value that has no case above, since the switch has no default.
    return 0;
}

struct PixelCase {
    BlendMode mode;
    float alpha;
};

class ImageNodeBlendTest : public ImageNodeTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(ImageNodeBlendTest, ReadBackMatchesTheMode) {
    const PixelCase& c = GetParam();
    // The picture's channels lie on both sides of 0.5, so one pixel exercises both branches of the
    // hard light and vivid light formulas.
    const Color d{0.3f, 0.6f, 0.8f, 1}, s{0.4f, 0.7f, 0.25f, c.alpha};
    ASSERT_NE(Build(Image("backdrop", "", 0, 0, 32, 32, BlendMode::Normal, d, "back")), nullptr);
    ASSERT_NE(Build(Image("picture", "", 8, 8, 16, 16, c.mode, s)), nullptr);
    const Color32 got = Pixel(16, 16);
    // The clamp has to come before the conversion to bytes. Linear dodge gives 0.6 + 0.7 = 1.3 in
    // green, which would not fit in a uint8_t. As a full example, Multiply at alpha 0.5 gives red
    // 0.3 * 0.7 = 0.21, which rounds to 54.
    const float want[3] = {Clamp01(Expected(c.mode, d.r, s.r, s.a)), Clamp01(Expected(c.mode, d.g, s.g, s.a)),
                           Clamp01(Expected(c.mode, d.b, s.b, s.a))};
    // Alpha is copied from the pixel that was read, so only the colour channels are compared. The
    // tolerance of 3 leaves room for rounding on the device.
    const Color32 expected{uint8_t(std::lround(want[0] * 255)), uint8_t(std::lround(want[1] * 255)),
                           uint8_t(std::lround(want[2] * 255)), got.a};
    EXPECT_TRUE(Near(got, expected, 3));
    EXPECT_TRUE(Near(Pixel(4, 4), {77, 153, 204, 255})); // the backdrop beside the picture is untouched
}

// Gives 14 cases at full alpha and 7 at half alpha, 21 in all. A mode belongs in the second list
// only if its formula in Expected takes alpha into account.
std::vector<PixelCase> PixelCases() {
    std::vector<PixelCase> v;
    for (int m = 0; m <= 13; ++m)
        v.push_back({BlendMode(m), 1});
    for (BlendMode m : {BlendMode::Normal, BlendMode::Multiply, BlendMode::Screen, BlendMode::LinearBurn,
                        BlendMode::LinearDodge, BlendMode::HardLight, BlendMode::LinearLight})
        v.push_back({m, 0.5f});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Modes, ImageNodeBlendTest, ::testing::ValuesIn(PixelCases()), [](const auto& p) {
    // GoogleTest needs unique names within a suite. Without the suffix, Multiply would appear as
    // Mode2 twice.
    return "Mode" + std::to_string(int(p.param.mode)) + (p.param.alpha < 1 ? "HalfAlpha" : "");
});

// Checks the reference formulas themselves, with no scene or device, so that a mistake in Expected
// does not silently become the standard for the pixel tests.
TEST(ImageNodeFormulaTest, ExactModesAgreeWithTheTextbook) {
    // d, s pairs inside the ranges where each formula is exact.
    EXPECT_FLOAT_EQ(Expected(BlendMode::Multiply, 0.5f, 0.4f, 1), 0.2f);
    EXPECT_FLOAT_EQ(Expected(BlendMode::Screen, 0.5f, 0.4f, 1), 1 - 0.5f * 0.6f);
    // The burns and the dodge are exact where the target keeps values outside 0..1.
    EXPECT_FLOAT_EQ(Expected(BlendMode::ColorBurn, 0.6f, 0.8f, 1, false), 1 - 0.4f / 0.8f);
    EXPECT_FLOAT_EQ(Expected(BlendMode::LinearBurn, 0.6f, 0.7f, 1, false), 0.6f + 0.7f - 1);
    EXPECT_FLOAT_EQ(Expected(BlendMode::ColorDodge, 0.3f, 0.4f, 1, false), 0.3f / 0.6f);
    // At half alpha the unclamped burn has to lie halfway between backdrop and full burn: o =
    // -0.125 gives -0.125 + 0.6 * 1.125 = 0.55, midway between 0.6 and 0.5.
    EXPECT_FLOAT_EQ(Expected(BlendMode::ColorBurn, 0.6f, 0.8f, 0.5f, false), Mix(0.6f, 1 - 0.4f / 0.8f, 0.5f));
    EXPECT_FLOAT_EQ(Expected(BlendMode::HardLight, 0.6f, 0.3f, 1), 2 * 0.3f * 0.6f);
    EXPECT_FLOAT_EQ(Expected(BlendMode::LinearLight, 0.3f, 0.6f, 1), 0.3f + 2 * 0.6f - 1);
    EXPECT_FLOAT_EQ(Expected(BlendMode::Overlay, 0.5f, 0.6f, 1), 0.6f);
    EXPECT_FLOAT_EQ(Expected(BlendMode::SoftLight, 0.5f, 0.6f, 1), 0.5f * (2 * 0.6f + (1 - 2 * 0.6f) * 0.5f));
}

TEST_F(ImageNodeTest, TransparentTexelsLeaveTheBackdropInEveryMode) {
    const Color d{0.3f, 0.6f, 0.8f, 1};
    ASSERT_NE(Build(Image("backdrop", "", 0, 0, 64, 64, BlendMode::Normal, d, "back")), nullptr);
    // The texels have alpha 0 but a visible colour, so a mode that ignored alpha would change the
    // backdrop.
    Put("clear", Solid(4, 4, {200, 100, 50, 0}));
    for (int m = 0; m <= 13; ++m)
        Build(Image("clear" + std::to_string(m), "clear", float(m * 4), 0, 4, 4, BlendMode(m)));
    // The tiles are 4 pixels wide and side by side, the last one ending at column 56 of 64. Each
    // probe is at the middle of its own tile.
    for (int m = 0; m <= 13; ++m)
        EXPECT_TRUE(Near(Pixel(m * 4 + 2, 2), {77, 153, 204, 255})) << "mode " << m;
}

// Overlay is used because it has two materials, so the test shows that the colour and the
// saturation keyword reach both passes.
TEST_F(ImageNodeTest, SetLayerColor) {
    auto d = Image("tinted", "", 0, 0, 8, 8, BlendMode::Overlay, {0.5f, 1, 1, 1});
    ImageNode::Node* node = Build(d);
    ASSERT_NE(node, nullptr);
    const auto& materials = node->GetMaterials();
    ASSERT_EQ(materials.size(), 2u);
    // The alpha on a material belongs to somebody else. SetLayerColor must carry it through, and
    // it does so for each material separately: later the first still has 0.5 and the second 1.
    materials[0]->SetColor(Color{1, 1, 1, 0.5f}); // as the camera-alpha node would

    node->SetLayerColor("back", {0, 0, 0, 1}, 0); // another layer: nothing
    EXPECT_EQ(materials[0]->color(), (Color{1, 1, 1, 0.5f}));
    EXPECT_FALSE(node->saturationEnabled());

    // Red 0.5 comes from the description (1 * 0.5) and green 0.5 from the tint (0.5 * 1). A
    // saturation of 1.0005 counts as unchanged and leaves the keyword off, while 1.002 below turns
    // it on.
    node->SetLayerColor("front", {1, 0.5f, 1, 0.1f}, 1.0005f);
    EXPECT_FALSE(materials[0]->IsKeywordEnabled("SATURATION"));
    Color c = materials[0]->color();
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(c.a, 0.5f); // kept; the tint's alpha is not used
    EXPECT_FLOAT_EQ(materials[1]->color().a, 1);

    node->SetLayerColor("front", Color::White(), 1.002f);
    EXPECT_TRUE(node->saturationEnabled());
    for (const auto& m : materials)
        EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));
    // Once on, the keyword stays on. Going back to 1 writes the neutral value instead of switching
    // the shader variant again.
    node->SetLayerColor("front", Color::White(), 1);
    for (const auto& m : materials) {
        EXPECT_TRUE(m->IsKeywordEnabled("SATURATION"));
        EXPECT_FLOAT_EQ(m->GetFloat("_Saturation"), 1);
    }
}

// The layer colour goes on the materials and the description colour stays on the renderer: both multiply.
TEST_F(ImageNodeTest, LayerColourMultipliesTheDescriptionColourAndSaturates) {
    Put("grey", Solid(4, 4, {255, 255, 255, 255}));
    ImageNode::Node* node = Build(Image("c", "grey", 0, 0, 16, 16, BlendMode::Normal, {0.5f, 1, 1, 1}));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(Near(Pixel(8, 8), {128, 255, 255, 255}));
    node->SetLayerColor("front", Color::White(), 1);
    // Even a white tint darkens red here, because the material now also carries the description's
    // 0.5: 0.5 * 0.5 * 255 is about 64. Until the first SetLayerColor only the renderer applied
    // it, giving 128. With a tint of 0.5 red drops to 0.125, or 32.
    EXPECT_TRUE(Near(Pixel(8, 8), {64, 255, 255, 255}));
    EXPECT_EQ(node->quad()->GetComponent<platform::QuadRenderer>()->color(), (Color{0.5f, 1, 1, 1}));
    node->SetLayerColor("front", {0.5f, 0.5f, 1, 1}, 1);
    EXPECT_TRUE(Near(Pixel(8, 8), {32, 128, 255, 255}));
}

TEST_F(ImageNodeTest, HitTestReadsThePicturesAlphaThroughTheDevice) {
    // Left half opaque, right half transparent; no CPU copy is kept.
    std::vector<Color32> px(4 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            px[size_t(y) * 4 + x] = x < 2 ? Color32{9, 9, 9, 255} : Color32{9, 9, 9, 0};
    auto t = Texture::FromPixels32(4, 2, px);
    // Makes sure that the test takes the intended path: with a CPU copy the alpha could be read
    // without the device.
    ASSERT_FALSE(t->IsReadable());
    Put("half", t);
    ImageNode::Node* node = Build(Image("half", "half", 16, 16, 32, 16));
    ASSERT_NE(node, nullptr);
    auto toWorld = [](float x, float y) { return platform::Vector2{x / 32 - 1, y / 32 - 1}; };
    // The 4 by 2 texture is stretched over 32 by 16 pixels, so a texel is 8 pixels wide and high.
    // The opaque half covers x from 16 to 32, which makes 31 a hit and 33 a miss.
    EXPECT_TRUE(node->HitTest(toWorld(17, 17)));
    EXPECT_TRUE(node->HitTest(toWorld(31, 31)));
    EXPECT_FALSE(node->HitTest(toWorld(33, 17)));
    EXPECT_FALSE(node->HitTest(toWorld(47, 31)));
    EXPECT_FALSE(node->HitTest(toWorld(15, 20))); // outside
    EXPECT_FALSE(node->HitTest(toWorld(20, 33)));
}

TEST_F(ImageNodeTest, BoundsFollowTheHierarchy) {
    ImageNode::Node* node = Build(Image("b", "", 16, 8, 32, 16));
    ASSERT_NE(node, nullptr);
    platform::Bounds box;
    EXPECT_TRUE(node->GetBounds(box));
    // Bounds are in world units: the left edge at pixel 16 is 16 / 32 - 1 = -0.5 and the top at 8
    // + 16 = 24 is -0.25.
    EXPECT_NEAR(box.min().x, 16.0f / 32 - 1, 1e-5f);
    EXPECT_NEAR(box.max().y, 24.0f / 32 - 1, 1e-5f);
    // An inactive parent is enough to leave the node without bounds. It is switched on again so
    // that the last check depends on the node's own state alone.
    node->quad()->Parent()->SetActive(false);
    EXPECT_FALSE(node->GetBounds(box));
    node->quad()->Parent()->SetActive(true);
    node->SetActive(false);
    EXPECT_FALSE(node->GetBounds(box));
}

TEST_F(ImageNodeTest, DepthMovesBothPasses) {
    ImageNode::Node* node = Build(Image("z", "", 3, 4, 8, 8, BlendMode::HardLight));
    // Only z changes; x and y keep the values from the description.
    node->SetDepth(0.5f);
    EXPECT_EQ(node->quad()->GetTransform().LocalPosition(), (platform::Vector3{3, 4, 0.5f}));
    // The second pass hangs under the first, so it follows; it stays its offset in front.
    EXPECT_EQ(node->quad()->Child(0)->GetTransform().LocalPosition(), (platform::Vector3{0, 0, -0.001f}));
}

TEST_F(ImageNodeTest, ReplaceShaderKeepsKeywordsAndBlendIntegers) {
    ImageNode::Node* node = Build(Image("r", "", 0, 0, 8, 8, BlendMode::VividLight));
    node->SetLayerColor("front", {0.5f, 0.5f, 0.5f, 1}, 0.5f);
    // This copies the list, and with it the shared pointers. A reference would show the new
    // materials after the shader is replaced, and there would be nothing to compare with.
    auto old = node->GetMaterials();
    auto shader = platform::Shader::Find("Scene2D/Image");
    node->ReplaceShader(shader);
    const auto& fresh = node->GetMaterials();
    ASSERT_EQ(fresh.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(fresh[i], old[i]);
        EXPECT_EQ(fresh[i]->keywords(), old[i]->keywords());
        EXPECT_TRUE(fresh[i]->IsKeywordEnabled("SATURATION"));
        for (const char* p : {"_SrcBlend", "_DstBlend", "_BlendOp"})
            EXPECT_EQ(fresh[i]->GetInt(p), old[i]->GetInt(p));
        // The tint of 0.5 and the saturation of 0.5 set above are gone, although the SATURATION
        // keyword is kept. Whoever replaces the shader has to call SetLayerColor again to get them
        // back.
        EXPECT_EQ(fresh[i]->color(), Color::White()); // nothing else moves over
        EXPECT_FLOAT_EQ(fresh[i]->GetFloat("_Saturation"), 1);
    }
    EXPECT_TRUE(node->saturationEnabled());
}

TEST_F(ImageNodeTest, SharedPictureSurvivesReleaseOfOneNode) {
    auto t = Solid(4, 4, {0, 255, 0, 255});
    Put("shared", t);
    ImageNode::Node* a = Build(Image("a", "shared", 0, 0, 16, 16));
    ImageNode::Node* b = Build(Image("b", "shared", 32, 0, 16, 16, BlendMode::Overlay));
    ASSERT_TRUE(a && b);
    // Both quads point to the very same texture object, so releasing one node must not destroy it
    // for the other.
    EXPECT_EQ(a->quad()->GetComponent<platform::QuadRenderer>()->texture(), t);
    EXPECT_EQ(b->quad()->GetComponent<platform::QuadRenderer>()->texture(), t);
    // Destruction is deferred, so the world is flushed before the checks. The node object itself
    // outlives Release: it has no quad or materials any more but still reports its layer.
    b->Release();
    world.FlushDestroyed();
    EXPECT_EQ(b->quad(), nullptr);
    EXPECT_EQ(b->GetLayers(), (std::vector<std::string>{"front"}));
    EXPECT_TRUE(b->GetMaterials().empty());
    EXPECT_TRUE(Near(Pixel(8, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(40, 8), {0, 0, 0, 255}));
}

// A second enabled component does not displace the first, and disabling it does not remove the
// first one's entry. At the last check both are disabled, so no factory is left.
TEST_F(ImageNodeTest, FirstRegistrationStays) {
    auto* second = world.CreateEntity("second kind")->AddComponent<ImageNode>();
    ImageNode::Description d;
    EXPECT_EQ(SceneGraph::FindFactory(d), kind);
    second->SetEnabled(false);
    EXPECT_EQ(SceneGraph::FindFactory(d), kind);
    kind->SetEnabled(false);
    EXPECT_EQ(SceneGraph::FindFactory(d), nullptr);
}

TEST(ImageNodeRecords, DescriptionRoundTrips) {
    RegisterImageNodeRecords();
    // Held through the base type on purpose, as the graph does with its nodes. The records must be
    // registered first, and reading back has to restore the concrete type, or the cast below gives
    // null.
    std::shared_ptr<SceneGraph::NodeDescription> d =
        Image("img", "pics/a.png", 1, 2, 3, 4, BlendMode::SoftLight, {0.1f, 0.2f, 0.3f, 0.4f}, "back");
    auto bytes = drama::RecordSerializer::Serialize(d);
    ASSERT_TRUE(bytes.has_value());
    auto back = std::dynamic_pointer_cast<ImageNode::Description>(
        drama::RecordSerializer::Deserialize<SceneGraph::NodeDescription>(*bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, "img");
    EXPECT_EQ(back->path, "pics/a.png");
    EXPECT_EQ(back->layer, "back");
    EXPECT_EQ(back->blendMode, BlendMode::SoftLight);
    EXPECT_FLOAT_EQ(back->h, 4);
    EXPECT_FLOAT_EQ(back->a, 0.4f);
}

} // namespace
} // namespace narravel::test
