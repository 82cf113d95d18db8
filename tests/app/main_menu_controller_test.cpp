// The main-menu controller over the real menu UI: which buttons exist, the balance checks and their modals,
// status updates, review timing, links and app links, the house-banner pick and the shop gate.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "app/main_menu_controller.h"
#include "menu_fixture.h"
#include "platform/core/folders.h"
#include "platform/core/random.h"
#include "platform/gfx/png_writer.h"
#include "platform/net/http_client.h"
#include "platform/services/screen_orientation.h"
#include "support/https_test_server.h"
#include "support/pump.h"

namespace narravel::test {
namespace {

using app::MainMenuController;
using B = player::ui::MainMenuUI::ButtonID;

// The identifier is fixed because the profile test looks for it on the screen.
api::UserStatus Status(int rubies, int tickets, int points) {
    api::UserStatus s;
    s.identifier = "user-7";
    s.rubies = rubies;
    s.tickets = tickets;
    s.points = points;
    return s;
}

player::ui::SeasonInfo Season(std::string id) {
    return {id, id, nullptr, [] {}};
}

// Always the same number: Range(1, n + 1) then gives value % n + 1.
class FixedRandom : public platform::RandomSource {
public:
    explicit FixedRandom(uint32_t v) : value(v) {}
    uint32_t NextUInt() override { return value; }
    uint32_t value;
};

// Puts a controller on the fixture's menu, with fresh settings and no analytics. Settings reports
// are counted in settingsChanged, so a test can check how often the app would have to save.
class MainMenuControllerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        controller = std::make_unique<MainMenuController>(nullptr);
        // A new object for each test, so that a review time or rating stored by one test cannot
        // decide whether the next one asks.
        controller->settings = std::make_shared<MainMenuController::Settings>();
        controller->OnSettingsChanged = [this](std::shared_ptr<MainMenuController::Settings>) { ++settingsChanged; };
    }
    void TearDown() override { controller.reset(); }

    std::unique_ptr<MainMenuController> controller;
    int settingsChanged = 0;
};

TEST_F(MainMenuControllerTest, OneSeasonShowsProfileAndGameSettingsTwoShowSeasonsAndGeneralSettings) {
    controller->SetSeasons(std::vector{Season("E1")});
    EXPECT_TRUE(ButtonShown(B::Profile));
    EXPECT_TRUE(ButtonShown(B::Settings));
    EXPECT_FALSE(ButtonShown(B::Seasons));
    // The same button leads to different pages: the game settings with one season, the general
    // settings with two.
    Press(B::Settings);
    Frames(1);
    EXPECT_TRUE(menu->_gameSettings->IsVisible());
    EXPECT_FALSE(menu->_generalSettings->IsVisible());
    // Closes the first page, so that the visible page checked below comes from the second press.
    controller->HideMenuNotUser();

    controller->SetSeasons(std::vector{Season("E1"), Season("E2")});
    EXPECT_TRUE(controller->hasSeasons());
    EXPECT_FALSE(ButtonShown(B::Profile));
    EXPECT_TRUE(ButtonShown(B::Settings));
    EXPECT_TRUE(ButtonShown(B::Seasons));
    Press(B::Settings);
    Frames(1);
    EXPECT_TRUE(menu->_generalSettings->IsVisible());
}

