// Full-screen scene transitions: the render-texture budget's sizes and formats, the overlay's setters,
// the pixels of fades and blends read back at their start, middle and end, the fallbacks (unknown shader,
// missing mask, nameless shader), and a new preparation that ends every transition at once.
#include <gtest/gtest.h>

#include <cmath>

#include "drama/commands/scene_transition_commands.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/texture.h"
#include "platform/gfx_test_support.h"
#include "resources/texture_loader.h"
#include "scene/render_texture_budget.h"
#include "scene/scene_2d.h"
#include "scene/scene_transitions.h"

namespace narravel::test {
namespace {

using namespace player;
namespace cmd = player::commands::scenetransition;
using platform::Color32;
using platform::RenderTextureFormat;

// Budget -------------------------------------------------------------------------------------------------------

struct BudgetCase {
    // Printed with a failed expectation to tell the rows apart.
    const char* name;
    int maxTexture, memoryMb;
    int width, height;
    // Passed to PlanFor in this order.
    bool compact, ignoreLowMemory, withAlpha;
    int wantWidth, wantHeight;
    RenderTextureFormat wantFormat;
    // Has a default so that just the row about missing 4444 support needs to give it.
    bool has4444 = true;
};

TEST(RenderTextureBudget, SizesAndFormatsFollowTheDevice) {
    using F = RenderTextureFormat;
    // The longer side is cut to the limit and the other follows in proportion, rounded down: 3000
    // x 1000 at 2048 gives 1000 * 2048 / 3000 = 682.67, so 682, and 1080 x 2400 gives 921.6, so
    // 921. With 1536 MB the limit is 1024 and the height 341. Below 1900 MB the format drops to
    // RGB565, or to ARGB4444 when alpha is wanted and supported; ignoring low memory keeps the
    // default. A compact request takes RGB565 even with plenty of memory.
    const BudgetCase cases[] = {
        {"wide on 4 GB", 8192, 4096, 3000, 1000, false, false, false, 2048, 682, F::Default},
        {"wide on 1.5 GB", 8192, 1536, 3000, 1000, false, false, false, 1024, 341, F::RGB565},
        {"tall", 8192, 4096, 1080, 2400, false, false, false, 921, 2048, F::Default},
        {"square over the limit", 8192, 4096, 5000, 5000, false, false, false, 2048, 2048, F::Default},
        {"small device maximum", 1000, 2048, 3000, 1500, false, false, false, 1000, 500, F::Default},
        {"1899 MB is low", 8192, 1899, 100, 50, false, false, false, 100, 50, F::RGB565},
        {"1900 MB is not low", 8192, 1900, 100, 50, false, false, false, 100, 50, F::Default},
        {"within the limit stays", 8192, 4096, 640, 480, false, false, false, 640, 480, F::Default},
        {"capture is compact", 8192, 4096, 1080, 1920, true, false, false, 1080, 1920, F::RGB565},
        {"imposter on low memory", 8192, 1024, 300, 200, false, false, true, 300, 200, F::ARGB4444},
        {"imposter ignoring low memory", 8192, 1024, 300, 200, false, true, true, 300, 200, F::Default},
        {"no 4444 support keeps default", 8192, 1024, 300, 200, false, false, true, 300, 200, F::Default, false},
    };
    for (const auto& c : cases) {
        // The capabilities are made up for each row, so the results do not depend on the machine
        // that runs the test.
        platform::DeviceCaps caps;
        caps.maxTextureSize = c.maxTexture;
        caps.systemMemorySize = c.memoryMb;
        caps.renderTexture4444 = c.has4444;
        auto plan = RenderTextureBudget::PlanFor(caps, c.width, c.height, c.compact, c.ignoreLowMemory, c.withAlpha);
        EXPECT_EQ(plan.width, c.wantWidth) << c.name;
        EXPECT_EQ(plan.height, c.wantHeight) << c.name;
        EXPECT_EQ(plan.format, c.wantFormat) << c.name;
    }
}

TEST(RenderTextureBudget, TexturesComeFromThePoolAndGoBack) {
    platform::RenderDevice* device = SharedDevice();
    ASSERT_NE(device, nullptr);
    // Starts without idle textures from earlier tests, which could otherwise be handed out here.
    platform::RenderTexture::ReleaseUnusedTemporaries();
    auto a = RenderTextureBudget::Get(40, 20, true, false, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 40);
    RenderTextureBudget::Release(a);
    // Null must be accepted, since Get can return it, as the empty size below shows.
    RenderTextureBudget::Release(nullptr);
    // The same size and flags as the first request, so the texture just returned fits.
    auto b = RenderTextureBudget::Get(40, 20, true, false, false);
    EXPECT_EQ(a, b); // reused
    RenderTextureBudget::Release(b);
    // An empty size yields null instead of a texture.
    EXPECT_EQ(RenderTextureBudget::Get(0, 0, true, false, false), nullptr);
    // Drops the idle textures; one that was never returned would still be counted below.
    platform::RenderTexture::ReleaseUnusedTemporaries();
    EXPECT_EQ(platform::RenderTexture::PooledCount(), 0u);
}

// Transitions ----------------------------------------------------------------------------------------------------

// Stands in for the scene: a capture is a flat colour.
class FlatScene : public platform::Behaviour, public IRenderLayer {
public:
    int GetRenderDepth() override { return 0; }
    void RenderInto(platform::RenderTexture& target) override {
        ++renders;
        // The colour is read at each capture, so a test can change the scene between two captures.
        camera->backgroundColor = color;
        // The aliasing constructor with an empty owner gives a pointer that owns nothing: the
        // target belongs to the caller and must not be deleted here.
        camera->targetTexture = std::shared_ptr<platform::RenderTexture>(std::shared_ptr<void>(), &target);
        camera->Render();
        // Cleared at once, because the pointer does not keep the target alive after this call.
        camera->targetTexture.reset();
    }
    void SetVisible(bool) override {}
    void SetCovered(bool c) override { covered.push_back(c); }
    platform::Camera* camera = nullptr;
    std::vector<bool> covered; // every SetCovered, in order
    platform::Color color{1, 0, 0, 1};
    int renders = 0;
};

class NoAssets : public AssetSource {
public:
    // Null by default, so that every picture counts as missing until a test sets one.
    std::unique_ptr<TextureLoader> mask;

protected:
    AssetLoaderBase* FetchLoader(const AssetKey& key) override {
        // The empty check must come before key[0]. The loader stays owned by this object.
        return mask && !key.empty() && key[0] == "mask.png" ? mask.get() : nullptr;
    }
};

template <class C> std::shared_ptr<C> Make(float start, float time) {
    auto c = std::make_shared<C>();
    // A fresh id for each command keeps two commands of one kind apart.
    c->id = Command::NewId();
    c->startTime = start;
    c->time = time;
    return c;
}

class Transitions : public ::testing::Test {
protected:
    void SetUp() override {
        device = SharedDevice();
        ASSERT_NE(device, nullptr);
        world.MakeCurrent();
        platform::RenderTexture::ReleaseUnusedTemporaries();
        auto* screenEntity = world.CreateEntity("screen camera");
        screen = screenEntity->AddComponent<platform::Camera>();
        // With an empty culling mask the camera draws no objects, so its picture is just the
        // background colour.
        screen->cullingMask = 0;
        screen->backgroundColor = {0, 0, 1, 1}; // the next scene: blue
        auto* sceneEntity = world.CreateEntity("scene");
        scene = sceneEntity->AddComponent<FlatScene>();
        scene->camera = sceneEntity->AddComponent<platform::Camera>();
        scene->camera->cullingMask = 0;
        // Disabled, so that RenderAll leaves this camera out and it draws only when RenderInto
        // asks. The qualified call picks the version of Behaviour.
        scene->camera->platform::Behaviour::SetEnabled(false);
        module = SceneTransitions::AddTo(world, scene);
        ASSERT_NE(module, nullptr);
        timeline = std::make_shared<StoryTimeline>();
    }

