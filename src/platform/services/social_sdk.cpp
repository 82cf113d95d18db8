#include "platform/services/social_sdk.h"

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<SocialSdk>& Installed() {
    static std::shared_ptr<SocialSdk> sdk;
    return sdk;
}

const bool kJoined = Statics::Join("platform.social_sdk", [] { Installed().reset(); });

} // namespace

SocialSdk& SocialSdk::Current() {
    if (!Installed()) Installed() = std::make_shared<ScriptedSocialSdk>();
    return *Installed();
}

void SocialSdk::Install(std::shared_ptr<SocialSdk> sdk) { Installed() = std::move(sdk); }

void ScriptedSocialSdk::Init(const std::string& setting, std::function<void()> onInitialised) {
    ++inits;
    appSetting = setting;
    pendingInit = std::move(onInitialised);
    if (answerAtOnce) CompleteInit();
}

void ScriptedSocialSdk::CompleteInit() {
    // Set before the callback, which can then read IsInitialised(); the callback runs after a
    // failed initialisation too.
    initialised = initSucceeds;
    if (!pendingInit) return;
    auto callback = std::move(pendingInit);
    // Cleared before the call, so a callback that calls Init again does not have its new callback
    // wiped.
    pendingInit = nullptr;
    callback();
}

void ScriptedSocialSdk::FetchDeferredAppLink(std::function<void(std::optional<std::string> targetUrl)> onResult) {
    ++linkRequests;
    if (onResult) onResult(deferredLink);
}

} // namespace narravel::platform