TEST_F(MainMenuControllerTest, LinkButtonsFollowTheLinksAndTheMinigameCarriesItsBadge) {
    // Before any links are set, link buttons are absent, while Restart and Shop do not depend on
    // them.
    EXPECT_FALSE(ButtonShown(B::Facebook));
    EXPECT_FALSE(ButtonShown(B::MoreStories));
    EXPECT_FALSE(ButtonShown(B::Minigame));
    EXPECT_TRUE(ButtonShown(B::Restart));
    EXPECT_TRUE(ButtonShown(B::Shop));
    api::SocialLinks links;
    links.facebookUrl = "https://fb.example/page";
    links.moreStoriesUrl = "https://stories.example/?u=1";
    links.vkUrl = "";
    controller->SetLinks(links);
    EXPECT_TRUE(ButtonShown(B::Facebook));
    EXPECT_TRUE(ButtonShown(B::MoreStories));
    EXPECT_FALSE(ButtonShown(B::VKGroup));
    EXPECT_FALSE(ButtonShown(B::Twitter));
    EXPECT_TRUE(controller->HasMoreStories());

    int started = 0;
    // The 2 is the badge count. Pressing the button starts the game and also clears the count,
    // which hides the badge.
    controller->SetMinigames(2, [&] { ++started; });
    ASSERT_TRUE(ButtonShown(B::Minigame));
    auto* badge = MainButton(B::Minigame)->Find("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->ActiveSelf());
    Press(B::Minigame);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(controller->minigameBadge(), 0);
    EXPECT_FALSE(MainButton(B::Minigame)->Find("Badge")->ActiveSelf());
}

TEST_F(MainMenuControllerTest, RestartButtonAsksFirstAndRunsTheRestartOnYes) {
    int restarts = 0;
    controller->OnRestartGame = [&] { ++restarts; };
    Press(B::Restart);
    Frames(1);
    ASSERT_EQ(ModalCount(), 1u);
    // The fixture's texts read "text of" plus the key, so the message shows which key was asked
    // for.
    EXPECT_EQ(MessageOf(Modal()._confirm), "text of EPISODE_DATA_RESET");
    Modal()._confirm->OnOK();
    EXPECT_EQ(restarts, 1);
}

TEST_F(MainMenuControllerTest, NoTicketsShowsTheTicketOfferWithItsOwnTextAndYesOpensTheTicketsTab) {
    controller->UpdateStatus(Status(5, 0, 0), nullptr);
    // The arguments are the rubies, tickets and points needed, then an optional message key. Here
    // one ticket is needed and none is held; the 5 rubies do not make up for it.
    EXPECT_FALSE(controller->CheckRequiredAssets(0, 1, 0, std::nullopt));
    Frames(1);
    ASSERT_EQ(ModalCount(), 1u);
    EXPECT_TRUE(Shown(Modal()._notEnoughTicket));
    EXPECT_EQ(MessageOf(Modal()._notEnoughTicket), "Get tickets now?");
    Modal()._notEnoughTicket->OnOK();
    Frames(1);
    EXPECT_TRUE(menu->_shop->IsVisible());
    EXPECT_EQ(menu->_shop->CurrentTab(), player::ui::ShopTab::Tickets);
}

TEST_F(MainMenuControllerTest, OnlyTheFirstShortageIsShown) {
    controller->UpdateStatus(Status(1, 0, 0), nullptr);
    // Short on both counts: 2 rubies needed with 1 held, 1 ticket needed with none held. Rubies
    // are looked at first, so only their offer appears.
    EXPECT_FALSE(controller->CheckRequiredAssets(2, 1, 0, std::nullopt));
    Frames(1);
    ASSERT_EQ(ModalCount(), 1u);
    EXPECT_TRUE(Shown(Modal()._notEnoughRuby));
    EXPECT_FALSE(Shown(Modal()._notEnoughTicket));

    // A message key replaces the offer's own text.
    Modal().CloseAll();
    EXPECT_FALSE(controller->CheckRequiredAssets(2, 0, 0, "NOT_ENOUGH_RUBY_TO_CHOICE"));
    Frames(1);
    EXPECT_EQ(MessageOf(Modal()._notEnoughRuby), "text of NOT_ENOUGH_RUBY_TO_CHOICE");

    Modal().CloseAll();
    // Missing points bring up a plain message, not an offer to buy.
    EXPECT_FALSE(controller->CheckRequiredAssets(0, 0, 3, std::nullopt));
    Frames(1);
    EXPECT_EQ(MessageOf(Modal()._messageView), "text of MS_NOT_ENOUGH_POINT");
    Modal().CloseAll();
    // One needed and one held is enough: only a real shortage refuses.
    EXPECT_TRUE(controller->CheckRequiredAssets(1, 0, 0, std::nullopt));
    EXPECT_EQ(ModalCount(), 0u);
}

TEST_F(MainMenuControllerTest, WithoutAStatusTheCheckRefuses) {
    // Nothing is asked for, yet the answer is false: without a status the balance is unknown, and
    // that is not the same as zero.
    EXPECT_FALSE(controller->CheckRequiredAssets(0, 0, 0, std::nullopt));
    EXPECT_TRUE(log.ContainsError("no user status"));
}

TEST_F(MainMenuControllerTest, UpdateStatusShowsEarnedPointsBeforeGoingOn) {
    int done = 0;
    controller->UpdateStatus(Status(1, 2, 10), [&] { ++done; });
    // A first status has nothing to be compared with, so its 10 points do not count as earned.
    EXPECT_EQ(done, 1); // the first status: nothing gained
    controller->UpdateStatus(Status(1, 2, 10), [&] { ++done; });
    EXPECT_EQ(done, 2);
    controller->UpdateStatus(Status(1, 2, 13), [&] { ++done; });
    Frames(1);
    // 13 - 10 = 3 points were earned. The callback is held back until the message is confirmed, so
    // the caller cannot go on over it.
    EXPECT_EQ(done, 2);
    ASSERT_EQ(ModalCount(), 1u);
    EXPECT_EQ(MessageOf(Modal()._messageView), "You earned 3 points");
    Modal()._messageView->OnOK();
    EXPECT_EQ(done, 3);
    // No status: nothing to show, the caller still goes on.
    controller->UpdateStatus(std::nullopt, [&] { ++done; });
    EXPECT_EQ(done, 4);
}

TEST_F(MainMenuControllerTest, ReviewIsAskedWeeklyAndNotAfterATopRatingUntilNineWeeksPass) {
    const int32_t start = MainMenuController::GetUnixTime();
    int answers = 0;
    controller->ShowReview([&](int) { ++answers; });
    Frames(1);
    ASSERT_TRUE(Shown(Modal()._review)); // never asked before
    EXPECT_EQ(controller->settings->lastAskedForReviewTime, start);
    EXPECT_EQ(settingsChanged, 1);
    // Stars are numbered from 0: index 4 is the fifth star, a score of 5.
    Modal()._review->OnStar(4);
    Modal()._review->OnOK();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(controller->settings->userReviewedAsPerfect);

    // Within a week: not asked, the stored time still moves.
    platform::WallClock::Advance(std::chrono::seconds(3600));
    // When the question is not put, the callback still runs, with a score of 0, so that a caller
    // waiting for it can go on.
    controller->ShowReview([&](int score) { EXPECT_EQ(score, 0); });
    EXPECT_EQ(controller->settings->lastAskedForReviewTime, start + 3600);
    Frames(1);
    EXPECT_EQ(ModalCount(), 0u);

    // After a top rating: eight weeks later still not asked; more than 63 days after the last request it is.
    platform::WallClock::Advance(std::chrono::seconds(8 * 604800));
    // 8 * 604800 = 4838400 s is well over a week but under the 63 days (5443200 s) that a top
    // rating asks for.
    controller->ShowReview(nullptr);
    Frames(1);
    EXPECT_EQ(ModalCount(), 0u);
    // The extra second takes it past the limit, counted from the request just above and not from
    // the first one.
    platform::WallClock::Advance(std::chrono::seconds(MainMenuController::kPerfectReviewReset + 1));
    controller->ShowReview(nullptr);
    Frames(1);
    EXPECT_TRUE(Shown(Modal()._review));
    // The mark is taken away when the question is put again, so the new answer decides how long
    // the next pause is.
    EXPECT_FALSE(controller->settings->userReviewedAsPerfect);
}

TEST_F(MainMenuControllerTest, TopRatingOpensTheStoreAndLowerOnesThank) {
    api::SocialLinks links;
    links.storeUrl = "https://store.example/app";
    controller->SetLinks(links);
    int score = -1;
    controller->ShowReview([&](int s) { score = s; });
    Frames(1);
    Modal()._review->OnStar(1);
    Modal()._review->OnOK();
    Frames(1);
    // A score below 5 is thanked first and reported only once the message is closed.
    EXPECT_EQ(score, -1); // after the thanks
    EXPECT_EQ(MessageOf(Modal()._messageView), "text of REVIEW_THANK_YOU_MESSAGE");
    Modal()._messageView->OnOK();
    EXPECT_EQ(score, 2);
    EXPECT_TRUE(opener->opened.empty());

    // Sets the last request far into the past, so the second question comes without moving the
    // clock.
    controller->settings->lastAskedForReviewTime = 0;
    controller->ShowReview([&](int s) { score = s; });
    Frames(1);
    Modal()._review->OnStar(4);
    Modal()._review->OnOK();
    // The top score is reported at once, without the thanks, and the store page opens.
    EXPECT_EQ(score, 5);
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://store.example/app"});
}

TEST_F(MainMenuControllerTest, PageWithoutAppLinkOpensAtOnce) {
    controller->OpenApp(std::nullopt, "https://vk.example/group");
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://vk.example/group"});
    EXPECT_FALSE(controller->IsOpenAppRunning());
}

TEST_F(MainMenuControllerTest, AppLinkGetsItsTimeBeforeThePageAndASecondPressWaits) {
    // Kept short and explicit because the frame counts below rest on it: 20 frames stay within the
    // second, 35 go past it.
    controller->appOpenTimeout = 1;
    controller->OpenApp("fb://page/1001", "https://fb.example/page");
    EXPECT_EQ(opener->opened, std::vector<std::string>{"fb://page/1001"});
    EXPECT_TRUE(controller->IsOpenAppRunning());
    // While the first wait runs, this call is dropped completely: neither its app link nor its
    // page turns up later.
    controller->OpenApp("twitter://user?id=2", "https://tw.example/page"); // during the wait: nothing
    Frames(20);
    EXPECT_EQ(opener->opened.size(), 1u);
    Frames(15);
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"fb://page/1001", "https://fb.example/page"}));
    EXPECT_FALSE(controller->IsOpenAppRunning());

    // An app that took over (the app is paused when the wait ends): no page.
    opener->opened.clear();
    controller->OpenApp("fb://page/1001", "https://fb.example/page");
    // Set after the call on purpose: what counts is whether the app is paused when the wait ends,
    // not when it began.
    controller->appPaused = true;
    Frames(40);
    EXPECT_EQ(opener->opened, std::vector<std::string>{"fb://page/1001"});
    EXPECT_FALSE(controller->IsOpenAppRunning());
}

