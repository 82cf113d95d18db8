// The node kinds built on the image node (scrolling pictures, breath, camera alpha) in a real scene,
// checked on the material properties they drive and on pixels read back from the device.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "drama/record_serializer.h"
#include "nodes/image/breath_node.h"
#include "nodes/image/camera_alpha_node.h"
#include "nodes/image/image_node.h"
#include "nodes/image/image_scroll_node.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx_test_support.h"
#include "resources/texture_loader.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "scene/transform_node.h"
#include "support/log_capture.h"
#include "support/scene_node_fixture.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using legacy::BreathNode;
using legacy::CameraAlphaNode;
using platform::Color;
using platform::Color32;
using platform::Texture;
using platform::Vector4;

// Every draw is 0: the breath phases are then all 0.
class ZeroRandom : public platform::RandomSource {
public:
    uint32_t NextUInt() override { return 0; }
};

// Works for any description with these image fields. An empty path is valid and gives a plain
// white picture, which many tests use to avoid a texture. A test that needs a failing layer
// overwrites "front" afterwards.
template <class D> std::shared_ptr<D> Picture(const std::string& id, const std::string& path, float w, float h) {
    auto d = std::make_shared<D>();
    d->id = id;
    d->path = path;
    d->layer = "front";
    d->w = w, d->h = h;
    return d;
}

std::shared_ptr<Texture> Columns(const std::vector<Color32>& colours, int width, int height) {
    std::vector<Color32> px(size_t(width) * height);
    // Column x takes colour x * count / width, rounded down: with 4 colours over 64 texels, x = 15
    // gives colour 0 and x = 16 gives colour 1. All rows are equal, so the picture looks the same
    // upside down.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[size_t(y) * width + x] = colours[size_t(x) * colours.size() / width];
    return Texture::FromPixels32(uint32_t(width), uint32_t(height), px);
}

int Id(const char* property) { return platform::Shader::PropertyToID(property); }

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// One scene layer "front" and the image node kinds on one host entity.
class ImageEffectNodesTest : public SceneNodeTest {
protected:
    void SetUp() override {
        SetUpScene();
        host = world.CreateEntity("image kinds");
        AddImageNodeKind(*host);
        host->AddComponent<TransformNode>();
    }
    void TearDown() override {
        SceneNodeTest::TearDown();
        // The random source is global, so a ZeroRandom set by a breath test would otherwise stay
        // in force for the tests after it.
        platform::Random::SetSource(nullptr);
    }
    SceneObject& Build(SceneGraph::NodeDescriptionPtr d) { return AddObject(d); }
    template <class N> N* BuildNode(SceneGraph::NodeDescriptionPtr d) { return SceneNodeTest::Build<N>(d); }
    // Stores the texture under its path with empty parameters, so a node with that path finds it
    // already loaded.
    void Put(const std::string& path, std::shared_ptr<Texture> t) { assets.Put<TextureLoader>(path, {}, std::move(t)); }
    // Renders and reads back without updating any node, so the picture changes only through what
    // the test itself has called.
    std::vector<Color32> Frame() {
        platform::Camera::RenderAll();
        return platform::Graphics::ReadScreenPixels();
    }
    // Here y counts upwards from the bottom of the screen, as scene positions do, while the shared
    // helper counts rows from the top. y = 0 is therefore row kScreen - 1.
    static Color32 At(const std::vector<Color32>& px, int x, int y) {
        return test::At(px, kScreen, x, kScreen - 1 - y);
    }

    platform::Entity* host = nullptr;
};

// --- Image scroll node ---------------------------------------------------------------------------------

