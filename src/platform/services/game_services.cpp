/*
 * Keeps the process's one sign-in service and implements the scripted version, where Authenticate
 * stores the callback and Complete delivers the result, at once or when called later.
 */
#include "platform/services/game_services.h"

#include <stdexcept>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<GameServices>& Installed() {
    static std::shared_ptr<GameServices> services;
    return services;
}

const bool kJoined = Statics::Join("platform.game_services", [] { Installed().reset(); });

} // namespace

GameServices& GameServices::Current() {
    if (!Installed()) Installed() = std::make_shared<ScriptedGameServices>();
    return *Installed();
}

void GameServices::Install(std::shared_ptr<GameServices> services) { Installed() = std::move(services); }

void ScriptedGameServices::Authenticate(std::function<void(bool success)> onCompleted) {
    // Counted before the throw, so attempts that could not start are included.
    ++signIns;
    if (throwOnAuthenticate) throw std::runtime_error("sign-in could not start");
    pending = std::move(onCompleted);
    if (answerAtOnce) Complete();
}

void ScriptedGameServices::Complete() {
    if (!pending) return;
    // Emptied before the call, so the callback may start another sign-in without its new callback
    // being wiped, and a repeated Complete does nothing.
    auto callback = std::move(pending);
    pending = nullptr;
    if (succeed) {
        authenticated = true;
        userId = idAfterSignIn;
    }
    callback(succeed);
}

} // namespace narravel::platform
