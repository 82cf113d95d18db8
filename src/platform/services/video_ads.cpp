/*
 * Hands out the installed video-ads object and implements the scripted one used when none is
 * installed. Initialize, Load and Show record their request and listener in fields, then answer at
 * once through the matching Finish or Fail call or wait for one from outside. Those calls read the
 * latest recorded request, so the request has to come first.
 */
#include "platform/services/video_ads.h"

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

// A function-local static is built on first use, so it is ready even during another file's static
// initialisation.
std::shared_ptr<VideoAds>& Installed() {
    static std::shared_ptr<VideoAds> ads;
    return ads;
}

const bool kJoined = Statics::Join("platform.video_ads", [] { Installed().reset(); });

} // namespace

VideoAds& VideoAds::Current() {
    if (!Installed()) Installed() = std::make_shared<ScriptedVideoAds>();
    return *Installed();
}

void VideoAds::Install(std::shared_ptr<VideoAds> ads) { Installed() = std::move(ads); }

void ScriptedVideoAds::Initialize(const std::string& id, bool test, std::shared_ptr<InitListener> listener) {
    ++initializations;
    gameId = id;
    testMode = test;
    initListener = std::move(listener);
    if (answerAtOnce) FinishInit(initSucceeds);
}

void ScriptedVideoAds::Load(const std::string& placement, std::shared_ptr<LoadListener> listener) {
    loads.push_back(placement);
    loadListener = std::move(listener);
    if (answerAtOnce) FinishLoad(loadSucceeds);
}

void ScriptedVideoAds::Show(const std::string& placement, std::shared_ptr<ShowListener> listener) {
    shows.push_back(placement);
    showListener = std::move(listener);
    if (!answerAtOnce) return;
    if (showFails) {
        FailShow();
    } else {
        FinishShow(showResult);
    }
}

void ScriptedVideoAds::FinishInit(bool success) {
    if (!initListener) return;
    auto listener = initListener; // the listener may start a new request that replaces the field
    if (success) {
        listener->OnInitializationComplete();
    } else {
        listener->OnInitializationFailed("initialisation failed");
    }
}

void ScriptedVideoAds::FinishLoad(bool success) {
    // Without a recorded request the call does nothing. The listener stays set after an answer, so
    // a second call reports to it again.
    if (!loadListener || loads.empty()) return;
    auto listener = loadListener;
    // Copied, since a listener that calls Load again grows the vector and could leave a reference
    // dangling.
    const std::string placement = loads.back();
    if (success) {
        listener->OnAdLoaded(placement);
    } else {
        listener->OnAdFailedToLoad(placement, "no fill");
    }
}

void ScriptedVideoAds::FinishShow(CompletionState state) {
    if (!showListener || shows.empty()) return;
    auto listener = showListener;
    const std::string placement = shows.back();
    listener->OnShowStart(placement);
    listener->OnShowComplete(placement, state);
}

void ScriptedVideoAds::FailShow() {
    if (!showListener || shows.empty()) return;
    auto listener = showListener;
    listener->OnShowFailure(shows.back(), "show failed");
}

} // namespace narravel::platform