TEST_F(ImageEffectNodesTest, ScrollingPictureShiftsAndWraps) {
    // Four columns of 16 texels (red, green, blue, white) over the 64 x 16 rectangle: one texel per pixel.
    Put("strip", Columns({kRed, kGreen, kBlue, kWhite}, 64, 4));
    auto d = Picture<ImageScrollNode::Description>("sky", "strip", 64, 16);
    // Speed is in picture widths per second, so one second moves the picture by 16 of its 64
    // texels, exactly one column.
    d->speedx = 0.25f;
    auto* node = BuildNode<ImageScrollNode::Node>(d);
    ASSERT_NE(node, nullptr);
    // Samples the middle of a column, 8 pixels from either edge, where blending between
    // neighbouring colours cannot reach.
    auto column = [&](const std::vector<Color32>& px, int i) { return At(px, i * 16 + 8, 8); };
    std::vector<Color32> px = Frame(); // not updated yet: the shader's offset 0
    EXPECT_TRUE(Near(column(px, 0), kRed));
    EXPECT_TRUE(Near(column(px, 3), kWhite));
    node->Update(1); // offset 0.25: every column shows the next one, the last wraps round to the first
    px = Frame();
    EXPECT_TRUE(Near(column(px, 0), kGreen));
    EXPECT_TRUE(Near(column(px, 2), kWhite));
    EXPECT_TRUE(Near(column(px, 3), kRed));
    node->Update(1); // offset 0.5
    px = Frame();
    EXPECT_TRUE(Near(column(px, 0), kBlue));
    EXPECT_TRUE(Near(column(px, 1), kWhite));
    EXPECT_TRUE(Near(column(px, 2), kRed));
    EXPECT_TRUE(Near(At(px, 8, 20), {0, 0, 0, 255})); // the rectangle stays where it is
}

TEST_F(ImageEffectNodesTest, ScrollScaleAndPerspectiveReachThePicture) {
    Put("strip", Columns({kRed, kGreen, kBlue, kWhite}, 64, 4));
    auto d = Picture<ImageScrollNode::Description>("big", "strip", 64, 16);
    d->scalex = 2; // the picture twice as wide: the rectangle shows its left half
    ASSERT_NE(BuildNode<ImageScrollNode::Node>(d), nullptr);
    auto narrow = Picture<ImageScrollNode::Description>("narrow", "strip", 64, 16);
    // Puts this picture above the first one, which fills rows 0 to 15, so that one frame shows
    // both.
    narrow->y = 32;
    narrow->perspy = 0.5f; // rows at the top edge half as wide: they hold twice as much picture
    ASSERT_NE(BuildNode<ImageScrollNode::Node>(narrow), nullptr);
    std::vector<Color32> px = Frame();
    EXPECT_TRUE(Near(At(px, 8, 8), kRed));
    // With twice the width, pixel 24 reads the picture at about 24 / 128 = 0.19, still in the red
    // quarter. Pixel 40 reads it at about 0.31, in the green one.
    EXPECT_TRUE(Near(At(px, 24, 8), kRed));
    EXPECT_TRUE(Near(At(px, 40, 8), kGreen));
    EXPECT_TRUE(Near(At(px, 56, 8), kGreen));
    EXPECT_TRUE(Near(At(px, 4, 33), kRed)); // bottom rows unchanged
    EXPECT_TRUE(Near(At(px, 20, 33), kGreen));
    // The top row, width 0.5: u 0.5 + (x - 0.5) / 0.5 wraps; x = 0.3 gives 0.1 (red), x = 0.6 gives 0.7 (blue).
    EXPECT_TRUE(Near(At(px, 19, 47), kRed, 40));
    // The centre of row 47 lies 15.5 of 16 pixels up, where the width is about 0.516 and not quite
    // 0.5, so these two checks allow a larger colour difference.
    EXPECT_TRUE(Near(At(px, 38, 47), kBlue, 40));
}

// The scroll kind's shader properties for the description values (one row per case).
struct ScrollCase {
    // The first row of numbers goes into the description, apart from seconds, which is the total
    // time to run. The three vectors are the expected shader properties.
    const char* name;
    float speedx, speedy, perspx, perspy, scalex, scaley, seconds;
    Vector4 offset, perspective, scale;
};

