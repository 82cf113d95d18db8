// Start-up: the entry points around the first scene, the scene loading before the launch, the build
// information and the online services.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "app/init.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/host/host_settings.h"
#include "platform/services/built_in_resources.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/online_services.h"
#include "platform/services/scene_manager.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using app::BuildInfo;
using app::Init;
using platform::SceneManager;

// A build of `count` scenes "Scenes/S<i>.scene" whose content is one child named "content <i>".
void DeclareScenes(int count) {
    // Each scene's builder captures its index by value, because it runs when the scene is loaded,
    // long after this loop has ended.
    std::vector<platform::SceneDefinition> scenes;
    for (int i = 0; i < count; ++i)
        scenes.push_back({"Scenes/S" + std::to_string(i) + ".scene", [i](platform::Entity& root) {
                              // Made a child of the scene's root, so that a test can look it up
                              // from there.
                              root.GetWorld().CreateEntity("content " + std::to_string(i), &root);
                          }});
    SceneManager::SetBuildScenes(std::move(scenes));
}

// Finishes one load before returning, by ticking the current world, so a World has to exist before
// the call. It waits without a limit and suits scenes that are known to load.
void LoadNow(int index) {
    auto op = SceneManager::LoadSceneAsync(SceneManager::GetSceneByBuildIndex(index).path());
    while (!op->IsDone())
        platform::World::Current()->Tick();
}

TEST(StartupTest, EntryPointsRunAroundTheFirstSceneAndSetupLaunchesAfterTheOtherScenes) {
    platform::World world;
    DeclareScenes(3);
    std::vector<std::string> order;
    // Both callbacks write the number of loaded scenes into one list, which shows their order and
    // how far loading had come. "0" means the hook ran before even the first scene was in.
    SceneManager::AddBeforeFirstSceneLoad([&] { order.push_back(std::to_string(SceneManager::LoadedSceneCount())); });
    Init::RegisterEntryPoints();
    Init::SetLaunchCallback([&] { order.push_back("launch " + std::to_string(SceneManager::LoadedSceneCount())); });
    SceneManager::LoadFirstScene();
    // Loading the first scene ran the hook but not yet the launch, which has to wait for the
    // remaining scenes to load over the coming frames.
    EXPECT_EQ(order, (std::vector<std::string>{"0"}));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    // Read before any tick: the frame settings are in place by the time the first scene has
    // loaded.
    EXPECT_EQ(platform::HostSettings::VSyncCount(), -1);
    EXPECT_EQ(world.GetTime().TargetFrameRate(), 30);
    // Stops at the second entry, or after ten frames, so a launch that fails to come shows up as a
    // failed check instead of a hang.
    for (int i = 0; i < 10 && order.size() < 2; ++i)
        world.Tick();
    // All three scenes were loaded when the launch came, and the last of them is the active one.
    EXPECT_EQ(order, (std::vector<std::string>{"0", "launch 3"}));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
    ASSERT_NE(SceneManager::GetSceneByBuildIndex(1).root(), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1).root()->Name(), "S1");
    EXPECT_NE(SceneManager::GetSceneByBuildIndex(1).root()->Find("content 1"), nullptr);
    // Built into this build, from git or "unknown".
    auto info = BuildInfo::FromJson(*platform::BuiltInResources::LoadText("build-info"));
    // A failed parse has to end the test here, as the checks below dereference the result.
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->buildID.empty());
    EXPECT_FALSE(info->gitCommit.empty());
    EXPECT_FALSE(info->date.empty());
}

TEST(StartupTest, ScenesAlreadyLoadedAreSkippedAndNeverMadeActive) {
    platform::World world;
    DeclareScenes(4);
    SceneManager::LoadFirstScene();
    // Loaded by hand before Setup, scenes 1 and 2 leave only scene 3 to load. The root's address
    // is kept to tell the same scene from a reloaded one.
    LoadNow(1);
    LoadNow(2);
    platform::Entity* root1 = SceneManager::GetSceneByBuildIndex(1).root();
    std::vector<int> activeSeen;
    int launches = 0;
    Init::SetLaunchCallback([&] { ++launches; });
    // Sampled before each tick and once more after the loop, so a scene that was active for just
    // one frame in between is caught too.
    auto watch = [&] { activeSeen.push_back(SceneManager::GetActiveScene().buildIndex()); };
    Init::Setup();
    for (int i = 0; i < 10 && launches == 0; ++i) {
        watch();
        world.Tick();
    }
    watch();
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1).root(), root1); // not reloaded
    // The active scene may go from the first straight to the last; a 1 or 2 here would mean a
    // skipped scene had been activated.
    for (int index : activeSeen)
        EXPECT_TRUE(index == 0 || index == 3) << index;
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 3);
    EXPECT_EQ(SceneManager::LoadedSceneCount(), 4);
}

TEST(StartupTest, ASingleSceneBuildLaunchesInTheFirstStep) {
    platform::World world;
    DeclareScenes(1);
    SceneManager::LoadFirstScene();
    int launches = 0;
    Init::SetLaunchCallback([&] { ++launches; });
    Init::Setup();
    // With no other scene to wait for, the callback runs inside Setup itself, without a tick.
    EXPECT_EQ(launches, 1);
}

