// The ad service over scripted SDKs: what is available, how each kind's result reaches the caller (always
// after the end of the frame), the interstitial slots' refills and retries, and the offerwall.
#include "app/ad_service.h"

#include <gtest/gtest.h>

#include "api/client/routine_host.h"
#include "api/records/content_records.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/interstitial_ads.h"
#include "platform/services/offerwall.h"
#include "platform/services/service_settings.h"
#include "platform/services/video_ads.h"

namespace narravel::test {
namespace {

using api::RoutineHost;
using app::AdKind;
using app::AdService;
using Completion = platform::VideoAds::CompletionState;

// Slot() finds an interstitial by its unit id alone, so these two ids must differ.
constexpr const char* kPlainUnit = "unit-plain";
constexpr const char* kSegmentedUnit = "unit-segmented";

// Puts a scripted double in place of each SDK and of the crash reporter, then lets the test play
// the SDK's part: FinishInit, FinishLoad, FinishShow, Pay or Close deliver an answer at a chosen
// moment, and Frame() lets the deferred results reach the callbacks. That split is what allows a
// test to look at the state between an SDK's answer and the caller hearing of it.
class AdServiceTest : public ::testing::Test {
protected:
    // Settings and installed SDKs are shared by the whole process, so they are set again for each
    // test. A test that changes a setting has to do so before it builds the service that should
    // see the change.
    AdServiceTest() {
        auto& settings = platform::ServiceSettings::Current();
        settings.offerwallSetting = "offerwall-setting";
        settings.interstitialSetting = "interstitial-setting";
        settings.videoAdsGameId = "game-42";
        settings.interstitialAdUnit = kPlainUnit;
        settings.segmentedInterstitialAdUnit = kSegmentedUnit;
        platform::VideoAds::Install(video);
        platform::InterstitialAds::Install(interstitials);
        platform::Offerwall::Install(offerwall);
        platform::CrashReporter::Install(crash);
        // Everything answers only when a test says so.
        video->answerAtOnce = false;
        interstitials->answerAtOnce = false;
        offerwall->answerAtOnce = false;
    }

    // One ordinary frame. Tests about longer delays call RoutineHost::Step themselves, with the
    // time in seconds.
    static void Frame() { RoutineHost::Step(1.0 / 60); }
    // Keeps a value never written ("<unset>") apart from the empty string, which the service
    // writes when an ad is over.
    std::string Ad() const { return crash->Value("ad").value_or("<unset>"); }
    // Gives the newest ad of the unit, so the answer changes once the service replaces it. A test
    // that still has to drive the old ad must keep its pointer.
    std::shared_ptr<platform::ScriptedInterstitialAd> Slot(bool segmented) const {
        return interstitials->Latest(segmented ? kSegmentedUnit : kPlainUnit);
    }
    // A service whose rewarded video is loaded (after the first frame's initialisation).
    std::unique_ptr<AdService> ServiceWithVideo() {
        auto service = std::make_unique<AdService>("uuid-1");
        // The order is fixed: initialisation begins only on the first frame, and a load is
        // requested only after initialisation succeeds, so each answer below needs the step before
        // it.
        Frame();
        video->FinishInit(true);
        video->FinishLoad(true);
        return service;
    }
    // ShowAd with callbacks counting into the fixture.
    void Show(AdService& service, AdKind kind) {
        service.ShowAd(
            kind, [this] { ++successes; }, [this] { ++failures; });
    }