class ScrollPropertiesTest : public ImageEffectNodesTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollPropertiesTest, MaterialsCarryTheValues) {
    const ScrollCase& c = GetParam();
    auto d = Picture<ImageScrollNode::Description>("s", "", 8, 8);
    d->blendMode = ImageNode::BlendMode::Overlay; // two passes: both materials get the values
    d->speedx = c.speedx, d->speedy = c.speedy, d->perspx = c.perspx, d->perspy = c.perspy;
    d->scalex = c.scalex, d->scaley = c.scaley;
    auto* node = BuildNode<ImageScrollNode::Node>(d);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->materials().size(), 2u);
    // Runs the time in four equal steps, so the offset has to add up over updates.
    // WrapsAfterFiveSeconds adds 0.3125 four times, which makes 1.25 and wraps to 0.25.
    for (int i = 0; i < 4; ++i)
        node->Update(c.seconds / 4);
    for (const auto& m : node->materials()) {
        EXPECT_EQ(m->shader()->name(), "Scene2D/ImageScroll");
        // The two passes do not share a keyword, so either one is accepted for each material.
        EXPECT_TRUE(m->IsKeywordEnabled("BLEND_OVERLAY") || m->IsKeywordEnabled("BLEND_OVERLAY2"));
        const Vector4 o = m->GetVector(Id("_Offset")), p = m->GetVector(Id("_Perspective")),
                      s = m->GetVector(Id("_Scale"));
        for (auto [got, want] : {std::pair{o, c.offset}, std::pair{p, c.perspective}, std::pair{s, c.scale}}) {
            EXPECT_NEAR(got.x, want.x, 1e-5f);
            EXPECT_NEAR(got.y, want.y, 1e-5f);
            EXPECT_NEAR(got.z, want.z, 1e-5f);
            EXPECT_NEAR(got.w, want.w, 1e-5f);
        }
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollPropertiesTest,
    ::testing::Values(
        ScrollCase{"Defaults", 0, 0, 0, 0, 1, 1, 1, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}},
        ScrollCase{"QuarterAfterOneSecond", 0.25f, 0, 0, 0, 1, 1, 1, {0.25f, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}},
        ScrollCase{"WrapsAfterFiveSeconds", 0.25f, 0, 0, 0, 1, 1, 5, {0.25f, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}},
        ScrollCase{
            "BackwardsWrapsBelowZero", -0.25f, 0.5f, 0, 0, 1, 1, 1, {0.75f, 0.5f, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}},
        ScrollCase{"PerspXPositive", 0, 0, 0.3f, 0, 1, 1, 1, {0, 0, 0, 0}, {1, 1, 1, 0.7f}, {1, 1, 0, 0}},
        ScrollCase{"PerspXNegative", 0, 0, -0.3f, 0, 1, 1, 1, {0, 0, 0, 0}, {1, 0.7f, 1, 1}, {1, 1, 0, 0}},
        ScrollCase{"PerspYPositive", 0, 0, 0, 0.5f, 1, 1, 1, {0, 0, 0, 0}, {1, 1, 0.5f, 1}, {1, 1, 0, 0}},
        ScrollCase{"PerspYNegative", 0, 0, 0, -0.5f, 1, 1, 1, {0, 0, 0, 0}, {0.5f, 1, 1, 1}, {1, 1, 0, 0}},
        ScrollCase{
            "TinyScalesKeepTheirSign", 0, 0, 0, 0, 0, -0.0005f, 1, {0, 0, 0, 0}, {1, 1, 1, 1}, {0.001f, -0.001f, 0, 0}},
        ScrollCase{
            "NaNFieldsTakeDefaults", kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, 1, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ImageEffectNodesTest, ScrollNodeOwnsItsImageNode) {
    Put("pic", Columns({kRed}, 4, 4));
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "group";
    auto a = Picture<ImageScrollNode::Description>("a", "pic", 16, 16);
    auto b = Picture<ImageScrollNode::Description>("b", "pic", 16, 16);
    b->x = 32;
    b->speedy = 0.5f;
    // The children keep this order in the group, which is what the indexes 0 and 1 below rely on.
    group->children = {a, b};
    SceneObject& object = Build(group);
    auto* groupNode = dynamic_cast<GroupNode*>(object.root->FindNode("group"));
    ASSERT_NE(groupNode, nullptr);
    ASSERT_EQ(groupNode->Children().size(), 2u);
    auto* sa = dynamic_cast<ImageScrollNode::Node*>(groupNode->Children()[0].get());
    auto* sb = dynamic_cast<ImageScrollNode::Node*>(groupNode->Children()[1].get());
    ASSERT_TRUE(sa && sb);
    // One texture, own materials and offsets.
    EXPECT_EQ(sa->inner()->quad()->GetComponent<platform::QuadRenderer>()->texture(),
              sb->inner()->quad()->GetComponent<platform::QuadRenderer>()->texture());
    EXPECT_NE(sa->materials()[0], sb->materials()[0]);
    // The update reaches both children through the group. Only b has a speed, so a change in the
    // offset of a would mean that the two share a material.
    groupNode->Update(1);
    EXPECT_EQ(sa->materials()[0]->GetVector(Id("_Offset")), (Vector4{0, 0, 0, 0}));
    EXPECT_EQ(sb->materials()[0]->GetVector(Id("_Offset")), (Vector4{0, 0.5f, 0, 0}));
    // Layer tint does not reach the picture.
    groupNode->SetLayerColor("front", {0, 0, 0, 1}, 0);
    EXPECT_TRUE(Near(At(Frame(), 8, 8), kRed));
    // The group's depth does not reach the inner node; the scroll node's does.
    sa->SetDepth(0.25f);
    EXPECT_FLOAT_EQ(sa->inner()->quad()->GetTransform().LocalPosition().z, 0.25f);
    sa->SetActive(false);
    EXPECT_TRUE(Near(At(Frame(), 8, 8), {0, 0, 0, 255}));
    // A hidden node still names its layer.
    EXPECT_EQ(sa->GetLayers(), (std::vector<std::string>{"front"}));
    sb->Release();
    // Release removes the quad, but the node and its inner image node remain and can still be
    // asked.
    EXPECT_EQ(sb->inner()->quad(), nullptr);
}

// A texture that is not loaded and a layer that the scene does not have both make the build return
// null and not a half-built node.
TEST_F(ImageEffectNodesTest, ScrollFailures) {
    EXPECT_EQ(BuildNode<ImageScrollNode::Node>(Picture<ImageScrollNode::Description>("m", "missing.png", 4, 4)),
              nullptr);
    auto noLayer = Picture<ImageScrollNode::Description>("n", "", 4, 4);
    noLayer->layer = "nowhere";
    EXPECT_EQ(BuildNode<ImageScrollNode::Node>(noLayer), nullptr);
    RecordingRequestSink sink;
    // The factory is looked up by the type of the description, so noLayer serves here although it
    // cannot be built. Preload needs only the path, not an existing texture or node.
    SceneGraph::FindFactory(*noLayer)->Preload(sink, Picture<ImageScrollNode::Description>("p", "pics/sky.png", 4, 4));
    EXPECT_EQ(sink.Keys(), std::vector<std::string>{"pics/sky.png"});
}

TEST_F(ImageEffectNodesTest, BadImageNumbersAreLoggedAndReplaced) {
    LogCapture log;
    auto d = Picture<ImageScrollNode::Description>("bad", "", kNaN, -8);
    d->x = std::numeric_limits<float>::infinity();
    d->a = kNaN;
    d->speedx = kNaN;
    auto* node = BuildNode<ImageScrollNode::Node>(d);
    ASSERT_NE(node, nullptr);
    node->Update(1);
    const platform::Transform& t = node->inner()->quad()->GetTransform();
    // The infinite x is replaced by 0, as are the NaN width and the negative height below. Alpha
    // becomes 1, so a bad number does not hide the picture.
    EXPECT_EQ(t.LocalPosition(), (platform::Vector3{0, 0, 0}));
    EXPECT_EQ(t.LocalScale().x, 0);
    EXPECT_EQ(t.LocalScale().y, 0);
    EXPECT_EQ(node->inner()->quad()->GetComponent<platform::QuadRenderer>()->color().a, 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "speedx"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "a size below 0"));
    // Five fields are bad (w, h, x, a and speedx), and each has to give a warning of its own.
    EXPECT_GE(log.Count(platform::LogLevel::Warning), 5u);
}

