#pragma once
// InterstitialAds: the interstitial-ads SDK, reduced to what the app uses: an ad object per ad unit that
// loads with a default request, says whether it is loaded, shows, and is destroyed, with handlers for
// its events (paid: the shown ad earned revenue; closed; failed to show; loaded; failed to load). Events
// arrive on the main thread. Install one with Install; Current() is never null.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace narravel::platform {

class InterstitialAd {
public:
    struct Handlers {
        std::function<void()> onPaid;
        std::function<void()> onClosed;
        std::function<void()> onFailedToShow;
        std::function<void()> onLoaded;
        std::function<void()> onFailedToLoad;
    };

    virtual ~InterstitialAd() = default;
    virtual void Subscribe(Handlers handlers) = 0;
    virtual void Load() = 0;
    virtual bool IsLoaded() = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAds {
public:
    virtual ~InterstitialAds() = default;
    virtual std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId) = 0;

    static InterstitialAds& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<InterstitialAds> ads);
};

// Scriptable ad; the desktop one answers at once: loads succeed, and a show pays, then closes.
class ScriptedInterstitialAd : public InterstitialAd, public std::enable_shared_from_this<ScriptedInterstitialAd> {
public:
    std::string adUnitId;
    bool answerAtOnce = true;
    bool loadSucceeds = true;
    bool loaded = false;
    bool destroyed = false;
    int loadRequests = 0;
    int showRequests = 0;
    Handlers handlers;

    void Subscribe(Handlers h) override { handlers = std::move(h); }
    void Load() override;
    bool IsLoaded() override { return loaded && !destroyed; }
    void Show() override;
    void Destroy() override { destroyed = true; }

    void FinishLoad(bool success);
    void Pay();
    void Close();
    void FailToShow();
};

// Keeps every ad it made, in order, so that a test can answer for any of them.
class ScriptedInterstitialAds : public InterstitialAds {
public:
    bool answerAtOnce = true;
    bool loadSucceeds = true;
    std::vector<std::shared_ptr<ScriptedInterstitialAd>> created;

    std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId) override;
    // The last ad made for the unit, or null.
    std::shared_ptr<ScriptedInterstitialAd> Latest(const std::string& adUnitId) const;
};

} // namespace narravel::platform