// An opener that refuses app links, as a platform without the app may.
class RefusingOpener : public platform::RecordingUrlOpener {
public:
    // Anything not starting with "https" throws before it is recorded, so the list of opened
    // addresses holds only pages.
    void Open(const std::string& url) override {
        if (url.rfind("https", 0) != 0) throw std::runtime_error("no app for " + url);
        RecordingUrlOpener::Open(url);
    }
};

TEST_F(MainMenuControllerTest, AnAppLinkThatFailsToOpenStillEndsItsWait) {
    auto refusing = std::make_shared<RefusingOpener>();
    platform::UrlOpener::Install(refusing);
    controller->OpenApp("fb://page/1001", "https://fb.example/page");
    Frames(40);
    // The error must not leave the wait marked as running, or every later OpenApp would be dropped
    // as a second press. The second call below shows that it is not.
    EXPECT_FALSE(controller->IsOpenAppRunning());
    // A link that could not be opened is treated like an app that did not take over: the page
    // follows after the wait.
    EXPECT_EQ(refusing->opened, std::vector<std::string>{"https://fb.example/page"});
    EXPECT_TRUE(log.ContainsError("no app for fb://page/1001"));
    controller->OpenApp("fb://page/1001", "https://fb.example/again");
    Frames(40);
    EXPECT_EQ(refusing->opened.back(), "https://fb.example/again");
}

