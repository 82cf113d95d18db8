// Video nodes in a real scene (camera, scene layers, object roots) with the engine back end: the size and
// inset rules, the separate-alpha layouts and the layer colour on read-back pixels, and the node operations.
#include <gtest/gtest.h>

#include <map>

#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "support/scene_node_fixture.h"
#include "support/video_clips.h"
#include "video/engine_video_player.h"
#include "video/video_node.h"
#include "video_test_support.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using platform::Color32;
using SeparateAlpha = VideoNode::SeparateAlpha;

// Builds the description the tests share. The layer is fixed to "front" and the id comes from the
// path, so a test that needs another layer or a tint changes the returned object before building a
// node from it.
std::shared_ptr<VideoNode::Description> Video(const std::string& path, float x, float y, float w, float h,
                                              SeparateAlpha alpha = SeparateAlpha::Interleaved, bool loop = false) {
    auto d = std::make_shared<VideoNode::Description>();
    d->id = "video_" + path;
    d->path = path;
    d->layer = "front";
    d->loop = loop;
    d->x = x, d->y = y, d->w = w, d->h = h;
    d->separateAlpha = alpha;
    return d;
}

// Checks the pure layout step, which needs neither a scene nor a decoded frame: a described
// rectangle and the video's pixel size go in, the quad and its texture corners come out.
TEST(VideoNodeLayout, SizesPositionsAndInsets) {
    struct Case {
        const char* name;
        float x, y, w, h;
        int vw, vh;
        VideoNode::Layout want;
    } cases[] = {
        {"width from height, centred on x", 100, 10, 0, 720, 1280, 720, {-540, 10, 1280, 720, {0, 0}, {1, 1}}},
        {"height from width, centred on y", 0, 100, 640, 0, 1280, 720, {0, -80, 640, 360, {0, 0}, {1, 1}}},
        {"both below 0.01: each from the other's described value",
         0,
         0,
         0.005f,
         0.004f,
         1280,
         720,
         {-0.00355556f, -0.00140625f, 0.00711111f, 0.0028125f, {0, 0}, {1, 1}}},
        {"1920 x 1080: only the height is inset",
         0,
         0,
         1920,
         1080,
         1920,
         1080,
         {0, 0, 1920, 1080, {0, 1.5f / 1080}, {1, 1}}},
        {"1000 x 1000: both insets", 0, 0, 10, 10, 1000, 1000, {0, 0, 10, 10, {0, 0.0015f}, {0.9985f, 1}}},
        {"negative sizes are kept", 0, 0, -50, 20, 16, 16, {0, 0, -50, 20, {0, 0}, {1, 1}}},
    };
    // A size near zero is derived from the other one and the quad is then centred on that axis:
    // 720 high at 1280 x 720 gives 1280 wide and x = 100 - 640 = -540. In the third case both
    // sizes come from the described values: width 0.004 * 16/9 = 0.00711111, height 0.005 * 9/16 =
    // 0.0028125. Taking the height from the new width instead would give back 0.004. The -50 case
    // shows that a negative size does not count as missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoNode::Description d;
        d.x = c.x, d.y = c.y, d.w = c.w, d.h = c.h;
        const VideoNode::Layout l = VideoNode::ComputeLayout(d, c.vw, c.vh);
        EXPECT_NEAR(l.x, c.want.x, 1e-4);
        EXPECT_NEAR(l.y, c.want.y, 1e-4);
        EXPECT_NEAR(l.width, c.want.width, 1e-4);
        EXPECT_NEAR(l.height, c.want.height, 1e-4);
        // An inset is 1.5 texels, taken from the lower v and the upper u: 1.5 / 1000 = 0.0015 and
        // 1 - 0.0015 = 0.9985. In this table it appears for 1080 and 1000, which are not multiples
        // of 16, and not for 16, 720, 1280 or 1920, which are. The tolerance is tighter than for
        // positions because the insets themselves are so small.
        EXPECT_NEAR(l.uvMin.y, c.want.uvMin.y, 1e-6);
        EXPECT_NEAR(l.uvMax.x, c.want.uvMax.x, 1e-6);
        EXPECT_EQ(l.uvMin.x, 0);
        EXPECT_EQ(l.uvMax.y, 1);
    }
}