TEST(StartupTest, AnUnknownSceneLoadsNothingAndIsDoneAtOnce) {
    platform::World world;
    DeclareScenes(2);
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Scenes/Missing.scene");
    // Already done on return, so a caller that ticks until the load finishes does not wait on a
    // scene that cannot come.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(log.ContainsError("Scenes/Missing.scene"));
    EXPECT_EQ(SceneManager::LoadedSceneCount(), 0);
    // Scene 1 is declared but not loaded, and such a scene is refused as the active one.
    EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::GetSceneByBuildIndex(1)));
}

class BuildInfoTest : public ::testing::Test {
protected:
    void SetUp() override { platform::CrashReporter::Install(reporter); }
    std::shared_ptr<platform::MemoryCrashReporter> reporter = std::make_shared<platform::MemoryCrashReporter>();
    LogCapture log;
};

TEST_F(BuildInfoTest, AJsonObjectReachesTheCrashReporterAndTheLog) {
    // The ID is a JSON number here, and is expected to come out as the text "42".
    platform::BuiltInResources::AddText("build-info",
                                        R"({"buildID": 42, "date": "2026-12-01", "gitCommit": "c0ffee"})");
    BuildInfo::Initialize();
    EXPECT_EQ(reporter->Value("buildID"), "42");
    EXPECT_EQ(reporter->Value("gitCommit"), "c0ffee");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "BuildInfo: 42 commit c0ffee date 2026-12-01"));
}

TEST_F(BuildInfoTest, TextThatIsNotJsonGivesUnknown) {
    platform::BuiltInResources::AddText("build-info", "build 42, commit c0ffee");
    BuildInfo::Initialize();
    EXPECT_EQ(reporter->Value("buildID"), "unknown");
    // Only the ID gets the placeholder; the commit is not reported at all.
    EXPECT_EQ(reporter->Value("gitCommit"), std::nullopt);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "BuildInfo: unknown"));
}

TEST_F(BuildInfoTest, MissingOrNullTextLeavesEverythingAlone) {
    // The null pointer has to come first: that pass adds no text, and once "null" has been added
    // the text is no longer missing. "null" is valid JSON, so it is told apart from unreadable
    // text, which reports "unknown".
    for (const char* text : {static_cast<const char*>(nullptr), "null"}) {
        if (text) platform::BuiltInResources::AddText("build-info", text);
        BuildInfo::Initialize();
        EXPECT_EQ(reporter->Value("buildID"), std::nullopt);
        EXPECT_EQ(log.Entries().size(), 0u);
    }
}

TEST_F(BuildInfoTest, AReporterThatRefusesGivesUnknownInTheLog) {
    platform::BuiltInResources::AddText("build-info", R"({"buildID": "7", "date": "d", "gitCommit": "c"})");
    // The text itself parses, so the "unknown" in the log comes from the refusal alone. The
    // reporter therefore has to be tried before the log line is written.
    reporter->refuse = true;
    BuildInfo::Initialize();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "BuildInfo: unknown"));
    EXPECT_FALSE(log.Contains(platform::LogLevel::Info, "BuildInfo: 7"));
}

class ServicesInitializerTest : public ::testing::Test {
protected:
    // Has to come before Place, since the component turns to the installed services as soon as it
    // is added, without waiting for a frame.
    void SetUp() override { platform::OnlineServices::Install(services); }
    void Place() { world.CreateEntity("services")->AddComponent<app::ServicesInitializer>(); }
    std::shared_ptr<platform::ScriptedOnlineServices> services = std::make_shared<platform::ScriptedOnlineServices>();
    platform::World world;
    LogCapture log;
};

TEST_F(ServicesInitializerTest, InitialisesOnlyWhenNotInitialised) {
    Place();
    EXPECT_EQ(services->initializations, 1);
    EXPECT_EQ(services->state, platform::OnlineServicesState::Initialized);
    // The state is forced by hand, and each pass adds another component. The count staying at 1
    // shows that neither a running nor a finished initialisation is started again.
    for (auto state : {platform::OnlineServicesState::Initializing, platform::OnlineServicesState::Initialized}) {
        services->state = state;
        Place();
    }
    EXPECT_EQ(services->initializations, 1);
}

TEST_F(ServicesInitializerTest, AnAwaitedInitialisationFinishesOnALaterFrame) {
    // Leaves the initialisation pending until Finish is called. The tick before that shows that a
    // frame passing does not complete it.
    services->completeAtOnce = false;
    Place();
    world.Tick();
    EXPECT_EQ(services->state, platform::OnlineServicesState::Initializing);
    services->Finish();
    world.Tick();
    EXPECT_EQ(services->state, platform::OnlineServicesState::Initialized);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(ServicesInitializerTest, FailuresToStartOrToFinishAreLoggedOnce) {
    // First way to fail: the call itself throws, and the error is logged within Place, before any
    // frame.
    services->throwOnInitialize = true;
    Place();
    EXPECT_TRUE(log.ContainsError("Online services could not be initialised: online services could not start"));
    services->throwOnInitialize = false;
    services->completeAtOnce = false;
    // Second way to fail: the start succeeds and the stored exception comes out when the wait is
    // finished, so it takes Finish and a tick to reach the log.
    services->failure = std::make_exception_ptr(std::runtime_error("no network"));
    Place();
    services->Finish();
    world.Tick();
    EXPECT_TRUE(log.ContainsError("Online services could not be initialised: no network"));
    // One entry from each of the two failures.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
    // The attempt that threw counts too, and it did not keep the second component from trying
    // again.
    EXPECT_EQ(services->initializations, 2);
}

} // namespace
} // namespace narravel::test
