// The tap-effect raycaster: the base raycast's hits, and one copy of the tap effect per click where the
// reader tapped, removed by itself when it has run out.
#include <gtest/gtest.h>

#include <memory>

#include "app/graphic_raycaster_fx.h"
#include "particles/bundle_data.h"
#include "platform/core/entity.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"

namespace narravel::test {
namespace {

using app::GraphicRaycasterFX;
using app::TapEffect;
using namespace platform;

// One emitter "tap" that sends out one short-lived particle for a fifth of a second.
std::shared_ptr<player::particles::ParticleBundle> TapBundle() {
    std::string why;
    auto data = player::particles::ReadBundleData(
        R"({"emitters": [{"id": 1, "name": "tap", "core": {"type": "box", "params": {}}, "duration": 0.2,
        "spawnCountMin": 1, "spawnCountMax": 1, "spawnFrequencyMin": 0.1, "spawnFrequencyMax": 0.1,
        "particleSettings": {"componentID": "dot", "durationMin": 0.3, "durationMax": 0.3}}]})",
        why);
    EXPECT_TRUE(data) << why;
    player::particles::AtlasData atlas;
    player::particles::AtlasData::Frame f;
    f.frame = {0, 0, 4, 4};
    f.spriteSourceSize = {0, 0, 4, 4};
    f.pivot = {0.5f, 0.5f};
    atlas.frames["dot"] = f;
    return std::make_shared<player::particles::ParticleBundle>(
        std::make_shared<player::particles::BundleData>(data ? std::move(*data) : player::particles::BundleData{}),
        std::make_shared<player::particles::AtlasData>(std::move(atlas)), nullptr);
}

// A 400 x 300 UI camera (the main one), a canvas on it whose raycaster is the tap-effect one, a button
// filling the canvas, and an inactive tap-effect template.
class GraphicRaycasterFXTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        camera = UIBuilder::CreateUICamera(world, "UI Camera", 10);
        camera->targetTexture = RenderTexture::Create({400, 300});
        camera->isMain = true;
        CanvasSetup setup;
        setup.scaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        canvas = UIBuilder::CreateCanvas(world, "Canvas", camera, setup);
        canvas->GetEntity().SetLayer(5);
        if (auto* plain = canvas->GetComponent<GraphicRaycaster>()) world.DestroyImmediate(plain);
        raycaster = canvas->GetEntity().AddComponent<GraphicRaycasterFX>();
        button = UIBuilder::CreateButton(canvas->GetEntity(), "Button", UIRect::At({}, {400, 300}), "OK");
        Entity* templ = world.CreateEntity("TapTemplate");
        templ->SetActive(false);
        effect = templ->AddComponent<TapEffect>();
        effect->bundle = TapBundle();
        effect->emitter = "tap";
        raycaster->tapEffect = Ref<TapEffect>(effect);
        raycaster->tapEffectEnabled = true;
        events = UIBuilder::EnsureEventSystem(world);
        world.Tick(); // the click times are those of the world's clock, past 0 from the first frame
    }
    std::vector<TapEffect*> Copies() const {
        std::vector<TapEffect*> out;
        for (Entity* child : canvas->GetEntity().Children())
            if (auto* e = child->GetComponent<TapEffect>()) out.push_back(e);
        return out;
    }
    PointerEventData Query(Vector2 at, float clickTime) const {
        PointerEventData data;
        data.position = at;
        data.clickTime = clickTime;
        return data;
    }

    World world{std::make_unique<ManualClock>(1.0 / 30)};
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    GraphicRaycasterFX* raycaster = nullptr;
    Button* button = nullptr;
    TapEffect* effect = nullptr;
    EventSystem* events = nullptr;
};

TEST_F(GraphicRaycasterFXTest, ATapPlaysOneCopyWhereTheReaderTappedAndTheHitsAreTheBases) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const Vector2 at{300, 100};
    auto hits = EventSystem::RaycastAll(at);
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front().graphic->GetEntity().IsChildOf(&button->GetEntity()));
    EXPECT_TRUE(Copies().empty()); // a query without a click plays nothing

    events->Click(at);
    EXPECT_EQ(clicks, 1);
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    TapEffect* copy = copies[0];
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_NE(copy->system(), nullptr);
    EXPECT_TRUE(copy->GetEntity().ActiveSelf());
    EXPECT_EQ(copy->GetEntity().Layer(), 5);
    const Vector3 expected = camera->ScreenToWorldPoint({at.x, at.y, 0});
    const Vector3 placed = copy->GetEntity().GetTransform().Position();
    EXPECT_NEAR(placed.x, expected.x, 1e-3);
    EXPECT_NEAR(placed.y, expected.y, 1e-3);
    EXPECT_FLOAT_EQ(copy->GetEntity().GetTransform().LocalPosition().z, 1);
    EXPECT_FALSE(effect->IsPlaying()); // the template stays as it was

    // Asked again for the same click (the release, later queries): nothing more.
    EventSystem::RaycastAll(at);
    std::vector<RaycastResult> again;
    EventSystem::RaycastAll(Query(at, raycaster->lastClickTime), again);
    EXPECT_EQ(Copies().size(), 1u);
    EXPECT_FALSE(again.empty());
}

TEST_F(GraphicRaycasterFXTest, TheCopyRemovesItselfWhenItHasRunOut) {
    events->Click({200, 150});
    ASSERT_EQ(Copies().size(), 1u);
    for (int i = 0; i < 30 && !Copies().empty(); ++i)
        world.Tick(0.05);
    EXPECT_TRUE(Copies().empty());
}

TEST_F(GraphicRaycasterFXTest, ClicksPlayOncePerLaterClickTime) {
    struct Case {
        bool enabled;
        float clickTime;
        size_t copiesAfter;
        float lastAfter;
    };
    // In order: a click while disabled advances the time without a copy; the same time again (another
    // pointer sharing it) plays nothing, even once enabled; an earlier one neither; a later one plays.
    const Case cases[] = {{false, 2.0f, 0, 2.0f}, {true, 2.0f, 0, 2.0f}, {true, 1.5f, 0, 2.0f}, {true, 2.5f, 1, 2.5f}};
    std::vector<RaycastResult> hits;
    for (const Case& c : cases) {
        raycaster->tapEffectEnabled = c.enabled;
        EventSystem::RaycastAll(Query({100, 100}, c.clickTime), hits);
        EXPECT_EQ(Copies().size(), c.copiesAfter) << c.clickTime;
        EXPECT_FLOAT_EQ(raycaster->lastClickTime, c.lastAfter) << c.clickTime;
    }
}

TEST_F(GraphicRaycasterFXTest, TwoTapsOnLaterFramesPlayTwoCopies) {
    events->Click({100, 100});
    world.Tick();
    events->Click({150, 120});
    EXPECT_EQ(Copies().size(), 2u);
}

} // namespace
} // namespace narravel::test