    void TearDown() override {
        // With no commands to apply, this ends whatever the test left running and returns its
        // captures to the pool before the purge below. The module is null if SetUp failed early;
        // once it is set, the timeline exists too.
        if (module) module->ApplyAll(*timeline, {}, assets);
        platform::RenderTexture::ReleaseUnusedTemporaries();
    }

    Color32 Pixel() {
        // Draws a whole frame first, so the pixel shows the overlays at their present progress.
        // The centre is enough for flat pictures.
        platform::Camera::RenderAll();
        auto px = platform::Graphics::ReadScreenPixels();
        return At(px, kScreen, kScreen / 2, kScreen / 2);
    }

    std::vector<SceneTransitionOverlay*> Overlays() const {
        // The order is fade, mask, blend, shader.
        return {module->_fadeTransition.Get(), module->_maskTransition.Get(), module->_blendTransition.Get(),
                module->_shaderTransition.Get()};
    }
    bool AnyVisible() const {
        for (auto* o : Overlays())
            if (o->IsVisible()) return true;
        return false;
    }
    // Looks at block 0 alone, where the commands of these tests put their entries.
    size_t Entries() const { return timeline->GetBlock(0).events.size(); }

    platform::RenderDevice* device = nullptr;
    platform::World world;
    platform::Camera* screen = nullptr;
    FlatScene* scene = nullptr;
    SceneTransitions* module = nullptr;
    std::shared_ptr<StoryTimeline> timeline;
    NoAssets assets;
};

// Each linked program holds memory in the driver: an overlay compiles its shader when a transition first uses it.
TEST_F(Transitions, OverlaysCompileTheirShadersOnlyWhenATransitionUsesThem) {
    for (auto* o : Overlays())
        EXPECT_EQ(o->material()->shader(), nullptr) << o->GetEntity().Name();
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::Blend>(0, 2), assets));
    // A step of zero fires the entries due at time 0 without moving the clock, so the transition
    // begins; the next step takes it to half of its two seconds.
    timeline->Advance(0);
    timeline->Advance(1.0f);
    ASSERT_NE(module->_blendTransition->material()->shader(), nullptr);
    EXPECT_EQ(module->_blendTransition->material()->shader()->name(), "SceneTransition/Blend");
    // Using one overlay must not compile the shaders of the others.
    EXPECT_EQ(module->_fadeTransition->material()->shader(), nullptr);
    EXPECT_EQ(module->_maskTransition->material()->shader(), nullptr);
}

