// The scene module under the real engine: it registers itself when enabled, the engine's preparation
// builds and shows its objects, a tap on a clickable object jumps the story, and a live update rebuilds
// through the engine's own asset batch.
#include <gtest/gtest.h>

#include "drama/chapter.h"
#include "drama/chapter_preparation.h"
#include "platform/input/input.h"
#include "scene_2d_fixture.h"
#include "support/chapter_builder.h"

namespace narravel::test {
namespace {

using player::Engine;

class Scene2DEngine : public Scene2DTest {
protected:
    void SetUp() override {
        Scene2DTest::SetUp();
        platform::Input::Reset();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        platform::Input::Reset();
        Scene2DTest::TearDown();
    }
    void Frame(float dt = 0.1f) {
        platform::Input::Current().BeginFrame();
        platform::Input::Current().SetScreenSize(kSize, kSize);
        engine->RunFrame(dt);
    }
    void Tap(float x, float y) {
        auto& input = platform::Input::Current();
        input.BeginFrame();
        input.SetScreenSize(kSize, kSize);
        input.PointerButton(0, true, {x, y});
        engine->RunFrame(0.1f);
        input.BeginFrame();
        input.PointerButton(0, false, {x, y});
        engine->RunFrame(0.1f);
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(Scene2DEngine, ChapterPlaysTapsJumpAndLiveUpdatesUseTheEnginesBatch) {
    ASSERT_EQ(Engine::Modules().size(), 1u); // registered itself when enabled
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("red", "back", {1, 0, 0, 1}, 80)});
    auto click = At<s2d::SetObjectClickable>(0);
    click->objectID = "o";
    click->nextID = "S2"; // a jump within the playing block would not move; a state is prepared
    PlayChapter(BuildChapter({{"S1", {AddCmd("o", "red"), MoveCmd("o", 256, 256), click}},
                              {"S2", {AddCmd("o", "red"), MoveCmd("o", 100, 100)}}},
                             {.id = "C", .prepared = true}));
    Frame();
    ASSERT_NE(Object("o"), nullptr);
    EXPECT_TRUE(Object("o")->active());
    EXPECT_TRUE(Near(AtScene(Render(), 256, 256), {255, 0, 0, 255}));

    // A live update finds the engine's batch by itself and rebuilds the changed object.
    int done = 0;
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("red", "back", {0, 0, 1, 1}, 80)}, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tintKind.creates, 2);
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_TRUE(Near(AtScene(Render(), 256, 256), {0, 0, 255, 255}));

    // The tap jumps to the next state, which keeps the object (and its nodes) and moves it.
    SceneObject* before = Object("o");
    Tap(256 / 4, 256 / 4);
    Frame();
    EXPECT_EQ(Object("o"), before);
    EXPECT_FALSE(Object("o")->clickNextID.has_value());
    EXPECT_FLOAT_EQ(Object("o")->root->GetPositionX(), 100);
    EXPECT_EQ(tintKind.creates, 2);
    // Not clickable any more: a second tap is not the scene's.
    EXPECT_FALSE(scene->OnInput(100 / 4, 100 / 4, kSize, kSize));
}

} // namespace
} // namespace narravel::test
