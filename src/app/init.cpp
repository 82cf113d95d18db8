/*
 * Starts the app in stages driven by the scene manager: build information first, then frame
 * settings, then a routine that loads the remaining scenes one after another and finally runs the
 * stored launch callback. That callback has to be set before the routine reaches its end, or the
 * launch is skipped with a warning. Online services start separately, from a component's Awake.
 */
#include "app/init.h"

#include <exception>
#include <string>

#include "api/client/routine_host.h"
#include "app/build_info.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/host/host_settings.h"
#include "platform/services/built_in_resources.h"
#include "platform/services/online_services.h"
#include "platform/services/scene_manager.h"

namespace narravel::app {
namespace {

// A function-local static is built on first use, so the callback exists however early another
// static initialiser asks for it.
std::function<void()>& LaunchCallback() {
    static std::function<void()> launch;
    return launch;
}

const bool kJoined = platform::Statics::Join("app.init", [] { LaunchCallback() = nullptr; });

platform::Routine InitializeServices() {
    try {
        platform::OnlineServices& services = platform::OnlineServices::Current();
        if (services.State() != platform::OnlineServicesState::Uninitialized) co_return;
        std::shared_ptr<platform::OnlineServicesTask> task = services.InitializeAsync();
        if (task) {
            co_await task;
            // Rethrown inside the try, so a failed task ends in the same log line as an exception
            // thrown by the calls above.
            if (task->error()) std::rethrow_exception(task->error());
        }
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Online services could not be initialised: ") + e.what());
    }
}

} // namespace

void Init::RegisterEntryPoints() {
    platform::BuiltInResources::AddText("build-info", BuildInfo::BuiltText());
    platform::SceneManager::AddBeforeFirstSceneLoad([] { BuildInfo::Initialize(); });
    platform::SceneManager::AddAfterFirstSceneLoad([] { Setup(); });
}

void Init::Setup() {
    platform::HostSettings::SetVSyncCount(-1);
    platform::HostSettings::SetTargetFrameRate(30);
    api::RoutineHost::Run(LoadScenes());
}

void Init::SetLaunchCallback(std::function<void()> launch) { LaunchCallback() = std::move(launch); }

platform::Routine Init::LoadScenes() {
    for (int i = 1; i < platform::SceneManager::SceneCountInBuildSettings(); ++i) {
        if (platform::SceneManager::GetSceneByBuildIndex(i).IsValid()) continue;
        const std::string path = platform::SceneManager::GetSceneByBuildIndex(i).path();
        std::shared_ptr<platform::AsyncOperation> load = platform::SceneManager::LoadSceneAsync(path);
        // Gives up the frame between checks, so loads run one at a time and the active scene
        // changes in build order.
        while (!load->IsDone())
            co_await platform::NextFrame{};
        // A load that failed is not told apart: the scene is just not made active.
        const platform::Scene scene = platform::SceneManager::GetSceneByBuildIndex(i);
        if (scene.IsValid()) platform::SceneManager::SetActiveScene(scene);
    }
    Launch();
}

void Init::Launch() {
    if (!LaunchCallback()) {
        platform::Log::Warning("Init: nothing to launch");
        return;
    }
    // Called in place and not cleared, so a second Launch would run the same callback again.
    LaunchCallback()();
}

void ServicesInitializer::Awake() { api::RoutineHost::Run(InitializeServices()); }

} // namespace narravel::app
