#include "platform/services/online_services.h"

#include <stdexcept>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<OnlineServices>& Installed() {
    static std::shared_ptr<OnlineServices> services;
    return services;
}

const bool kJoined = Statics::Join("platform.online_services", [] { Installed().reset(); });

} // namespace

OnlineServices& OnlineServices::Current() {
    if (!Installed()) Installed() = std::make_shared<ScriptedOnlineServices>();
    return *Installed();
}

void OnlineServices::Install(std::shared_ptr<OnlineServices> services) { Installed() = std::move(services); }

std::shared_ptr<OnlineServicesTask> ScriptedOnlineServices::InitializeAsync() {
    ++initializations;
    // The attempt is already counted, but `state` and `pending` keep their earlier values.
    if (throwOnInitialize) throw std::runtime_error("online services could not start");
    state = OnlineServicesState::Initializing;
    pending = std::make_shared<OnlineServicesTask>();
    // Finish() empties `pending`, so the task to return is copied first.
    auto task = pending;
    if (completeAtOnce) Finish();
    return task;
}

void ScriptedOnlineServices::Finish() {
    if (!pending) return;
    auto task = std::move(pending);
    pending.reset();
    // The state changes before the task completes, so whoever sees the task done also reads the
    // final state.
    state = failure ? OnlineServicesState::Uninitialized : OnlineServicesState::Initialized;
    task->Complete(failure);
}

} // namespace narravel::platform