TEST(VideoNodeLayout, SeparateAlphaOffsets) {
    EXPECT_EQ(VideoNode::AlphaOffset(SeparateAlpha::Interleaved), std::nullopt);
    EXPECT_EQ(VideoNode::AlphaOffset(SeparateAlpha::AlphaOnRight), (platform::Vector4{0.5f, 1, 0.5f, 0}));
    EXPECT_EQ(VideoNode::AlphaOffset(SeparateAlpha::AlphaOnBottom), (platform::Vector4{1, 0.5f, 0, 0.5f}));
    // A number outside the enumeration answers like Interleaved, with no offset at all, rather
    // than falling into one of the two split layouts.
    EXPECT_EQ(VideoNode::AlphaOffset(SeparateAlpha(7)), std::nullopt);
}

// Adds the video node kind to the scene fixture and stores three generated clips under short
// names, so that a test refers to a clip by the same string it would use as an asset path.
class VideoNodeTest : public SceneNodeTest {
protected:
    void SetUp() override {
        SetUpScene();
        kind = AddVideoNodeKind(*world.CreateEntity("video kind"));
        for (const char* clip : {"bars", "alpha_right", "alpha_bottom"})
            PutFile(clip, VideoClip(clip));
    }
    // The order matters: releasing the objects starts the players' release, the ticks let it run
    // to its end, and after that the base class may take the scene down. The facade tests see a
    // back end released on the fourth frame, so five ticks leave one to spare.
    void TearDown() override {
        for (auto& o : objects)
            o->Release();
        objects.clear();
        for (int i = 0; i < 5; ++i) // the players finish their release
            world.Tick(0.1);
        SceneNodeTest::TearDown();
    }
    // Stores an asset that holds just a file path, under the loader type used for videos that do
    // not loop. The file is not opened here, so a wrong path shows up when a node is created.
    void PutFile(const std::string& path, const std::string& file) {
        auto asset = std::make_shared<VideoAsset>();
        asset->filePath = file;
        assets.Put<VideoFileLoader>(path, {}, std::move(asset));
    }
    VideoNode::Node* Build(std::shared_ptr<VideoNode::Description> d) {
        return SceneNodeTest::Build<VideoNode::Node>(d);
    }
    // Ticks with zero seconds, so scene time stands still while the decoder works in real time.
    // With the default limit of 400 frames and 2 ms of sleep per frame, it waits at least 0.8
    // seconds before giving up.
    bool WaitReady(VideoNode::Node* node) {
        return RunFramesUntil(world, [&] { return node->player().IsReady(); });
    }

    VideoNode* kind = nullptr;
};

TEST_F(VideoNodeTest, PreloadChoosesBytesForLoopingVideos) {
    RecordingRequestSink sink;
    kind->Preload(sink, Video("a.mp4", 0, 0, 1, 1, SeparateAlpha::Interleaved, true));
    kind->Preload(sink, Video("b.mp4", 0, 0, 1, 1));
    kind->Preload(sink, Video("", 0, 0, 1, 1));
    // A description of a foreign type is skipped here without an error, as is the empty path
    // above; Create throws for the same object.
    kind->Preload(sink, std::make_shared<SceneGraph::NodeDescription>());
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].first, "a.mp4");
    EXPECT_EQ(sink.requests[0].second, std::type_index(typeid(VideoDataLoader)));
    EXPECT_EQ(sink.requests[1].second, std::type_index(typeid(VideoFileLoader)));
}

// The clip is as wide as it is high, so a height of 64 gives a width of 64 and a left edge at 32 -
// 32 = 0. The 64 scene units span -1 to 1 in world space, which is why the bounds and hit points
// below use that range while the pixel probes use 0 to 63, counted from the bottom.
TEST_F(VideoNodeTest, QuadIsCentredOnXWithTheVideosAspectAndAnswersBoundsOnceReady) {
    VideoNode::Node* node = Build(Video("bars", 32, 0, 0, 64));
    ASSERT_NE(node, nullptr);
    platform::Bounds b;
    EXPECT_FALSE(node->GetBounds(b)); // before the first frame
    EXPECT_FALSE(node->HitTest({0, 0}));
    ASSERT_TRUE(WaitReady(node));
    EXPECT_TRUE(node->player().IsPlaying());
    EXPECT_TRUE(Near(Pixel(40, 50), {254, 0, 0, 255}, 12));
    EXPECT_TRUE(Near(Pixel(40, 10), {0, 0, 254, 255}, 12));
    ASSERT_TRUE(node->GetBounds(b));
    EXPECT_NEAR(b.min().x, -1, 1e-5); // scene pixel 0
    EXPECT_NEAR(b.max().x, 1, 1e-5);
    EXPECT_TRUE(node->HitTest({0.5f, 0.5f}));
    EXPECT_FALSE(node->HitTest({1.5f, 0}));
    // Deactivating pauses the player and withdraws the bounds although the video stays loaded;
    // activating resumes playback without another wait for readiness.
    node->SetActive(false);
    EXPECT_FALSE(node->player().IsPlaying());
    EXPECT_FALSE(node->GetBounds(b));
    node->SetActive(true);
    EXPECT_TRUE(node->player().IsPlaying());
}

