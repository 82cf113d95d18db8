#pragma once
// SocialSdk: the social SDK, reduced to what the app uses for deferred deep links: whether it is
// initialised, initialise with its application setting (completion callback), report the app's
// activation, and fetch the deferred app link (callback with the link's target address, or none). The
// desktop implementation initialises at once and has no deferred link. Install one with Install;
// Current() is never null.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace narravel::platform {

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual bool IsInitialised() = 0;
    virtual void Init(const std::string& appSetting, std::function<void()> onInitialised) = 0;
    virtual void ActivateApp() = 0;
    virtual void FetchDeferredAppLink(std::function<void(std::optional<std::string> targetUrl)> onResult) = 0;

    static SocialSdk& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<SocialSdk> sdk);
};

// Scriptable SDK. Init keeps its callback in `pendingInit` when `answerAtOnce` is false (CompleteInit runs
// it later); `initSucceeds` decides whether it is initialised afterwards. The deferred link is answered at
// once with `deferredLink`.
class ScriptedSocialSdk : public SocialSdk {
public:
    bool initialised = false;
    bool initSucceeds = true;
    bool answerAtOnce = true;
    std::optional<std::string> deferredLink;
    std::string appSetting;
    int inits = 0;
    int activations = 0;
    int linkRequests = 0;
    std::function<void()> pendingInit;

    bool IsInitialised() override { return initialised; }
    void Init(const std::string& setting, std::function<void()> onInitialised) override;
    void ActivateApp() override { ++activations; }
    void FetchDeferredAppLink(std::function<void(std::optional<std::string> targetUrl)> onResult) override;
    void CompleteInit();
};

} // namespace narravel::platform