// --- Breath node ---------------------------------------------------------------------------------------

std::shared_ptr<BreathNode::Description> Breath(const std::string& target, const std::string& heightmap) {
    auto d = std::make_shared<BreathNode::Description>();
    // The id comes from the target, so a breath node for "body" is found as "breath-body" and
    // cannot clash with the picture it moves.
    d->id = "breath-" + target;
    d->target = target;
    d->heightmap = heightmap;
    return d;
}

TEST_F(ImageEffectNodesTest, BreathDisplacesWhereTheHeightMapSays) {
    platform::Random::SetSource(std::make_shared<ZeroRandom>());
    // Left half red, right half green; the height map's red channel is full in the lower half only.
    Put("body", Columns({kRed, kGreen}, 64, 64));
    std::vector<Color32> hm(64 * 64, Color32{0, 0, 0, 0});
    // Row 0 of a texture is the bottom one, so the first 64 * 32 texels are the lower half.
    for (size_t i = 0; i < 64 * 32; ++i)
        hm[i] = {255, 0, 0, 0};
    Put("body_height", Texture::FromPixels32(64, 64, hm));
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "character";
    auto b = Breath("body", "body_height");
    // The weight is a share of the picture's width: 0.25 of 64 pixels moves it by 16 at the peak
    // of the wave.
    b->weightRX = 0.25f;
    b->speedR = std::numbers::pi_v<float> / 4; // wave 1 turns by pi/2 per second
    // The picture comes before the breath node, so the target already exists when the breath node
    // looks for it and bound() holds right after the build.
    group->children = {Picture<ImageNode::Description>("body", "body", 64, 64), b};
    SceneObject& object = Build(group);
    auto* breath = dynamic_cast<BreathNode::Node*>(object.root->FindNode(b->id));
    ASSERT_NE(breath, nullptr);
    ASSERT_TRUE(breath->bound());
    EXPECT_EQ(breath->phase(), (Vector4{0, 0, 0, 0}));
    // Tells on which side of the red and green border three points lie. At rest the border is at
    // 32, so only x = 24 is red. Moved right it is at 48, and 40 turns red too. Moved left it is
    // at 16, and none of the three is red.
    auto edge = [&](int y) {
        std::vector<Color32> px = Frame();
        return std::vector<bool>{Near(At(px, 24, y), kRed), Near(At(px, 40, y), kRed), Near(At(px, 56, y), kRed)};
    };
    EXPECT_EQ(edge(16), (std::vector<bool>{true, false, false})); // height tex set, offsets still 0
    breath->Update(1);                                            // sin(pi/2) = 1: lower half 16 px right
    EXPECT_EQ(breath->materials()[0]->GetVector(Id("_OffsetRG")).x, 0.25f);
    EXPECT_EQ(edge(16), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(edge(48), (std::vector<bool>{true, false, false})); // upper half: height 0
    // Time adds up over updates: after 1 + 2 seconds at pi/2 per second the angle is 3 pi / 2.
    breath->Update(2);                                            // sin(3 pi / 2) = -1: 16 px left
    EXPECT_EQ(edge(16), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(edge(48), (std::vector<bool>{true, false, false}));
}

TEST_F(ImageEffectNodesTest, BreathWavesFollowTheirComponents) {
    platform::Random::SetSource(std::make_shared<ZeroRandom>());
    Put("hm", Columns({kRed}, 2, 2));
    auto b = Breath("img", "hm");
    // Eight different weights make a mix-up of two components show in the checks below.
    b->weightRX = 1, b->weightRY = 2, b->weightGX = 3, b->weightGY = 4;
    b->weightBX = 5, b->weightBY = 6, b->weightAX = 7, b->weightAY = 8;
    b->speedR = 0.5f, b->speedG = 0.25f, b->speedB = 1, b->speedA = kNaN; // NaN: the default speed 1
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "g";
    group->children = {b, Picture<ImageNode::Description>("img", "", 4, 4)}; // the target comes later
    SceneObject& object = Build(group);
    auto* breath = dynamic_cast<BreathNode::Node*>(object.root->FindNode(b->id));
    ASSERT_NE(breath, nullptr);
    EXPECT_FALSE(breath->bound());
    // If this second counted, the first wave would stand at 1.5 after the next update, and not at
    // the 0.5 expected below.
    breath->Update(1); // unbound: nothing, time stands still
    // Activating the node makes it look for its target again, which by now has been built.
    breath->SetActive(true);
    ASSERT_TRUE(breath->bound());
    const auto& m = breath->materials();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0]->shader()->name(), "Scene2D/Breath");
    EXPECT_NE(m[0]->GetTexture("_HeightTex"), nullptr);
    breath->Update(0.5f);
    // Each angle is 2 * speed * time: 2 * 0.5 * 0.5 = 0.5 for the first wave and 2 * 0.25 * 0.5 =
    // 0.25 for the second.
    const float s1 = std::sin(0.5f), s2 = std::sin(0.25f), s3 = std::sin(1.0f), s4 = std::sin(1.0f);
    const Vector4 rg = m[0]->GetVector(Id("_OffsetRG")), ba = m[0]->GetVector(Id("_OffsetBA"));
    // The wave goes with the place in the vector and not with the colour channel of the weight. x
    // uses speedR, y speedG, z speedB and w speedA, so weightRY moves with speedG. _OffsetBA
    // repeats the same four waves.
    EXPECT_NEAR(rg.x, 1 * s1, 1e-5f);
    EXPECT_NEAR(rg.y, 2 * s2, 1e-5f);
    EXPECT_NEAR(rg.z, 3 * s3, 1e-5f);
    EXPECT_NEAR(rg.w, 4 * s4, 1e-5f);
    EXPECT_NEAR(ba.x, 5 * s1, 1e-5f);
    EXPECT_NEAR(ba.y, 6 * s2, 1e-5f);
    EXPECT_NEAR(ba.z, 7 * s3, 1e-5f);
    EXPECT_NEAR(ba.w, 8 * s4, 1e-5f);
    breath->Release(); // the target keeps its look
    EXPECT_EQ(m[0]->GetVector(Id("_OffsetRG")), rg);
}