TEST_F(Transitions, BlendMixesTheCaptureIntoTheNextScene) {
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::Blend>(0, 2), assets));
    // A blend takes three entries. The mask fallback test expects the same number.
    EXPECT_EQ(Entries(), 3u);
    timeline->Advance(0);
    EXPECT_TRUE(Near(Pixel(), {255, 0, 0, 255}, 3)) << "start";
    timeline->Advance(1.0f); // half-way
    // At 1 s of 2 s each picture weighs a half: red 255 * 0.5 is about 128 and blue takes the
    // other 127.
    EXPECT_TRUE(Near(Pixel(), {128, 0, 127, 255}, 4)) << "middle";
    // Goes to 2.5 s, past the end, so that the ending is reached for certain and does not hang on
    // rounding.
    timeline->Advance(1.5f);
    EXPECT_TRUE(Near(Pixel(), {0, 0, 255, 255}, 2)) << "end";
    EXPECT_FALSE(AnyVisible());
    EXPECT_TRUE(module->LiveCaptures().empty());
    // Black replaces the returned capture, so the material does not hold on to a texture that the
    // pool may hand out again.
    EXPECT_EQ(module->_blendTransition->material()->GetTexture("_MainTex"), platform::Texture::Black());
}

TEST_F(Transitions, FadeGoesThroughItsColourWithFullAlpha) {
    auto fade = Make<cmd::Fade>(0, 2);
    // The command is given red, green and blue only; the alpha of 1 checked below is supplied by
    // the transition.
    fade->r = 0, fade->g = 1, fade->b = 0;
    ASSERT_TRUE(module->Apply(*timeline, fade, assets));
    timeline->Advance(0);
    EXPECT_TRUE(Near(Pixel(), {255, 0, 0, 255}, 3)) << "start";
    EXPECT_EQ(module->_fadeTransition->material()->GetVector(platform::Shader::PropertyToID("_Color")),
              (platform::Vector4{0, 1, 0, 1}));
    // The fade has two halves: the capture turns into the colour, then the colour into the next
    // scene. At 0.5 s of 2 s the first half is half done, which mixes red and green to about 128
    // and 127.
    timeline->Advance(0.5f);
    EXPECT_TRUE(Near(Pixel(), {128, 127, 0, 255}, 4)) << "quarter: capture half-way to the colour";
    timeline->Advance(0.5f);
    EXPECT_TRUE(Near(Pixel(), {0, 255, 0, 255}, 4)) << "middle: the colour";
    // 1.5 s in total, the middle of the second half: green and blue now weigh a half each.
    timeline->Advance(0.5f);
    EXPECT_TRUE(Near(Pixel(), {0, 128, 127, 255}, 4)) << "three quarters: the colour over the next scene";
    timeline->Advance(1);
    EXPECT_TRUE(Near(Pixel(), {0, 0, 255, 255}, 2)) << "end";
    EXPECT_FALSE(AnyVisible());
    EXPECT_TRUE(module->LiveCaptures().empty());
}