TEST_F(MainMenuControllerTest, AddressesOtherThanWebPagesAndKnownAppsAreNotOpened) {
    api::SocialLinks links;
    links.moreStoriesUrl = "javascript:alert(1)";
    controller->SetLinks(links);
    controller->OpenMoreStories();
    // Each call tries another way in: the stories link from the server, a page without an app
    // link, and an unknown app scheme with a space in its page address.
    controller->OpenApp(std::nullopt, "file:///etc/passwd");
    controller->OpenApp("intent://x", "https://ok.example/a b");
    // Waits past the time given to apps, as a page could otherwise still open after the check.
    Frames(40);
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_TRUE(log.ContainsError("not an allowed link"));
}

TEST_F(MainMenuControllerTest, SettingsSlidersReportEveryChange) {
    Press(B::Settings);
    Frames(1);
    auto* slider = menu->_gameSettings->GetEntity().GetComponentInChildren<platform::Slider>();
    ASSERT_NE(slider, nullptr);
    // Taken after the page is open, so that only the two slider moves are counted.
    const int before = settingsChanged;
    slider->SetValue(0.25f);
    slider->SetValue(0.5f);
    EXPECT_EQ(settingsChanged, before + 2);
}

TEST_F(MainMenuControllerTest, ShopGateOpensTheShopOnlyWhenItWasClearedMeanwhile) {
    std::function<void()> pending;
    // The gate receives a function to go on with. The test keeps it, so it can call it before or
    // after the gate is lifted.
    controller->SetShopItems(std::nullopt, [&](std::function<void()> go) { pending = std::move(go); });
    controller->ShowShop(1);
    ASSERT_TRUE(pending);
    // The gate is still in place when the function runs, so the shop stays shut and the network
    // error is shown.
    pending();
    Frames(1);
    EXPECT_FALSE(menu->_shop->IsVisible());
    EXPECT_EQ(MessageOf(Modal()._messageView), "text of NETWORK_DEFAULT_ERROR");
    Modal().CloseAll();

    controller->ShowShop(1);
    // Lifts the gate between the press and the reply, as a shop list that arrives in time would.
    // The tab asked for before, 1, is still the one opened.
    controller->SetShopItems(std::vector<player::ui::ShopItemInfo>{}, nullptr);
    pending();
    Frames(1);
    EXPECT_TRUE(menu->_shop->IsVisible());
    EXPECT_EQ(menu->_shop->CurrentTab(), player::ui::ShopTab::Tickets);
}