TEST_F(ImageEffectNodesTest, BreathFailures) {
    RecordingRequestSink sink;
    auto none = Breath("x", "");
    // Without a height map there is nothing to request, so only the second Preload adds a key.
    SceneGraph::FindFactory(*none)->Preload(sink, none);
    SceneGraph::FindFactory(*none)->Preload(sink, Breath("x", "hm.png"));
    EXPECT_EQ(sink.Keys(), std::vector<std::string>{"hm.png"});
    EXPECT_EQ(BuildNode<BreathNode::Node>(none), nullptr);
    EXPECT_EQ(BuildNode<BreathNode::Node>(Breath("x", "not-loaded.png")), nullptr);
    Put("hm", Columns({kRed}, 2, 2));
    // Unlike a missing height map, a missing target does not stop the build. The node exists,
    // stays unbound, and its updates do nothing.
    auto* lonely = BuildNode<BreathNode::Node>(Breath("nobody", "hm")); // no such target: no effect
    ASSERT_NE(lonely, nullptr);
    lonely->Update(1);
    EXPECT_FALSE(lonely->bound());
}

// --- Camera-alpha node ---------------------------------------------------------------------------------

struct AlphaCase {
    // The alpha runs in a straight line from alphaFrom at zoom from to alphaTo at zoom to. The
    // last two fields are the zoom to test and the alpha expected there.
    const char* name;
    float from, alphaFrom, to, alphaTo, zoom, alpha;
};