    std::shared_ptr<platform::ScriptedVideoAds> video = std::make_shared<platform::ScriptedVideoAds>();
    std::shared_ptr<platform::ScriptedInterstitialAds> interstitials =
        std::make_shared<platform::ScriptedInterstitialAds>();
    std::shared_ptr<platform::ScriptedOfferwall> offerwall = std::make_shared<platform::ScriptedOfferwall>();
    std::shared_ptr<platform::MemoryCrashReporter> crash = std::make_shared<platform::MemoryCrashReporter>();
    // Counters and not flags, so that a callback run twice shows as 2.
    int successes = 0;
    int failures = 0;
};

TEST_F(AdServiceTest, StartsTheSdksFromTheSettings) {
    // Connected before construction, so the user id is handed over straight away;
    // TheOfferwallUserIdIsSetOnceItConnects covers the opposite order.
    offerwall->connected = true;
    AdService service("uuid-1");
    EXPECT_TRUE(service.OfferwallEnabled() && service.InterstitialsEnabled() && service.VideoAdsEnabled());
    EXPECT_EQ(offerwall->userId, "uuid-1");
    ASSERT_EQ(interstitials->created.size(), 2u);
    EXPECT_EQ(interstitials->created[0]->adUnitId, kSegmentedUnit);
    EXPECT_EQ(interstitials->created[1]->adUnitId, kPlainUnit);
    EXPECT_EQ(interstitials->created[0]->loadRequests + interstitials->created[1]->loadRequests, 2);

    // The video SDK starts on the next frame, in production mode, and loads once it is ready.
    EXPECT_EQ(video->initializations, 0);
    Frame();
    EXPECT_EQ(video->initializations, 1);
    EXPECT_EQ(video->gameId, "game-42");
    EXPECT_FALSE(video->testMode);
    EXPECT_TRUE(video->loads.empty());
    video->FinishInit(true);
    EXPECT_EQ(video->loads, std::vector<std::string>{"rewardedVideo"});
    // A load that is merely under way does not count as available.
    EXPECT_FALSE(service.IsAdAvailable(AdKind::RewardedVideo));
    video->FinishLoad(true);
    EXPECT_TRUE(service.IsAdAvailable(AdKind::RewardedVideo));
}

TEST_F(AdServiceTest, EmptySettingsLeaveTheirSdkOff) {
    auto& settings = platform::ServiceSettings::Current();
    settings.offerwallSetting.clear();
    settings.interstitialSetting.clear();
    settings.videoAdsGameId.clear();
    // Connected on purpose: the empty user id below can then come only from the cleared setting.
    offerwall->connected = true;
    AdService service("uuid-1");
    // Without this frame the count of 0 initialisations would prove nothing, since the video SDK
    // never starts before the first frame.
    Frame();
    EXPECT_FALSE(service.OfferwallEnabled() || service.InterstitialsEnabled() || service.VideoAdsEnabled());
    EXPECT_EQ(video->initializations, 0);
    EXPECT_TRUE(interstitials->created.empty());
    EXPECT_EQ(offerwall->userId, "");
    EXPECT_EQ(service.GetAvailableAdKind(), AdKind::None);
}

TEST_F(AdServiceTest, AnUnsupportedPlatformNeverStartsTheVideoSdk) {
    video->supported = false;
    AdService service("uuid-1");
    Frame();
    Frame();
    EXPECT_EQ(video->initializations, 0);
}

TEST_F(AdServiceTest, AFailedVideoInitialisationOrLoadIsNotRetried) {
    AdService service("uuid-1");
    Frame();
    video->FinishInit(false);
    EXPECT_TRUE(video->loads.empty());
    // A success after the failure carries the test on to the load, which then fails in its turn.
    video->FinishInit(true);
    video->FinishLoad(false);
    // A hundred steps of 10 seconds make 1000 seconds, well past the 600 after which an
    // interstitial is retried, so a video retry on that delay would appear as a second load.
    for (int i = 0; i < 100; ++i)
        RoutineHost::Step(10);
    EXPECT_EQ(video->loads.size(), 1u);
    EXPECT_FALSE(service.IsAdAvailable(AdKind::RewardedVideo));
}

TEST_F(AdServiceTest, AnUnavailableKindFailsAfterTheEndOfTheFrameNeverBefore) {
    AdService service("uuid-1");
    // No SDK has answered yet, so the three real kinds are unavailable; None and the undeclared
    // value 9 must take the same path instead of being dropped without a result.
    for (AdKind kind : {AdKind::None, AdKind::RewardedVideo, AdKind::Interstitial, AdKind::SegmentedInterstitial,
                        static_cast<AdKind>(9)}) {
        failures = 0;
        Show(service, kind);
        // The caller must not be called back from inside its own ShowAd call.
        EXPECT_EQ(failures, 0) << static_cast<int>(kind);
        Frame();
        EXPECT_EQ(failures, 1) << static_cast<int>(kind);
        EXPECT_EQ(successes, 0);
    }
    EXPECT_TRUE(video->shows.empty());
}

TEST_F(AdServiceTest, TheAvailableKindPrefersTheRewardedVideoAndNeverOffersTheSegmentedSlot) {
    struct Case {
        bool videoReady, plainReady, segmentedReady;
        AdKind expected;
    };
    // The third case is the telling one: with only the segmented slot loaded the service offers
    // None, although IsAdAvailable says true for that kind. Callers have to ask for the segmented
    // slot explicitly.
    for (const Case& c : {Case{true, true, true, AdKind::RewardedVideo}, Case{false, true, true, AdKind::Interstitial},
                          Case{false, false, true, AdKind::None}, Case{true, false, false, AdKind::RewardedVideo},
                          Case{false, false, false, AdKind::None}}) {
        interstitials->created.clear();
        AdService service("uuid-1");
        Frame();
        video->FinishInit(true);
        video->FinishLoad(c.videoReady);
        Slot(false)->FinishLoad(c.plainReady);
        Slot(true)->FinishLoad(c.segmentedReady);
        EXPECT_EQ(service.GetAvailableAdKind(), c.expected) << c.videoReady << c.plainReady << c.segmentedReady;
        EXPECT_EQ(service.IsAdAvailable(AdKind::SegmentedInterstitial), c.segmentedReady);
    }
}

TEST_F(AdServiceTest, ARewardedVideoSucceedsOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        bool fails;
        Completion completion;
        bool success;
        size_t loadsAfter; // loads requested in all, the first one included
    };
    // A finished show, even a skipped one, requests the next video, which gives 2 loads with the
    // first one included. A failed show requests none and leaves 1; its completion value is not
    // used.
    for (const Case& c :
         {Case{"completed", false, Completion::Completed, true, 2},
          Case{"skipped", false, Completion::Skipped, false, 2}, Case{"unknown", false, Completion::Unknown, false, 2},
          Case{"failed", true, Completion::Completed, false, 1}}) {
        // The scripted SDK outlives the service of each round, so loads of earlier rounds must go
        // before they are counted again.
        video->loads.clear();
        successes = failures = 0;
        auto service = ServiceWithVideo();
        Show(*service, AdKind::RewardedVideo);
        EXPECT_EQ(video->shows.back(), "rewardedVideo");
        EXPECT_EQ(Ad(), "ua") << c.name;
        // The loaded video is spent as soon as its show begins, not when it ends.
        EXPECT_FALSE(service->IsAdAvailable(AdKind::RewardedVideo));
        if (c.fails) {
            video->FailShow();
        } else {
            video->FinishShow(c.completion);
        }
        // The SDK's answer clears the crash reporter's value at once, while the caller's result
        // still waits for the frame.
        EXPECT_EQ(Ad(), "") << c.name;
        EXPECT_EQ(successes + failures, 0) << c.name;
        Frame();
        EXPECT_EQ(successes, c.success ? 1 : 0) << c.name;
        EXPECT_EQ(failures, c.success ? 0 : 1) << c.name;
        EXPECT_EQ(video->loads.size(), c.loadsAfter) << c.name;
    }
}

TEST_F(AdServiceTest, AnInterstitialThatPaysThenClosesSucceedsOnceAndIsReplaced) {
    for (bool segmented : {false, true}) {
        successes = failures = 0;
        interstitials->created.clear();
        AdService service("uuid-1");
        auto ad = Slot(segmented);
        ad->FinishLoad(true);
        const AdKind kind = segmented ? AdKind::SegmentedInterstitial : AdKind::Interstitial;
        Show(service, kind);
        EXPECT_EQ(ad->showRequests, 1);
        EXPECT_EQ(Ad(), segmented ? "ams" : "am");
        ad->Pay();
        EXPECT_EQ(Ad(), "");
        // Three ads pass through the slot in turn: the one shown, this one prepared by the
        // payment, and another prepared by the close.
        auto fresh = Slot(segmented);
        EXPECT_NE(fresh, ad);
        EXPECT_EQ(fresh->loadRequests, 1);
        // The close comes from an ad that is no longer in the slot. It still has to be handled,
        // and must not turn the earned success into a failure.
        ad->Close();
        Frame();
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(failures, 0);
        EXPECT_NE(Slot(segmented), fresh); // the close prepared yet another
        // One more frame gives a second result the chance to show itself: a success for the
        // payment and another for the close would add up to 2.
        Frame();
        EXPECT_EQ(successes + failures, 1);
    }
}

TEST_F(AdServiceTest, AnInterstitialClosedWithoutPayingFails) {
    AdService service("uuid-1");
    auto ad = Slot(false);
    ad->FinishLoad(true);
    Show(service, AdKind::Interstitial);
    ad->Close();
    Frame();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);