// The missing size follows the whole frame, both halves included: a 64 x 32 frame drawn 64 wide is
// 32 high. The colour half is then stretched over the entire quad. Clear probes expect opaque
// black, the background showing through.
TEST_F(VideoNodeTest, SeparateAlphaLayoutsOnReadBackPixels) {
    struct Case {
        const char* clip;
        SeparateAlpha layout;
        float x, y, w, h;
        struct Probe {
            int x, y;
            bool opaque;
        } probes[2];
    } cases[] = {
        // 64 x 32 scene units over the screen's middle; the left half opaque red, the right half clear.
        {"alpha_right", SeparateAlpha::AlphaOnRight, 0, 32, 64, 0, {{10, 32, true}, {54, 32, false}}},
        // 32 x 64 (two halves of 32 x 32 stretched to the full height); the top half opaque.
        {"alpha_bottom", SeparateAlpha::AlphaOnBottom, 32, 0, 0, 64, {{32, 54, true}, {32, 10, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        VideoNode::Node* node = Build(Video(c.clip, c.x, c.y, c.w, c.h, c.layout));
        ASSERT_NE(node, nullptr);
        // Checked before the first frame arrives: the separate-alpha variant is chosen when the
        // node is built, not when the video becomes ready.
        EXPECT_TRUE(node->material()->IsKeywordEnabled("SEPARATE_ALPHA"));
        ASSERT_TRUE(WaitReady(node));
        for (const auto& p : c.probes)
            EXPECT_TRUE(Near(Pixel(p.x, p.y), p.opaque ? Color32{254, 0, 0, 255} : Color32{0, 0, 0, 255}, 12))
                << p.x << "," << p.y;
        node->Release();
    }
}

// With linear filtering, pixel 0 of the 64 wide quad samples the transparency half at texel 32.25,
// where a quarter would come from red texel 31. Pixel 63 samples colour at 31.75, where a quarter
// would come from the black mask. Sampling therefore has to stay inside its own half at both
// edges.
TEST_F(VideoNodeTest, SeparateAlphaHalvesDoNotBleedIntoEachOtherAtTheQuadsEdges) {
    // Colour red; the transparency half clear where it meets the colour half, opaque at the far side. The
    // quad's edge beside the seam must be clear (not a faint red column) and its far edge full red.
    struct Case {
        const char* clip;
        const char* graph;
        SeparateAlpha layout;
        float x, y, w, h;
        int clearX, clearY, opaqueX, opaqueY;
    } cases[] = {
        {"alpha_right_edges.mp4",
         "color=red:s=32x32:r=8:d=1,format=yuv444p[c];color=white:s=32x32:r=8:d=1,format=yuv444p,drawbox=x=0:y=0:w=16:"
         "h=32:color=black:t=fill[m];"
         "[c][m]hstack",
         SeparateAlpha::AlphaOnRight, 0, 32, 64, 0, 0, 32, 63, 32},
        {"alpha_bottom_edges.mp4",
         "color=red:s=32x32:r=8:d=1,format=yuv444p[c];color=white:s=32x32:r=8:d=1,format=yuv444p,drawbox=x=0:y=0:w=32:"
         "h=16:color=black:t=fill[m];"
         "[c][m]vstack",
         SeparateAlpha::AlphaOnBottom, 32, 0, 0, 64, 32, 63, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Full chroma resolution and lossless encoding keep the seam sharp in the decoded frame,
        // so a wrong edge pixel points to the sampling and the tolerance can be 6 instead of 12.
        const std::string clip =
            FfmpegClip(c.clip, std::string("-f lavfi -i \"") + c.graph + "\" -c:v libx264 -pix_fmt yuv444p -crf 0 -an");
        ASSERT_FALSE(clip.empty());
        PutFile(c.clip, clip);
        VideoNode::Node* node = Build(Video(c.clip, c.x, c.y, c.w, c.h, c.layout));
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(WaitReady(node));
        EXPECT_TRUE(Near(Pixel(c.clearX, c.clearY), Color32{0, 0, 0, 255}, 6)) << "the seam's side";
        EXPECT_TRUE(Near(Pixel(c.opaqueX, c.opaqueY), Color32{254, 0, 0, 255}, 6)) << "the far side";
        node->Release();
    }
}

TEST_F(VideoNodeTest, LayerColourTintsAndDesaturates) {
    auto d = Video("bars", 32, 0, 0, 64);
    d->r = 1, d->g = 0.5f, d->b = 0, d->a = 0.8f;
    VideoNode::Node* node = Build(d);
    ASSERT_NE(node, nullptr);
    node->SetLayerColor("front", {0.5f, 0.5f, 0.5f, 0}, 1); // before ready: replaced by the description colour
    ASSERT_TRUE(WaitReady(node));
    EXPECT_EQ(node->material()->color(), (platform::Color{1, 0.5f, 0, 0.8f}));
    node->SetLayerColor("back", {0, 0, 0, 1}, 0); // another layer
    EXPECT_EQ(node->material()->color(), (platform::Color{1, 0.5f, 0, 0.8f}));
    // Saturation 0 turns the tint into its luminance: 0.299 * 1 + 0.587 * 0.5 + 0.114 * 0 = 0.5925
    // in all three channels. Alpha stays outside this and keeps 0.8.
    node->SetLayerColor("front", {1, 1, 1, 1}, 0);
    const float grey = 0.299f + 0.587f * 0.5f;
    const platform::Color c = node->material()->color();
    EXPECT_NEAR(c.r, grey, 1e-5);
    EXPECT_NEAR(c.g, grey, 1e-5);
    EXPECT_NEAR(c.b, grey, 1e-5);
    EXPECT_FLOAT_EQ(c.a, 0.8f);
    EXPECT_FLOAT_EQ(node->material()->GetFloat("_Saturation"), 0);
    // Grey everywhere on screen: the red half and the blue half become their luminance times the colour.
    const Color32 top = Pixel(40, 50), bottom = Pixel(40, 10);
    // Compares the channels that would differ most if the picture kept its colour: red against
    // green in the red half, red against blue in the blue half.
    EXPECT_NEAR(top.r, top.g, 3);
    EXPECT_NEAR(bottom.r, bottom.b, 3);
}

// A description of the wrong type is a programming error and throws. Content problems, such as an
// unknown asset, an unknown layer or a file that cannot be opened, give a null node instead.
TEST_F(VideoNodeTest, CreateFailures) {
    EXPECT_THROW(kind->Create(&assets, std::make_shared<SceneGraph::NodeDescription>(), nullptr),
                 std::invalid_argument);
    EXPECT_EQ(Build(Video("not-loaded", 0, 0, 1, 1)), nullptr);
    auto noLayer = Video("bars", 0, 0, 1, 1);
    noLayer->layer = "nowhere";
    EXPECT_EQ(Build(noLayer), nullptr);
    PutFile("gone", "/nonexistent/clip.mp4");
    EXPECT_EQ(Build(Video("gone", 0, 0, 1, 1)), nullptr);
}

TEST_F(VideoNodeTest, TheSceneVideoContractPlacesAFullHeightVideo) {
    VideoContract::Placement placement;
    placement.path = "bars";
    placement.layer = "front";
    placement.x = 32;
    placement.h = 64;
    auto d = std::dynamic_pointer_cast<const VideoNode::Description>(kind->MakeDescription(placement));
    ASSERT_NE(d, nullptr);
    // The channels add up to 4, as they do for opaque white, so a placement that names no colour
    // leaves the video untinted.
    EXPECT_EQ(d->r + d->g + d->b + d->a, 4);
    EXPECT_FALSE(d->loop);
    RecordingRequestSink sink;
    kind->RequestVideo(sink, "bars");
    ASSERT_EQ(sink.requests.size(), 1u);
    // The loader type matches what Preload requests for a video that does not loop, in line with
    // the description made above.
    EXPECT_EQ(sink.requests[0].second, std::type_index(typeid(VideoFileLoader)));
}

} // namespace
} // namespace narravel::test