TEST_F(Transitions, UnknownShaderPlaysTheBlendAndIsLookedUpOnce) {
    int lookups = 0;
    // Counts the calls and passes them on to the real lookup, so the outcome is the one used
    // outside the tests.
    module->findShader = [&](const std::string& name) {
        ++lookups;
        return SceneTransitions::FindShippedShader(name);
    };
    auto first = Make<cmd::Shader>(0, 1);
    first->name = "Hidden/Blit"; // a real shader, but not a transition one
    auto second = Make<cmd::Shader>(0, 1);
    second->name = "Hidden/Blit";
    ASSERT_TRUE(module->Apply(*timeline, first, assets));
    ASSERT_TRUE(module->Apply(*timeline, second, assets));
    // Checked before the first Advance: the name is looked up while the command is applied. The
    // failed result is remembered too, so the second command with this name does not search again.
    EXPECT_EQ(lookups, 1);
    timeline->Advance(0);
    EXPECT_TRUE(module->_blendTransition->IsVisible());
    EXPECT_FALSE(module->_shaderTransition->IsVisible());
    timeline->Advance(2);
    EXPECT_FALSE(AnyVisible());
    EXPECT_TRUE(module->LiveCaptures().empty());
}

TEST_F(Transitions, ShaderWithoutNameIsNotHandled) {
    int lookups = 0;
    module->findShader = [&](const std::string&) {
        ++lookups;
        return nullptr;
    };
    // The name was never set, so the command is turned down before any lookup and leaves no
    // entries. A null command is turned down in the same way.
    EXPECT_FALSE(module->Apply(*timeline, Make<cmd::Shader>(0, 1), assets));
    EXPECT_FALSE(module->Apply(*timeline, nullptr, assets));
    EXPECT_EQ(Entries(), 0u);
    EXPECT_EQ(lookups, 0);
}

TEST_F(Transitions, ShaderWithAnEmptyNameIsLookedUpAndPlaysTheBlend) {
    std::vector<std::string> lookups;
    module->findShader = [&](const std::string& name) {
        lookups.push_back(name);
        return SceneTransitions::FindShippedShader(name);
    };
    auto command = Make<cmd::Shader>(0, 1);
    // A name that is set but empty differs from one that was never set: it goes through the
    // lookup, finds nothing and falls back to the blend like any unknown name.
    command->name = "";
    ASSERT_TRUE(module->Apply(*timeline, command, assets));
    EXPECT_EQ(lookups, std::vector<std::string>{""});
    EXPECT_GT(Entries(), 0u);
    timeline->Advance(0);
    EXPECT_TRUE(module->_blendTransition->IsVisible());
    EXPECT_FALSE(module->_shaderTransition->IsVisible());
    timeline->Advance(2);
    EXPECT_FALSE(AnyVisible());
    EXPECT_TRUE(module->LiveCaptures().empty());
}

