// The scene manager's stand-in: additive loads finish in a later frame, a scene is loaded once, the active
// scene is a loaded one, and the entry points run around the first scene once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/services/scene_manager.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace platform;

TEST(SceneManagerTest, AnAdditiveLoadBuildsTheSceneInTheNextFrameAndKeepsTheOthers) {
    World world;
    int builds = 0;
    // The position in the list is the build index: Boot is 0 and Menu is 1. A null builder is
    // allowed and leaves the scene without content of its own.
    SceneManager::SetBuildScenes({{"Scenes/Boot.scene", nullptr}, {"Scenes/Menu.scene", [&](Entity& root) {
                                                                       ++builds;
                                                                       world.CreateEntity("button", &root);
                                                                   }}});
    SceneManager::LoadFirstScene();
    auto op = SceneManager::LoadSceneAsync("Scenes/Menu.scene");
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(1).IsValid());
    // While the load is pending, a second request returns the same operation.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Scenes/Menu.scene"), op); // not loaded twice
    world.Tick();
    EXPECT_TRUE(op->IsDone());
    const Scene menu = SceneManager::GetSceneByPath("Scenes/Menu.scene");
    ASSERT_TRUE(menu.IsValid());
    // The name is the path without folder and extension.
    EXPECT_EQ(menu.name(), "Menu");
    EXPECT_NE(menu.root()->Find("button"), nullptr);
    EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(0).IsValid());
    EXPECT_EQ(SceneManager::LoadedSceneCount(), 2);
    // For a scene that is already loaded the operation is done at once, and the Tick after it must
    // not run the builder again.
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Scenes/Menu.scene")->IsDone());
    world.Tick();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0); // loading does not activate
    EXPECT_TRUE(SceneManager::SetActiveScene(menu));
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    // A scene whose root is destroyed is no longer loaded, nor active.
    world.DestroyImmediate(menu.root());
    // The handle was taken before the root was destroyed, so its validity follows the current
    // state.
    EXPECT_FALSE(menu.IsValid());
    EXPECT_FALSE(SceneManager::GetActiveScene().IsValid());
}

TEST(SceneManagerTest, EntryPointsRunOnceAroundTheFirstScene) {
    World world;
    SceneManager::SetBuildScenes({{"Scenes/Boot.scene", nullptr}});
    // Each entry records how many scenes were loaded when it ran. The "after" entry is registered
    // first, which shows that the phase decides the order, not the registration.
    std::vector<std::string> calls;
    SceneManager::AddAfterFirstSceneLoad(
        [&] { calls.push_back("after " + std::to_string(SceneManager::LoadedSceneCount())); });
    SceneManager::AddBeforeFirstSceneLoad(
        [&] { calls.push_back("before " + std::to_string(SceneManager::LoadedSceneCount())); });
    // An entry point that throws is logged and does not keep the scene from loading.
    SceneManager::AddBeforeFirstSceneLoad([] { throw std::runtime_error("boom"); });
    LogCapture log;
    SceneManager::LoadFirstScene();
    // The second call must add no entries to the list.
    SceneManager::LoadFirstScene();
    EXPECT_EQ(calls, (std::vector<std::string>{"before 0", "after 1"}));
    EXPECT_TRUE(log.ContainsError("boom"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
}

TEST(SceneManagerTest, WithoutAWorldNothingLoads) {
    SceneManager::SetBuildScenes({{"Scenes/Boot.scene", nullptr}});
    LogCapture log;
    // The operation is done although nothing was loaded, so code that waits for it does not hang;
    // IsDone alone does not mean success.
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Scenes/Boot.scene")->IsDone());
    EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(0).IsValid());
    // An index beyond the list gives an invalid scene.
    EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(7).IsValid());
    EXPECT_TRUE(log.ContainsError("there is no world"));
}

} // namespace
} // namespace narravel::test