class CameraAlphaTest : public ImageEffectNodesTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(CameraAlphaTest, AlphaFollowsTheZoom) {
    const AlphaCase& c = GetParam();
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "g";
    auto fade = std::make_shared<CameraAlphaNode::Description>();
    fade->id = "fade";
    fade->targets = {"pic"};
    fade->scaleFrom = c.from, fade->scaleAlphaFrom = c.alphaFrom, fade->scaleTo = c.to, fade->scaleAlphaTo = c.alphaTo;
    group->children = {Picture<ImageNode::Description>("pic", "", 64, 64), fade};
    // Set before the build, because the test calls no Update: the alpha has to be right as soon as
    // the object is built.
    rig->SetScaleY(c.zoom);
    SceneObject& object = Build(group);
    auto* image = dynamic_cast<ImageNode::Node*>(object.root->FindNode("pic"));
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(image->GetMaterials()[0]->color().a, c.alpha, 1e-5f);
    // White over the black background: the pixel's brightness is the alpha.
    EXPECT_NEAR(At(Frame(), 30, 30).r, c.alpha * 255, 2);
}

// Inside the range, zoom 1.25 between 1 and 2 is a quarter of the way, so alpha goes from 1 to
// 0.75. Outside it, the nearer end's alpha holds, also when from is larger than to. With equal
// ends there is no range to divide by: below the zoom the first alpha applies, at or above it the
// second. In the NaN case from and alphaTo become 0, so zoom 1 is halfway from alpha 1 to 0.
INSTANTIATE_TEST_SUITE_P(Table, CameraAlphaTest,
                         ::testing::Values(AlphaCase{"RisingInside", 1, 1, 2, 0, 1.25f, 0.75f},
                                           AlphaCase{"RisingBelow", 1, 1, 2, 0, 0.8f, 1},
                                           AlphaCase{"RisingAbove", 1, 1, 2, 0, 3, 0},
                                           AlphaCase{"FallingInside", 2, 0, 1, 1, 1.5f, 0.5f},
                                           AlphaCase{"FallingAbove", 2, 0, 1, 1, 2.5f, 0},
                                           AlphaCase{"FallingBelow", 2, 0, 1, 1, 0.5f, 1},
                                           AlphaCase{"EqualAbove", 1, 0.2f, 1, 0.8f, 2, 0.8f},
                                           AlphaCase{"EqualBelow", 1, 0.2f, 1, 0.8f, 0.5f, 0.2f},
                                           AlphaCase{"EqualAt", 1, 0.2f, 1, 0.8f, 1, 0.8f},
                                           AlphaCase{"NaNFieldsCountAsZero", kNaN, 1, 2, kNaN, 1, 0.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ImageEffectNodesTest, CameraAlphaTargetsAndSearches) {
    auto group = std::make_shared<TransformNode::Description>();
    group->id = "g";
    auto inner = std::make_shared<TransformNode::Description>();
    inner->id = "inner";
    inner->children = {Picture<ImageNode::Description>("deep", "", 4, 4)};
    auto pics = std::make_shared<TransformNode::Description>();
    pics->id = "pics";
    pics->children = {Picture<ImageNode::Description>("direct", "", 4, 4), inner,
                      Picture<ImageScrollNode::Description>("scroll", "", 4, 4)};
    auto fade = std::make_shared<CameraAlphaNode::Description>();
    fade->id = "fade";
    // A group name stands for the image nodes directly inside it, so "pics" gives "direct" but
    // neither "deep", one group further down, nor the scroll node. An unknown name and the node's
    // own id are passed over. Together with "lone" that makes two targets.
    fade->targets = {"pics", "missing", "fade", "lone"};
    fade->scaleFrom = 0, fade->scaleAlphaFrom = 0, fade->scaleTo = 2, fade->scaleAlphaTo = 1; // zoom 1: 0.5
    group->children = {pics, Picture<ImageNode::Description>("lone", "", 4, 4), fade};
    SceneObject& object = Build(group);
    auto alphaOf = [&](const char* id) -> float {
        SceneGraph::Node* n = object.root->FindNode(id);
        // A scroll node is not an image node but holds one, so it needs a cast of its own. The
        // last line expects the id to belong to an image node.
        if (auto* s = dynamic_cast<ImageScrollNode::Node*>(n)) return s->materials()[0]->color().a;
        return dynamic_cast<ImageNode::Node*>(n)->GetMaterials()[0]->color().a;
    };
    EXPECT_FLOAT_EQ(alphaOf("direct"), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf("lone"), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf("deep"), 1);
    EXPECT_FLOAT_EQ(alphaOf("scroll"), 1);
    auto* node = dynamic_cast<CameraAlphaNode::Node*>(object.root->FindNode("fade"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetTargets().size(), 2u);
    // The layer tint keeps the alpha the node wrote.
    object.root->SetLayerColor("front", {0.5f, 0.5f, 0.5f, 1}, 1);
    EXPECT_FLOAT_EQ(alphaOf("lone"), 0.5f);
    // Zooming in applies at the next update.
    rig->SetScaleY(1.5f);
    // An update of 0 seconds is enough, because the alpha depends on the current zoom (1.5 / 2 =
    // 0.75) and not on time.
    node->Update(0);
    EXPECT_FLOAT_EQ(alphaOf("lone"), 0.75f);
}

TEST_F(ImageEffectNodesTest, CameraAlphaOutsideASceneDoesNothing) {
    auto fade = std::make_shared<CameraAlphaNode::Description>();
    GroupNode lonely("lonely", nullptr); // no camera rig above
    auto* kind = SceneGraph::FindFactory(*fade);
    ASSERT_NE(kind, nullptr);
    // Calls the factory directly, without the scene that BuildNode would supply, so the node has
    // no rig to read a zoom from.
    SceneGraph::Node* node = kind->Create(nullptr, fade, &lonely);
    ASSERT_NE(node, nullptr);
    // There is nothing to compare: the test passes if these calls return without a crash.
    node->Update(1);
    node->SetVariables({});
}

// --- Records -------------------------------------------------------------------------------------------

template <class D> std::shared_ptr<D> RoundTrip(std::shared_ptr<SceneGraph::NodeDescription> d) {
    // The record types have to be registered before anything is serialised.
    RegisterImageNodeRecords();
    auto bytes = drama::RecordSerializer::Serialize(d);
    EXPECT_TRUE(bytes.has_value());
    // The ASSERT macros work only in functions that return void, so a failure is noted with EXPECT
    // and the function returns null, which callers check with ASSERT_TRUE.
    if (!bytes) return nullptr;
    // Reads the record back as the base type, so the bytes themselves have to say which class to
    // create. A wrong class gives null from the cast.
    return std::dynamic_pointer_cast<D>(drama::RecordSerializer::Deserialize<SceneGraph::NodeDescription>(*bytes));
}

TEST(ImageEffectRecords, DescriptionsRoundTrip) {
    auto s = Picture<ImageScrollNode::Description>("scroll", "pics/sky.webp", 10, 20);
    s->blendMode = ImageNode::BlendMode::Screen;
    // Every number differs from its default, so a field left out of the record shows up as a
    // mismatch.
    s->speedx = 0.1f, s->speedy = -0.2f, s->perspx = 0.3f, s->perspy = -0.4f, s->scalex = 2, s->scaley = 3;
    auto s2 = RoundTrip<ImageScrollNode::Description>(s);
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->path, "pics/sky.webp");
    EXPECT_EQ(s2->blendMode, ImageNode::BlendMode::Screen);
    EXPECT_FLOAT_EQ(s2->h, 20);
    EXPECT_FLOAT_EQ(s2->speedx, 0.1f);
    EXPECT_FLOAT_EQ(s2->speedy, -0.2f);
    EXPECT_FLOAT_EQ(s2->perspx, 0.3f);
    EXPECT_FLOAT_EQ(s2->perspy, -0.4f);
    EXPECT_FLOAT_EQ(s2->scalex, 2);
    EXPECT_FLOAT_EQ(s2->scaley, 3);

    auto b = Breath("body", "pics/body_height.png");
    // The numbers 1 to 12 follow the order in which got lists the fields below, so a lost or
    // swapped field fails at its own index.
    b->weightRX = 1, b->weightRY = 2, b->speedR = 3, b->weightGX = 4, b->weightGY = 5, b->speedG = 6;
    b->weightBX = 7, b->weightBY = 8, b->speedB = 9, b->weightAX = 10, b->weightAY = 11, b->speedA = 12;
    auto b2 = RoundTrip<BreathNode::Description>(b);
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->id, "breath-body");
    EXPECT_EQ(b2->target, "body");
    EXPECT_EQ(b2->heightmap, "pics/body_height.png");
    const float got[] = {b2->weightRX, b2->weightRY, b2->speedR, b2->weightGX, b2->weightGY, b2->speedG,
                         b2->weightBX, b2->weightBY, b2->speedB, b2->weightAX, b2->weightAY, b2->speedA};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(got[i], float(i + 1));

    auto c = std::make_shared<CameraAlphaNode::Description>();
    c->id = "fade";
    c->targets = {"a", "b"};
    // Four different values, so that mixing up the zoom and alpha ends would be noticed.
    c->scaleFrom = 1, c->scaleAlphaFrom = 0.5f, c->scaleTo = 2, c->scaleAlphaTo = 0.25f;
    auto c2 = RoundTrip<CameraAlphaNode::Description>(c);
    ASSERT_TRUE(c2);
    EXPECT_EQ(c2->targets, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(c2->scaleFrom, 1);
    EXPECT_FLOAT_EQ(c2->scaleAlphaFrom, 0.5f);
    EXPECT_FLOAT_EQ(c2->scaleTo, 2);
    EXPECT_FLOAT_EQ(c2->scaleAlphaTo, 0.25f);
}

} // namespace
} // namespace narravel::test