TEST_F(MainMenuControllerTest, ClosingByTheAppReportsFalseAndByTheReaderTrue) {
    std::vector<bool> closes;
    controller->SetOnMenuClosed([&](bool byReader) { closes.push_back(byReader); });
    controller->ShowShop(0);
    Frames(1);
    controller->HideMenuNotUser();
    controller->ShowShop(0);
    Frames(1);
    menu->OnCloseBtn();
    // The order matters: false for the close by the app, then true for the reader's close button.
    EXPECT_EQ(closes, (std::vector<bool>{false, true}));
}

TEST_F(MainMenuControllerTest, UnsetCallbacksSayNotImplemented) {
    // A controller whose callbacks nobody has set: calling them must log an error and return, not
    // throw.
    MainMenuController bare(nullptr);
    bare.OnRestartGame();
    bare.OnEarnPoints();
    EXPECT_TRUE(log.ContainsError("Not implemented"));
}

TEST_F(MainMenuControllerTest, BonusesShowRubiesAndOnlyLogTickets) {
    int done = 0;
    // Here the tickets come first and the rubies second. A ticket bonus is only logged and goes on
    // at once, while the ruby prize below waits for its OK.
    controller->ShowEpisodeBonus(2, 0, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.ContainsError("Episode bonus: tickets bonus not implemented"));
    controller->ShowLoginBonus(0, 3, [&] { ++done; });
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Shown(Modal()._prizeRuby));
    Modal()._prizeRuby->OnOK();
    EXPECT_EQ(done, 2);
}