TEST_F(Transitions, MaskWithoutItsPictureBlendsWithoutNewEntries) {
    auto mask = Make<cmd::Mask>(0, 1);
    mask->maskTexture = "mask.png";
    // The assets have no loader for this key, yet the command is accepted; the missing picture
    // turns it into a blend.
    ASSERT_TRUE(module->Apply(*timeline, mask, assets));
    EXPECT_EQ(Entries(), 3u);
    timeline->Advance(0);
    EXPECT_EQ(Entries(), 3u); // nothing added while firing
    EXPECT_TRUE(module->_blendTransition->IsVisible());
    EXPECT_FALSE(module->_maskTransition->IsVisible());
    EXPECT_TRUE(Near(Pixel(), {255, 0, 0, 255}, 3));
    // Checked again half-way, so that the mask overlay cannot turn up late.
    timeline->Advance(0.5f);
    EXPECT_FALSE(module->_maskTransition->IsVisible());
    timeline->Advance(1);
    EXPECT_FALSE(AnyVisible());
    EXPECT_TRUE(module->LiveCaptures().empty());
}

TEST_F(Transitions, MaskWithItsPictureUsesTheMaskOverlay) {
    assets.mask = std::make_unique<TextureLoader>();
    // The result is set by hand, so nothing has to be loaded from disk.
    assets.mask->result = platform::Texture::White();
    auto mask = Make<cmd::Mask>(0, 1);
    mask->maskTexture = "mask.png";
    mask->soft = 0.25f;
    ASSERT_TRUE(module->Apply(*timeline, mask, assets));
    timeline->Advance(0);
    EXPECT_TRUE(module->_maskTransition->IsVisible());
    EXPECT_FALSE(module->_blendTransition->IsVisible());
    EXPECT_FLOAT_EQ(module->_maskTransition->material()->GetFloat("_Soft"), 0.25f);
    EXPECT_EQ(module->_maskTransition->material()->GetTexture("_MaskTex"), platform::Texture::White());
    // Two seconds are well past the one-second mask.
    timeline->Advance(2);
    EXPECT_FALSE(AnyVisible());
}

TEST_F(Transitions, LibraryShaderRecapturesTheNextSceneAndHoldsAtMostTwo) {
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::PageCurl>(0, 1), assets));
    timeline->Advance(0);
    ASSERT_TRUE(module->_shaderTransition->IsVisible());
    EXPECT_EQ(module->_shaderTransition->material()->shader()->name(), "GL-Transitions/InvertedPageCurl");
    // This shader also takes a picture of the next scene, which is why two captures are live
    // below.
    EXPECT_TRUE(module->_shaderTransition->HasToTexture());
    for (int i = 0; i < 3; ++i) {
        timeline->Advance(0.1f);
        // One capture is the old scene and the other the next one. Each step replaces the second,
        // so the number must not grow.
        EXPECT_EQ(module->LiveCaptures().size(), 2u);
    }
    // Five is two captures at the start plus one for each of the three steps.
    EXPECT_GE(scene->renders, 5);
    // Half-way the page has turned over part of the screen: the next scene shows at the bottom-right.
    scene->color = {0, 0, 1, 1};
    timeline->Advance(0.1f); // 499 ms: progress about 0.5
    // The comma operator draws the frame first and then reads it; both checks below use the same
    // pixels.
    auto px = (platform::Camera::RenderAll(), platform::Graphics::ReadScreenPixels());
    EXPECT_TRUE(Near(At(px, kScreen, kScreen - 2, kScreen - 2), {0, 0, 255, 255}, 3)) << "turned";
    // Still red although the scene is blue by now: the capture of the old scene is taken once and
    // kept.
    EXPECT_TRUE(Near(At(px, kScreen, 1, 1), {255, 0, 0, 255}, 3)) << "not yet turned";
    timeline->Advance(1);
    EXPECT_FALSE(AnyVisible());
    EXPECT_TRUE(module->LiveCaptures().empty());
}