    // The close has put a new ad in the slot, which needs a load of its own before it can be
    // shown.
    auto next = Slot(false);
    next->FinishLoad(true);
    Show(service, AdKind::Interstitial);
    next->FailToShow();
    Frame();
    // Counted over the whole test: one failure from the close and one from this show.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(Slot(false), next); // a failed show prepares no other
}

TEST_F(AdServiceTest, ASecondShowBeforeTheFirstResultKeepsOnlyTheSecondCallbacks) {
    auto service = ServiceWithVideo();
    // The two callbacks add different amounts, so a wrong total names the culprit: 1 for the
    // success, 100 for the failure.
    int first = 0;
    service->ShowAd(
        AdKind::RewardedVideo, [&] { first += 1; }, [&] { first += 100; });
    // Takes over the single place for callbacks while the first video is still playing.
    Show(*service, AdKind::None);
    video->FinishShow(Completion::Completed);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(failures, 1);  // the immediate failure of the second
    EXPECT_EQ(successes, 0); // the video's result found no callbacks left
}

TEST_F(AdServiceTest, AnEmptyAdUnitLeavesItsSlotUnavailableWithoutError) {
    platform::ServiceSettings::Current().segmentedInterstitialAdUnit.clear();
    // The load is answered during construction, so the plain slot is ready without a FinishLoad.
    interstitials->answerAtOnce = true;
    AdService service("uuid-1");
    ASSERT_EQ(interstitials->created.size(), 1u);
    EXPECT_EQ(interstitials->created[0]->adUnitId, kPlainUnit);
    EXPECT_TRUE(service.IsAdAvailable(AdKind::Interstitial));
    EXPECT_FALSE(service.IsAdAvailable(AdKind::SegmentedInterstitial));
    Show(service, AdKind::SegmentedInterstitial);
    Frame();
    EXPECT_EQ(failures, 1);
}