TEST_F(MainMenuControllerTest, ProfileShowsTheIdAndALockedNameIsNotAskedFor) {
    controller->UpdateStatus(Status(0, 0, 0), nullptr);
    controller->nickname = "Mira";
    std::vector<std::optional<std::string>> names;
    controller->OnNameChanged = [&](std::optional<std::string> name) { names.push_back(name); };
    Press(B::Profile);
    Frames(1);
    EXPECT_TRUE(menu->_userSettings->IsVisible());
    EXPECT_EQ(menu->_userSettings->UserId(), "user-7");
    // With true the name is asked for although "Mira" is already set.
    controller->ChangeName(true);
    Frames(1);
    ASSERT_TRUE(Shown(Modal()._input));
    EXPECT_EQ(MessageOf(Modal()._input), "text of SETTING_NAME");
    Modal().CloseAll();

    controller->LockName();
    controller->ChangeName(false);
    // Exactly one entry: closing the input reported nothing, and the locked name is passed on as
    // it stands, without a question.
    EXPECT_EQ(names, std::vector<std::optional<std::string>>{"Mira"});
    Frames(1);
    EXPECT_EQ(ModalCount(), 0u);
}

TEST_F(MainMenuControllerTest, LinkButtonsReportTheirClicks) {
    // Declared before the controller that holds a pointer to it, so it is destroyed after it.
    api::AnalyticsService analytics;
    MainMenuController reporting(&analytics);
    api::SocialLinks links;
    links.moreStoriesUrl = "https://stories.example/";
    links.twitterUrl = "https://tw.example/page";
    reporting.SetLinks(links);
    Press(B::MoreStories);
    Press(B::Twitter);
    const std::string payload = analytics.GetPayload();
    EXPECT_NE(payload.find("gl_url"), std::string::npos) << payload;
    EXPECT_NE(payload.find("twitter"), std::string::npos) << payload;
    // One opening for each press. The fixture's own controller has no links, so it adds nothing to
    // the list.
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://stories.example/", "https://tw.example/page"}));
}

// --- house banners ------------------------------------------------------------------------------------------