// An opaque library overlay that re-captures the scene every frame hides the scene's own screen drawing
// while it is up: the scene is told so at its start and told again at its end or at a new preparation.
// Overlays the scene shows through (blend) never cover it.
TEST_F(Transitions, AnOpaqueRecapturingOverlayCoversTheSceneWhileItIsUp) {
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::Blend>(0, 1), assets));
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::Zoom>(0, 1), assets));
    timeline->Advance(0);
    // One call for two running transitions: the zoom covers the scene and the blend adds nothing.
    EXPECT_EQ(scene->covered, std::vector<bool>{true});
    timeline->Advance(0.5f);
    // No further call while the overlay stays up.
    EXPECT_EQ(scene->covered, std::vector<bool>{true});
    timeline->Advance(1);
    EXPECT_EQ(scene->covered, (std::vector<bool>{true, false}));

    scene->covered.clear();
    // A new timeline, because the old one has already moved past time 0, where the next command
    // starts.
    timeline = std::make_shared<StoryTimeline>();
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::WaterDrop>(0, 5), assets));
    timeline->Advance(0);
    // Clearing removes the entries that would have ended the transition, so ApplyAll has to
    // uncover the scene itself.
    timeline->Clear();
    module->ApplyAll(*timeline, {}, assets);
    EXPECT_EQ(scene->covered, (std::vector<bool>{true, false}));
}

// A covered camera is left out of the frame but draws when asked, and stays the main camera.
TEST(CoveredCamera, IsSkippedByTheFrameOnly) {
    auto* device = SharedDevice();
    ASSERT_NE(device, nullptr);
    platform::World world;
    world.MakeCurrent();
    auto* camera = world.CreateEntity("camera")->AddComponent<platform::Camera>();
    camera->cullingMask = 0;
    camera->backgroundColor = {0, 1, 0, 1};
    // Leaves a green frame on the screen for the comparison below.
    platform::Camera::RenderAll();
    camera->covered = true;
    // The new colour would show if the covered camera still drew: green on the next read means it
    // was skipped.
    camera->backgroundColor = {1, 0, 0, 1};
    platform::Camera::RenderAll();
    EXPECT_TRUE(Near(At(platform::Graphics::ReadScreenPixels(), kScreen, 1, 1), {0, 255, 0, 255}, 2)) << "skipped";
    EXPECT_EQ(platform::Camera::Main(), camera);
    // A direct call ignores the covered flag.
    camera->Render();
    EXPECT_TRUE(Near(At(platform::Graphics::ReadScreenPixels(), kScreen, 1, 1), {255, 0, 0, 255}, 2)) << "on demand";
}

// Scene2D: covering reaches the camera that draws the scene to the screen, not one with its own target.
TEST_F(Transitions, TheStorySceneCoversOnlyItsScreenCamera) {
    auto* e = world.CreateEntity("story scene");
    auto* story = e->AddComponent<Scene2D>();
    auto* camera = world.CreateEntity("story camera")->AddComponent<platform::Camera>();
    story->sceneRenderCamera = camera;
    story->SetCovered(true);
    EXPECT_TRUE(camera->covered);
    story->SetCovered(false);
    EXPECT_FALSE(camera->covered);
    // With a target of its own the camera no longer draws to the screen, so covering must leave it
    // alone.
    camera->targetTexture = platform::RenderTexture::GetTemporary(4, 4, 0, platform::RenderTextureFormat::ARGB32);
    story->SetCovered(true);
    EXPECT_FALSE(camera->covered);
    // Returned to the pool before the reset, which drops the pointer that this call needs.
    platform::RenderTexture::ReleaseTemporary(camera->targetTexture);
    camera->targetTexture.reset();
}

TEST_F(Transitions, NewPreparationHidesEveryOverlayAndReturnsEveryTexture) {
    auto fade = Make<cmd::Fade>(0, 5);
    auto mask = Make<cmd::Mask>(0, 5);
    assets.mask = std::make_unique<TextureLoader>();
    assets.mask->result = platform::Texture::White();
    mask->maskTexture = "mask.png";
    ASSERT_TRUE(module->Apply(*timeline, fade, assets));
    ASSERT_TRUE(module->Apply(*timeline, mask, assets));
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::Blend>(0, 5), assets));
    ASSERT_TRUE(module->Apply(*timeline, Make<cmd::Zoom>(0, 5), assets));
    timeline->Advance(0);
    timeline->Advance(0.5f);
    for (auto* o : Overlays())
        EXPECT_TRUE(o->IsVisible());
    // One capture each for fade, mask and blend, and two for the zoom, which also captures the
    // next scene.
    EXPECT_EQ(module->LiveCaptures().size(), 5u);
    // At 0.5 s of 5 s all four are still running, and without their entries nothing on the
    // timeline can end them.
    timeline->Clear();
    module->ApplyAll(*timeline, {}, assets);
    EXPECT_FALSE(AnyVisible());
    EXPECT_TRUE(module->LiveCaptures().empty());
    // Drops what was returned; a texture that is still out would stay in the count.
    platform::RenderTexture::ReleaseUnusedTemporaries();
    EXPECT_EQ(platform::RenderTexture::PooledCount(), 0u); // none still handed out
}