TEST_F(AdServiceTest, AFailedInterstitialLoadEmptiesTheSlotAndRetriesAfterTenMinutes) {
    AdService service("uuid-1");
    auto ad = Slot(true);
    ad->FinishLoad(false);
    EXPECT_TRUE(ad->destroyed);
    // The list keeps every ad ever created, destroyed ones too, so the retry shows as a third
    // entry and not as a return to 2.
    EXPECT_EQ(interstitials->created.size(), 2u);
    // The two steps bracket the delay: nothing at 599 seconds, the retry at 600.
    RoutineHost::Step(599);
    EXPECT_EQ(interstitials->created.size(), 2u);
    RoutineHost::Step(1);
    ASSERT_EQ(interstitials->created.size(), 3u);
    auto retry = Slot(true);
    EXPECT_EQ(retry->loadRequests, 1);
    retry->FinishLoad(true);
    EXPECT_TRUE(service.IsAdAvailable(AdKind::SegmentedInterstitial));
    EXPECT_FALSE(service.IsAdAvailable(AdKind::Interstitial)); // the other slot is untouched, still loading
}

TEST_F(AdServiceTest, TheOfferwallFailsAtOnceWhenNotConnectedOrOff) {
    {
        AdService service("uuid-1");
        int failed = 0;
        // Unlike ShowAd, this failure reaches the caller within the call itself, so no frame is
        // needed before the check.
        service.ShowOfferwall([] { FAIL() << "closed"; }, [&] { ++failed; });
        EXPECT_EQ(failed, 1);
        service.ShowOfferwall([] { FAIL() << "closed"; }, nullptr); // nothing to call
        EXPECT_TRUE(offerwall->requests.empty());
    }
    platform::ServiceSettings::Current().offerwallSetting.clear();
    // Now the offerwall is connected, so the failure below can come only from the empty setting.
    offerwall->connected = true;
    AdService off("uuid-1");
    int failed = 0;
    off.ShowOfferwall(nullptr, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(offerwall->requests.empty());
}

TEST_F(AdServiceTest, TheOfferwallUserIdIsSetOnceItConnects) {
    AdService service("uuid-7");
    EXPECT_EQ(offerwall->userId, "");
    offerwall->Connect();
    EXPECT_EQ(offerwall->userId, "uuid-7");
}

TEST_F(AdServiceTest, TheOfferwallShowsItsContentAndReportsTheClose) {
    offerwall->connected = true;
    AdService service("uuid-1");
    int closed = 0, failed = 0;
    service.ShowOfferwall([&] { ++closed; }, [&] { ++failed; });
    EXPECT_EQ(offerwall->requests, std::vector<std::string>{"OfferWall"});
    EXPECT_EQ(Ad(), "tjw");
    auto& events = *offerwall->listener;
    // Answers carry the name of their placement, and content for a placement the service did not
    // ask for must not be shown.
    events.OnRequestSuccess("OtherPlacement", true);
    EXPECT_TRUE(offerwall->shown.empty());
    events.OnRequestSuccess("OfferWall", true);
    EXPECT_EQ(offerwall->shown, std::vector<std::string>{"OfferWall"});
    events.OnActionRequest("OfferWall", platform::Offerwall::ActionKind::Reward, "req-1");
    // Only the Reward action is completed; the other kind gets no answer, so req-2 must not appear
    // in the list.
    events.OnActionRequest("OfferWall", platform::Offerwall::ActionKind::Other, "req-2");
    EXPECT_EQ(offerwall->completedActions, std::vector<std::string>{"req-1"});
    events.OnEarnedCurrency("points", 30);
    EXPECT_EQ(offerwall->earnedAlerts, 1);
    events.OnContentDismiss("OfferWall");
    // A repeated dismissal must not close twice: the first one uses the callback up.
    events.OnContentDismiss("OfferWall");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Ad(), "");
}

