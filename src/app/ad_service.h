#pragma once
// AdService: the app's one front to its three advertising SDKs: rewarded videos (video-ads SDK), two
// interstitial slots (interstitial SDK) and the offerwall. It says which kinds can be shown, shows one with
// a success and a failure callback, and opens the offerwall. It grants no reward: success is the caller's
// cue to claim it from the server. Results always arrive after the end of the frame through the routine
// host, never inside ShowAd or an SDK event. While an ad or the offerwall is on screen the crash-report key
// "ad" names it. Which SDKs are on follows from their build settings (platform::ServiceSettings). One per
// app run, created by the application controller; main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace narravel::app {

enum class AdKind : int32_t {
    None = 0,                  // nothing; never available
    RewardedVideo = 1,         // the video-ads placement "rewardedVideo"
    Interstitial = 2,          // the plain interstitial slot
    SegmentedInterstitial = 3, // the segmented interstitial slot, shown between chapters
};

class AdService {
public:
    static constexpr const char* kOfferwallPlacement = "OfferWall";
    static constexpr const char* kRewardedVideoPlacement = "rewardedVideo";
    // A failed interstitial load is tried again after this long.
    static constexpr double kInterstitialRetrySeconds = 600;

    // The kinds GetAvailableAdKind offers, in its order (the segmented interstitial is not one of them).
    static const std::vector<AdKind>& OfferOrder();
    // The video-ads network named when the server names none.
    static std::string DefaultVideoAdNetwork();

    // userUUID: the offerwall's user id, to which its rewards are credited.
    explicit AdService(std::string userUUID);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    bool IsAdAvailable(AdKind kind) const;
    // The first kind of OfferOrder() that is available, else None.
    AdKind GetAvailableAdKind() const;
    // Exactly one of the callbacks runs after the end of the frame, unless a newer ShowAd replaced them.
    void ShowAd(AdKind kind, std::function<void()> onSuccess, std::function<void()> onFailure);
    // onClosed runs when the reader leaves the offerwall, onFailed when it cannot be shown (at once when
    // the offerwall is off or not connected).
    void ShowOfferwall(std::function<void()> onClosed, std::function<void()> onFailed);
    // The one way every ad result reaches the caller of ShowAd.
    void OnVideoResult(bool success);

    // The state of a slot and of the rewarded video (for the controller's checks and tests).
    bool OfferwallEnabled() const;
    bool InterstitialsEnabled() const;
    bool VideoAdsEnabled() const;
    bool RewardedVideoLoaded() const;

private:
    // Shared with the SDKs (as their listener) and the routines, which may outlive a call.
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace narravel::app