TEST_F(Transitions, ZeroNegativeAndUnusableTimesEndAtOnce) {
    // NAN fails every ordered comparison and INFINITY is never reached by adding steps, so neither
    // is covered by a plain check for zero or less.
    for (float time : {0.0f, -2.0f, NAN, INFINITY}) {
        timeline = std::make_shared<StoryTimeline>();
        ASSERT_TRUE(module->Apply(*timeline, Make<cmd::Fade>(0, time), assets));
        // A library transition runs beside the fade, so the path with two captures is checked for
        // each time as well.
        ASSERT_TRUE(module->Apply(*timeline, Make<cmd::WaterDrop>(0, time), assets));
        timeline->Advance(0);
        timeline->Advance(0.1f);
        EXPECT_FALSE(AnyVisible()) << time;
        EXPECT_TRUE(module->LiveCaptures().empty()) << time;
    }
}

TEST_F(Transitions, ContentCannotPickAShaderOutsideTheTransitionSet) {
    EXPECT_EQ(SceneTransitions::FindShippedShader("Hidden/Blit"), nullptr);
    EXPECT_EQ(SceneTransitions::FindShippedShader("../Hidden/Blit"), nullptr);
    // The list and the lookup must agree: each listed name has to be found.
    for (const auto& name : SceneTransitions::ShippedShaders())
        EXPECT_NE(SceneTransitions::FindShippedShader(name), nullptr) << name;
}

// Overlay --------------------------------------------------------------------------------------------------------

TEST_F(Transitions, OverlayClampsProgressAndNeverLeavesATextureSlotEmpty) {
    SceneTransitionOverlay* blend = module->_blendTransition.Get();
    blend->SetProgress(-0.5f);
    // Progress is held between 0 and 1, so -0.5 becomes 0 and 1.7 below becomes 1.
    EXPECT_EQ(blend->material()->GetFloat("_k"), 0.0f);
    blend->SetProgress(1.7f);
    EXPECT_EQ(blend->material()->GetFloat("_k"), 1.0f);
    auto texture = RenderTextureBudget::Get(40, 20, false, false, false);
    blend->SetMainTexture(texture);
    // The ratio is width over height, 40 / 20 = 2.
    EXPECT_FLOAT_EQ(blend->material()->GetFloat("ratio"), 2.0f);
    blend->SetMainTexture(nullptr);
    EXPECT_EQ(blend->material()->GetTexture("_MainTex"), platform::Texture::Black());
    // Null has no size to work from, so the last ratio stays.
    EXPECT_FLOAT_EQ(blend->material()->GetFloat("ratio"), 2.0f);
    // The overlay was only lent the texture; whoever got it from the budget returns it.
    RenderTextureBudget::Release(texture);
}

TEST(SceneTransitionOverlay, ReportsToTextureFromItsShaderAfterSetup) {
    ASSERT_NE(SharedDevice(), nullptr);
    platform::World world;
    world.MakeCurrent();
    auto* overlay = world.CreateEntity("overlay")->AddComponent<SceneTransitionOverlay>();
    // Sets the field directly, as opposed to SetShader, so the material is not set up yet.
    overlay->_shader = platform::Shader::Find("SceneTransition/Blend");
    // Before the setup the answer is true whatever the shader needs.
    EXPECT_TRUE(overlay->HasToTexture());
    // The first progress value sets the material up; from then on the answer comes from the
    // shader, and the blend has no second picture.
    overlay->SetProgress(0.5f);
    EXPECT_FALSE(overlay->HasToTexture());
    // The second argument names the shader value that SetProgress writes from now on.
    overlay->SetShader(platform::Shader::Find("GL-Transitions/SimpleZoom"), "progress");
    EXPECT_TRUE(overlay->HasToTexture());
    overlay->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(overlay->material()->GetFloat("progress"), 0.25f);
}

} // namespace
} // namespace narravel::test