TEST_F(AdServiceTest, TheOfferwallFailsWithoutContentOrOnAFailedRequest) {
    offerwall->connected = true;
    offerwall->answerAtOnce = true;
    AdService service("uuid-1");
    // There is no content in either round; the flag chooses between a request that succeeds empty
    // and one that fails. With answers given at once, both failures arrive inside ShowOfferwall.
    for (bool requestFails : {false, true}) {
        offerwall->hasContent = false;
        offerwall->requestFails = requestFails;
        int closed = 0, failed = 0;
        service.ShowOfferwall([&] { ++closed; }, [&] { ++failed; });
        EXPECT_EQ(failed, 1) << requestFails;
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(Ad(), "");
    }
}

TEST_F(AdServiceTest, AnOfferwallVideoErrorFailsThePendingAd) {
    offerwall->connected = true;
    auto service = ServiceWithVideo();
    Show(*service, AdKind::RewardedVideo);
    // The error arrives through the offerwall's listener, yet it ends the ad started by ShowAd,
    // whose result still waits for the end of the frame.
    offerwall->listener->OnVideoError("OfferWall", "broken");
    Frame();
    EXPECT_EQ(failures, 1);
}

TEST_F(AdServiceTest, TheDefaultVideoNetworkIsTheOneTheServerRecordsFallBackTo) {
    // The default lives in two places, the platform settings and the server records; changing one
    // without the other fails here.
    EXPECT_EQ(platform::ServiceSettings::Build().defaultVideoAdNetwork, api::kDefaultVideoAdNetwork);
    platform::ServiceSettings::Current().defaultVideoAdNetwork = "othernet";
    EXPECT_EQ(AdService::DefaultVideoAdNetwork(), "othernet");
}

TEST_F(AdServiceTest, TheDesktopSdksPlayAVideoToTheEnd) {
    // Removes the scripted SDK in favour of the desktop one, which answers by itself: a single
    // frame is enough for the video to be loaded, and no Finish call is needed.
    platform::VideoAds::Install(nullptr);
    auto service = std::make_unique<AdService>("uuid-1");
    Frame();
    ASSERT_EQ(service->GetAvailableAdKind(), AdKind::RewardedVideo);
    Show(*service, AdKind::RewardedVideo);
    Frame();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(service->IsAdAvailable(AdKind::RewardedVideo)); // reloaded
}

} // namespace
} // namespace narravel::test
