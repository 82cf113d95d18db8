// The story world the player and the app both build: the engine's module order with the program's story UI
// between the transitions and Experimental, where the entities go, the text box Experimental moves, and the
// one camera the scene, its transitions and its imposters share.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "app/story_world.h"
#include "engine/engine.h"
#include "modules/audio_module.h"
#include "modules/content_module.h"
#include "modules/experimental_module.h"
#include "modules/general_module.h"
#include "modules/qte_module.h"
#include "modules/transcript_recorder.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"
#include "scene/scene_2d.h"
#include "scene/scene_transitions.h"

namespace narravel::test {
namespace {

using namespace player;

struct StoryWorldCase {
    const char* name;
    bool underParent; // the app builds under its main scene's root, the player at the world's roots
    bool withScene;
    bool withTextBox;
};

class StoryWorldTest : public ::testing::TestWithParam<StoryWorldCase> {};

std::string KindOf(EngineModule* m) {
    if (dynamic_cast<GeneralModule*>(m)) return "General";
    if (dynamic_cast<Audio*>(m)) return "Audio";
    if (dynamic_cast<QTE*>(m)) return "QTE";
    if (dynamic_cast<SceneTransitions*>(m)) return "SceneTransitions";
    if (dynamic_cast<TranscriptRecorder*>(m)) return "story UI";
    if (dynamic_cast<Content*>(m)) return "Content";
    if (dynamic_cast<Experimental*>(m)) return "Experimental";
    if (dynamic_cast<Scene2D*>(m)) return "Scene2D";
    return typeid(*m).name();
}

TEST_P(StoryWorldTest, BuildsTheModulesInOrderAroundTheStoryUI) {
    const StoryWorldCase& c = GetParam();
    ASSERT_NE(SharedDevice(), nullptr);
    TranscriptRecorder transcript; // outlives the world, as a program's story UI does its modules
    {
        platform::World world;
        world.MakeCurrent();
        platform::Entity* root = c.underParent ? world.CreateEntity("Main Scene") : nullptr;
        platform::Entity* textBox = world.CreateEntity("Text Box");
        app::StoryWorld::AddEngine(world);
        bool cameraBeforeUI = false;
        int uiCalls = 0;
        const app::StoryWorld story =
            app::StoryWorld::Build(world, {.parent = root,
                                           .storyUI = [&]() -> platform::Transform* {
                                               ++uiCalls;
                                               cameraBeforeUI = world.FindByName("Main Camera") != nullptr;
                                               Engine::RegisterModule(&transcript, true, 0);
                                               return c.withTextBox ? &textBox->GetTransform() : nullptr;
                                           },
                                           .withScene = c.withScene});
        EXPECT_EQ(uiCalls, 1);
        EXPECT_TRUE(cameraBeforeUI);

        std::vector<std::string> kinds;
        for (EngineModule* m : Engine::Modules())
            kinds.push_back(KindOf(m));
        // Content and QTE ask for the front, the others for the end.
        std::vector<std::string> want = {"Content",          "QTE",      "General",     "Audio",
                                         "SceneTransitions", "story UI", "Experimental"};
        if (c.withScene) want.push_back("Scene2D");
        EXPECT_EQ(kinds, want);

        // What Build makes goes under the parent; the engine's entities are roots either way.
        for (const char* name : {"Main Camera", "Content", "Experimental"}) {
            platform::Entity* e = world.FindByName(name);
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(e->Parent(), root) << name;
        }
        for (const char* name : {"Engine", "General", "Audio", "QTE"}) {
            platform::Entity* e = world.FindByName(name);
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(e->Parent(), nullptr) << name;
        }
        auto* experimental = world.FindByName("Experimental")->GetComponent<Experimental>();
        EXPECT_EQ(experimental->textBoxRect.Get(), c.withTextBox ? &textBox->GetTransform() : nullptr);

        ASSERT_NE(story.sceneCamera, nullptr);
        const uint32_t mask = story.sceneCamera->cullingMask;
        EXPECT_EQ(mask & (1u << platform::kUILayer), 0u);
        EXPECT_EQ(world.FindByName("Node Kinds") != nullptr, c.withScene);
        if (!c.withScene) {
            EXPECT_EQ(story.scene, nullptr);
            EXPECT_NE(mask & (1u << SceneTransitions::kOverlayLayer), 0u); // nothing connected the overlays
        } else {
            ASSERT_NE(story.scene, nullptr);
            EXPECT_EQ(story.scene->GetEntity().Parent(), root);
            EXPECT_EQ(story.scene->mainCamera, story.sceneCamera);
            EXPECT_EQ(story.scene->sceneRenderCamera, story.sceneCamera);
            // The transitions draw their overlays, the imposter camera its captures: not the scene camera.
            EXPECT_EQ(mask & (1u << SceneTransitions::kOverlayLayer), 0u);
            ASSERT_NE(story.scene->imposterRenderCamera, nullptr);
            EXPECT_EQ(story.scene->imposterRenderCamera->GetEntity().Parent(), &story.sceneCamera->GetEntity());
            EXPECT_EQ(mask & story.scene->imposterRenderCamera->cullingMask, 0u);
        }
        Engine::UnregisterModule(&transcript);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, StoryWorldTest,
                         ::testing::Values(StoryWorldCase{"PlayerAtTheWorldsRoots", false, true, true},
                                           StoryWorldCase{"AppUnderItsSceneRoot", true, true, true},
                                           StoryWorldCase{"NoTextBox", true, true, false},
                                           StoryWorldCase{"NoScene", false, false, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace narravel::test
