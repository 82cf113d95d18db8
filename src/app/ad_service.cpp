/*
 * Runs the ad SDKs behind one shared State, which listens to their events and holds the callbacks,
 * the interstitial slots and the on/off flags. ShowAd stores two callbacks and starts a show; the
 * SDK events lead to OnVideoResult, which takes one callback, drops the other and leaves a routine
 * to run it at the end of the frame. The offerwall has its own pair of callbacks, run directly
 * from its events. Interstitials are loaded ahead, and a failed load is tried again after a delay.
 * State must be owned by a shared_ptr before its set-up methods run.
 */
#include "app/ad_service.h"

#include <utility>

#include "api/client/crash_report_metadata.h"
#include "api/client/routine_host.h"
#include "platform/services/interstitial_ads.h"
#include "platform/services/offerwall.h"
#include "platform/services/service_settings.h"
#include "platform/services/video_ads.h"

namespace narravel::app {

using api::CrashReportMetadata;
using api::RoutineHost;
using platform::InterstitialAd;
using platform::InterstitialAds;
using platform::Offerwall;
using platform::VideoAds;

namespace {

// The callback is a by-value parameter, so it lives in the coroutine's frame until the frame ends.
// An empty one is skipped, which lets OnVideoResult pass on whatever it took.
platform::Routine DeliverAtEndOfFrame(std::function<void()> callback) {
    co_await platform::EndOfFrame{};
    if (callback) callback();
}

} // namespace

struct AdService::State : VideoAds::InitListener,
                          VideoAds::LoadListener,
                          VideoAds::ShowListener,
                          Offerwall::Listener,
                          std::enable_shared_from_this<State> {
    std::string userUUID;
    std::function<void()> onOfferwallClosed;
    std::function<void()> onOfferwallFailed;
    // Both belong to the latest ShowAd and are cleared together by the first result.
    std::function<void()> onAdSuccess;
    std::function<void()> onAdFailure;
    bool offerwallEnabled = false;
    bool interstitialsEnabled = false;
    bool videoAdsEnabled = false;
    // Set when the SDK reports a loaded video, and cleared both by ShowAd and by the start of the
    // show.
    bool rewardedVideoLoaded = false;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<InterstitialAd> segmentedInterstitial;
    // Settings read once at construction.
    std::string videoGameId;
    std::string interstitialAdUnit;
    std::string segmentedInterstitialAdUnit;
    // The offerwall was not connected at start: its user id is set once it connects.
    bool userIdOnConnect = false;

    bool IsAdAvailable(AdKind kind) const {
        switch (kind) {
        case AdKind::SegmentedInterstitial:
            return interstitialsEnabled && segmentedInterstitial && segmentedInterstitial->IsLoaded();
        case AdKind::Interstitial:
            return interstitialsEnabled && interstitial && interstitial->IsLoaded();
        case AdKind::RewardedVideo:
            return videoAdsEnabled && rewardedVideoLoaded;
        default:
            return false;
        }
    }

    void OnVideoResult(bool success) {
        CrashReportMetadata::SetAd("");
        // Taking one callback and clearing both before delivery makes the first result count. For
        // example, onPaid takes onAdSuccess; if onClosed follows with no new ShowAd between them,
        // it finds onAdFailure empty and nothing more runs. A callback may itself call ShowAd,
        // since its own pair is already gone from the State.
        std::function<void()> taken = success ? std::move(onAdSuccess) : std::move(onAdFailure);
        onAdSuccess = nullptr;
        onAdFailure = nullptr;
        RoutineHost::Run(DeliverAtEndOfFrame(std::move(taken)));
    }

    // Holds a weak pointer while it waits, so a service destroyed within that frame is not kept
    // alive and the SDK is not initialized for it.
    static platform::Routine ExecuteNextFrame(std::weak_ptr<State> weak) {
        co_await platform::NextFrame{};
        if (auto state = weak.lock()) VideoAds::Current().Initialize(state->videoGameId, false, state);
    }

    // The wait is long (600 seconds), so it must not own the State; if the service is gone by
    // then, no new ad is created.
    static platform::Routine TryAgain(std::weak_ptr<State> weak, bool segmentated) {
        co_await platform::Seconds{kInterstitialRetrySeconds};
        if (auto state = weak.lock()) state->PrepareInterstitial(segmentated);
    }

    void PrepareInterstitial(bool segmentated) {
        const std::string& adUnit = segmentated ? segmentedInterstitialAdUnit : interstitialAdUnit;
        // Without an ad unit the slot stays empty, and IsAdAvailable answers false for it.
        if (adUnit.empty()) return;
        std::shared_ptr<InterstitialAd> ad = InterstitialAds::Current().Create(adUnit);
        if (!ad) return;
        InterstitialAd* self = ad.get();
        // The State owns the ad and the ad holds these handlers, so a shared_ptr captured here
        // would form a cycle and neither would be freed.
        std::weak_ptr<State> weak = weak_from_this();
        InterstitialAd::Handlers handlers;
        handlers.onPaid = [weak, segmentated] {
            if (auto state = weak.lock()) {
                state->OnVideoResult(true);
                state->PrepareInterstitial(segmentated);
            }
        };
        // After a paid show the success has already been taken, so the false reported here counts
        // for an ad that was closed without paying.
        handlers.onClosed = [weak, segmentated] {
            if (auto state = weak.lock()) {
                state->OnVideoResult(false);
                state->PrepareInterstitial(segmentated);
            }
        };
        handlers.onFailedToShow = [weak] {
            if (auto state = weak.lock()) state->OnVideoResult(false);
        };
        handlers.onLoaded = [] {};
        handlers.onFailedToLoad = [weak, segmentated, self] {
            auto state = weak.lock();
            if (!state) return;
            // Kept until Destroy returns: the slot may hold the last reference.
            std::shared_ptr<InterstitialAd> held;
            // The slots are compared with the ad that failed, so a newer ad that has since taken
            // the slot is left in place.
            if (state->interstitial.get() == self) held = std::exchange(state->interstitial, nullptr);
            if (state->segmentedInterstitial.get() == self) held = std::exchange(state->segmentedInterstitial, nullptr);
            self->Destroy();
            RoutineHost::Run(TryAgain(weak, segmentated));
        };
        // Handlers and slot are set before Load, so a failure raised during Load would already
        // find its handler and the slot to clear.
        ad->Subscribe(std::move(handlers));
        (segmentated ? segmentedInterstitial : interstitial) = ad;
        ad->Load();
    }

    void InitOfferwall() {
        auto& offerwall = Offerwall::Current();
        if (offerwall.IsConnected()) {
            offerwall.SetUserId(userUUID);
        } else {
            // The flag is set before the listener is registered, so a connection reported from
            // then on finds it and sets the user id.
            userIdOnConnect = true;
        }
        offerwall.SetListener(shared_from_this());
    }

    void OfferwallFailed() {
        CrashReportMetadata::SetAd("");
        // The member is emptied before the callback runs, so it runs once at most, and a callback
        // that opens the offerwall again does not have its new one wiped.
        if (auto callback = std::exchange(onOfferwallFailed, nullptr)) callback();
    }

    // Video-ads SDK events.
    void OnInitializationComplete() override { VideoAds::Current().Load(kRewardedVideoPlacement, shared_from_this()); }
    void OnInitializationFailed(const std::string&) override {}
    void OnAdLoaded(const std::string&) override { rewardedVideoLoaded = true; }
    void OnAdFailedToLoad(const std::string&, const std::string&) override {}
    void OnShowStart(const std::string&) override { rewardedVideoLoaded = false; }
    void OnShowClick(const std::string&) override {}
    // A completion state other than Completed, such as a skipped video, counts as failure. Either
    // way the next video is requested here, because the shown one is used up.
    void OnShowComplete(const std::string&, VideoAds::CompletionState completion) override {
        OnVideoResult(completion == VideoAds::CompletionState::Completed);
        VideoAds::Current().Load(kRewardedVideoPlacement, shared_from_this());
    }
    void OnShowFailure(const std::string&, const std::string&) override { OnVideoResult(false); }

    // Offerwall SDK events.
    void OnConnectSuccess() override {
        // The user id is set on the first connection after a start without one; later connections
        // change nothing.
        if (!userIdOnConnect) return;
        userIdOnConnect = false;
        Offerwall::Current().SetUserId(userUUID);
    }
    void OnEarnedCurrency(const std::string&, int) override { Offerwall::Current().ShowDefaultEarnedCurrencyAlert(); }
    // Second step of ShowOfferwall: the content was requested there and is shown here. A request
    // that succeeds but has no content counts as a failure, since the reader would see nothing.
    void OnRequestSuccess(const std::string& placement, bool contentAvailable) override {
        if (placement != kOfferwallPlacement) return;
        if (contentAvailable) {
            Offerwall::Current().ShowContent(placement);
        } else {
            OfferwallFailed();
        }
    }
    void OnRequestFailure(const std::string& placement, const std::string&) override {
        if (placement == kOfferwallPlacement) OfferwallFailed();
    }
    void OnContentDismiss(const std::string& placement) override {
        if (placement != kOfferwallPlacement) return;
        CrashReportMetadata::SetAd("");
        if (auto callback = std::exchange(onOfferwallClosed, nullptr)) callback();
    }
    void OnActionRequest(const std::string&, Offerwall::ActionKind kind, const std::string& requestId) override {
        // Purchase and reward requests are completed at once and nothing is granted here; other
        // kinds get no answer.
        if (kind == Offerwall::ActionKind::Purchase || kind == Offerwall::ActionKind::Reward) {
            Offerwall::Current().CompleteActionRequest(requestId);
        }
    }
    void OnVideoError(const std::string&, const std::string&) override { OnVideoResult(false); }
};

const std::vector<AdKind>& AdService::OfferOrder() {
    static const std::vector<AdKind> order = {AdKind::RewardedVideo, AdKind::Interstitial};
    return order;
}

std::string AdService::DefaultVideoAdNetwork() { return platform::ServiceSettings::Current().defaultVideoAdNetwork; }

AdService::AdService(std::string userUUID) : state_(std::make_shared<State>()) {
    const auto& settings = platform::ServiceSettings::Current();
    // The State already has its shared_ptr owner here, which shared_from_this and weak_from_this
    // in the set-up calls below depend on. The user id and the ad units are copied first because
    // those calls read them.
    State& s = *state_;
    s.userUUID = std::move(userUUID);
    s.videoGameId = settings.videoAdsGameId;
    s.interstitialAdUnit = settings.interstitialAdUnit;
    s.segmentedInterstitialAdUnit = settings.segmentedInterstitialAdUnit;

    s.offerwallEnabled = !settings.offerwallSetting.empty();
    if (s.offerwallEnabled) s.InitOfferwall();

    s.interstitialsEnabled = !settings.interstitialSetting.empty();
    if (s.interstitialsEnabled) {
        s.PrepareInterstitial(true);
        s.PrepareInterstitial(false);
    }

    s.videoAdsEnabled = !s.videoGameId.empty();
    // IsSupported decides about initialization alone: on an unsupported platform videoAdsEnabled
    // may be true, but no video is loaded and so RewardedVideo is not available.
    if (s.videoAdsEnabled && VideoAds::Current().IsSupported()) RoutineHost::Run(State::ExecuteNextFrame(state_));
}

AdService::~AdService() = default;

bool AdService::IsAdAvailable(AdKind kind) const { return state_->IsAdAvailable(kind); }

AdKind AdService::GetAvailableAdKind() const {
    for (AdKind kind : OfferOrder()) {
        if (state_->IsAdAvailable(kind)) return kind;
    }
    return AdKind::None;
}

void AdService::ShowAd(AdKind kind, std::function<void()> onSuccess, std::function<void()> onFailure) {
    State& s = *state_;
    // Stored before the availability check, so that an unavailable kind fails through
    // OnVideoResult like a failed show, after the end of the frame. Callbacks of an earlier ShowAd
    // that had no result yet are dropped without being run.
    s.onAdSuccess = std::move(onSuccess);
    s.onAdFailure = std::move(onFailure);
    if (!s.IsAdAvailable(kind)) {
        s.OnVideoResult(false);
        return;
    }
    switch (kind) {
    case AdKind::RewardedVideo:
        CrashReportMetadata::SetAd("ua");
        // Cleared here and not just in OnShowStart, so a second ShowAd before the video starts
        // does not count it as available.
        s.rewardedVideoLoaded = false;
        VideoAds::Current().Show(kRewardedVideoPlacement, state_);
        break;
    case AdKind::Interstitial: {
        CrashReportMetadata::SetAd("am");
        auto ad = s.interstitial; // the show's events may replace the slot
        ad->Show();
        break;
    }
    case AdKind::SegmentedInterstitial: {
        CrashReportMetadata::SetAd("ams");
        auto ad = s.segmentedInterstitial;
        ad->Show();
        break;
    }
    // Not reached: IsAdAvailable is false for None and for unknown values, so ShowAd has already
    // returned.
    default:
        break;
    }
}

void AdService::ShowOfferwall(std::function<void()> onClosed, std::function<void()> onFailed) {
    State& s = *state_;
    s.onOfferwallClosed = std::move(onClosed);
    s.onOfferwallFailed = std::move(onFailed);
    auto& offerwall = Offerwall::Current();
    if (s.offerwallEnabled && offerwall.IsConnected()) {
        CrashReportMetadata::SetAd("tjw");
        // The offerwall opens later, in OnRequestSuccess; onClosed then waits for
        // OnContentDismiss.
        offerwall.RequestContent(kOfferwallPlacement);
        return;
    }
    if (auto callback = std::exchange(s.onOfferwallFailed, nullptr)) callback();
}

void AdService::OnVideoResult(bool success) { state_->OnVideoResult(success); }

bool AdService::OfferwallEnabled() const { return state_->offerwallEnabled; }
bool AdService::InterstitialsEnabled() const { return state_->interstitialsEnabled; }
bool AdService::VideoAdsEnabled() const { return state_->videoAdsEnabled; }
bool AdService::RewardedVideoLoaded() const { return state_->rewardedVideoLoaded; }

} // namespace narravel::app