class BannerTest : public MainMenuControllerTest {
protected:
    void SetUp() override {
        MainMenuControllerTest::SetUp();
        // Process id and test name keep test runs in parallel out of each other's pictures.
        cache =
            std::filesystem::temp_directory_path() / ("narravel-app-banners-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cache);
        platform::Folders::SetTemporaryCache(cache);
        // Makes the shared client accept the certificate of the local test server; without it no
        // picture would load.
        platform::HttpClient::Shared().SetCaFile(HttpsTestServer::CaFile());
        std::vector<platform::Color32> px(16, platform::Color32{10, 200, 10, 255});
        const auto png = platform::EncodePng(4, 4, px);
        server.Serve("/a.png", png);
        server.Serve("/b.png", png);
        // The number before the placements is the weight. For Menu, a with 1 and b with 3 take
        // part, 4 in all.
        api::AdBannerInfo a{"https://ads.example/a", server.Url("/a.png"), "pkg.a", 1,
                            std::vector{api::AdPlacement::Menu}};
        // Has the highest weight but belongs to Slot only, and its picture is not served, so
        // picking it for Menu would show up as a failure.
        api::AdBannerInfo skipped{"https://ads.example/x", server.Url("/x.png"), "pkg.x", 5,
                                  std::vector{api::AdPlacement::Slot}};
        api::AdBannerInfo b{"https://ads.example/b", server.Url("/b.png"), "pkg.b", 3,
                            std::vector{api::AdPlacement::Menu, api::AdPlacement::Back}};
        controller->adBanners = std::vector{a, skipped, b};
    }
    void TearDown() override {
        MainMenuControllerTest::TearDown();
        server.Stop();
        // The random source and the folders belong to the whole process and would carry over into
        // later tests.
        platform::Random::SetSource(nullptr);
        platform::Folders::Reset();
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(cache, ec);
    }
    // Frames until the banner modal shows or an answer came.
    void Settle(const bool& answered) {
        // Each step first gives the client time for its transfer and then runs a frame, so that a
        // finished download can reach the controller.
        const test::Pump frames([this](double) {
            platform::HttpClient::Shared().Wait(2);
            Frames(1);
        });
        // The flag is taken by reference because it changes during the wait. The limit of 600
        // frames ends a wait in which neither event comes.
        frames.Until([&] { return answered || Shown(Modal()._ad); }, {.frames = 600});
    }
    std::string Requested() {
        auto requests = server.Requests();
        return requests.empty() ? "" : requests.back().path;
    }

    HttpsTestServer server;
    std::filesystem::path cache;
};

TEST_F(BannerTest, WeightsPickTheFirstBannerForOneAndTheSecondForTwoToFour) {
    for (uint32_t r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        // The draw is from 1 to 4, so a source fixed at r - 1 gives exactly r: 1 falls to a, while
        // 2, 3 and 4 fall to b.
        platform::Random::SetSource(std::make_shared<FixedRandom>(r - 1));
        bool answered = false;
        controller->ShowAd(api::AdPlacement::Menu, [&](bool) { answered = true; });
        Settle(answered);
        ASSERT_TRUE(Shown(Modal()._ad));
        EXPECT_EQ(Requested(), r == 1 ? "/a.png" : "/b.png");
        // Closing counts as an answer too; ShowAd reports back only now, not when the banner
        // appears.
        Modal()._ad->OnClose();
        EXPECT_TRUE(answered);
        Frames(1);
    }
}

TEST_F(BannerTest, AClickedBannerOpensItsAddress) {
    platform::Random::SetSource(std::make_shared<FixedRandom>(0));
    std::optional<bool> clicked;
    // Only b carries Back, so it is picked even by the lowest draw, which goes to a for Menu.
    controller->ShowAd(api::AdPlacement::Back, [&](bool c) { clicked = c; });
    // Stays false, so Settle waits for the banner alone.
    bool never = false;
    Settle(never);
    ASSERT_TRUE(Shown(Modal()._ad));
    Modal()._ad->OnOK();
    EXPECT_EQ(clicked, true);
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://ads.example/b"});
}

TEST_F(BannerTest, NoBannerForAnUncarriedPlacementInLandscapeOrWithAForcedCounter) {
    std::vector<bool> answers;
    auto record = [&](bool v) { answers.push_back(v); };
    controller->ShowAd(api::AdPlacement::Launch, record);
    platform::ScreenOrientation::Current().autorotateToLandscapeLeft = true;
    controller->ShowAd(api::AdPlacement::Menu, record);
    // Back to the default before the next call, or the third answer could still come from the
    // landscape rule.
    platform::ScreenOrientation::Current() = {};
    controller->ShowTicketCounter(true);
    controller->ShowAd(api::AdPlacement::Menu, record);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    // The refusal comes before any download, so the server sees no request at all.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(BannerTest, APictureThatDoesNotLoadAnswersFalse) {
    controller->adBanners = std::vector{api::AdBannerInfo{"https://ads.example/x", server.Url("/missing.png"), "pkg", 1,
                                                          std::vector{api::AdPlacement::Menu}}};
    // Starts without a value, so an answer of false can be told from no answer.
    std::optional<bool> answer;
    bool answered = false;
    controller->ShowAd(api::AdPlacement::Menu, [&](bool v) {
        answer = v;
        answered = true;
    });
    Settle(answered);
    EXPECT_EQ(answer, false);
    EXPECT_EQ(ModalCount(), 0u);
}

} // namespace
} // namespace narravel::test
