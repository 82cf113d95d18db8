/*
 * Keeps the process's one ad service and plays out scripted ads without an SDK. Create makes an ad
 * with the service's current settings; Load and Show then either fire the handlers at once or wait
 * for FinishLoad, Pay, Close or FailToShow to be called.
 */
#include "platform/services/interstitial_ads.h"

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<InterstitialAds>& Installed() {
    static std::shared_ptr<InterstitialAds> ads;
    return ads;
}

const bool kJoined = Statics::Join("platform.interstitial_ads", [] { Installed().reset(); });

void Fire(const std::function<void()>& handler) {
    if (handler) handler();
}

} // namespace

InterstitialAds& InterstitialAds::Current() {
    if (!Installed()) Installed() = std::make_shared<ScriptedInterstitialAds>();
    return *Installed();
}

void InterstitialAds::Install(std::shared_ptr<InterstitialAds> ads) { Installed() = std::move(ads); }

void ScriptedInterstitialAd::Load() {
    ++loadRequests;
    if (answerAtOnce) FinishLoad(loadSucceeds);
}

void ScriptedInterstitialAd::Show() {
    ++showRequests;
    if (!answerAtOnce) return;
    if (!IsLoaded()) {
        FailToShow();
        return;
    }
    // Pay holds the ad only until it returns, so without this reference Close could run on a
    // destroyed object.
    auto self = shared_from_this(); // the handlers may drop the last other reference
    Pay();
    Close();
}

void ScriptedInterstitialAd::FinishLoad(bool success) {
    // Set before the handler fires, so the handler already sees the new state.
    loaded = success;
    auto self = shared_from_this();
    Fire(success ? handlers.onLoaded : handlers.onFailedToLoad);
}

void ScriptedInterstitialAd::Pay() {
    auto self = shared_from_this();
    Fire(handlers.onPaid);
}

void ScriptedInterstitialAd::Close() {
    loaded = false;
    auto self = shared_from_this();
    Fire(handlers.onClosed);
}

void ScriptedInterstitialAd::FailToShow() {
    // shared_from_this needs an ad owned by a shared_ptr, as Create makes it; an ad on the stack
    // would throw here.
    auto self = shared_from_this();
    Fire(handlers.onFailedToShow);
}

std::shared_ptr<InterstitialAd> ScriptedInterstitialAds::Create(const std::string& adUnitId) {
    auto ad = std::make_shared<ScriptedInterstitialAd>();
    ad->adUnitId = adUnitId;
    // Copied once, so changing the service's flags later affects only ads created afterwards.
    ad->answerAtOnce = answerAtOnce;
    ad->loadSucceeds = loadSucceeds;
    created.push_back(ad);
    return ad;
}

std::shared_ptr<ScriptedInterstitialAd> ScriptedInterstitialAds::Latest(const std::string& adUnitId) const {
    // Searches from the newest, since the same unit id may have been created several times.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        if ((*it)->adUnitId == adUnitId) return *it;
    }
    return nullptr;
}

} // namespace narravel::platform
