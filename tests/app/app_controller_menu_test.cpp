// The UI step's hooks: the delayed settings write, announcements shown once, the mini-game's ad bonus and
// availability timer, the exchange tab, the shop gate and the video bonus.
#include "app_controller_fixture.h"

#include "api/client/http_transport.h"
#include "drama/local_user_settings.h"
#include "platform/core/preferences.h"
#include "support/pump.h"

namespace narravel::test {
namespace {

using app::AppController;
using Kind = app::AppControllerServices::AdKind;
using player::ui::LoadingUI;
using player::ui::Localization;

// Drives the hooks that the controller's UI step installs on the fake menu, mini-game and shop,
// and checks what reaches those fakes, the operator server and the settings file. Tests mostly
// call StartIdle, which keeps the start sequence from running, and then RunInitUI with a hand-made
// LoginData whose fields decide which hooks get bound. The test then calls a hook as the menu
// would and pumps frames until the server's answer has come. The engine's flags, LoadingUI and
// Localization are reached statically, so a test sets the ones it depends on itself. Derived
// suites reuse these helpers with a controller destroyed in mid-flow and with a larger catalogue.
class AppControllerMenuTest : public AppControllerFixture {
protected:
    explicit AppControllerMenuTest(OperatorServerOptions options = AppServerOptions())
        : AppControllerFixture(std::move(options)) {}

    // A controller whose chain is not started; the UI step is run by hand.
    void StartIdle() {
        auto settings = Settings();
        settings.startSequence = false;
        Start(settings);
    }
    // Returns whether the completion callback ran before InitUI returned. False means that the
    // step is still waiting, for example for a modal to be closed.
    bool RunInitUI(const api::LoginData& loginData) {
        bool done = false;
        app->InitUI(loginData, api::UserStatus{}, api::GameConstants{},
                    player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile), {"English"},
                    [&] { done = true; });
        return done;
    }
    void Frames(double seconds, double step = 0.1) { test::Pump(world).Seconds(seconds, step); }
    // Loads the file anew on each call, so it shows what was written and not the settings object
    // that the test changes in memory.
    static float StoredVolume() {
        return player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile)->mainVolume;
    }
};

TEST_F(AppControllerMenuTest, SliderChangesWithinASecondAreWrittenOnceASecondAfterTheLast) {
    StartAndPlay();
    auto settings = app->CurrentSettings();
    ASSERT_TRUE(menu->onSettingsChanged);
    const float stored = StoredVolume();
    // The changes come at 0, 0.2 and 0.4 s, and the loop ends at 0.6 s. The next check is at 1.3
    // s: a delay counted from the first change would have written by then, while one restarted by
    // each change has not.
    for (float volume : {0.3f, 0.4f, 0.5f}) {
        settings->mainVolume = volume;
        menu->onSettingsChanged(settings);
        Frames(0.2);
    }
    EXPECT_FLOAT_EQ(StoredVolume(), stored);
    Frames(0.7); // 0.9 s after the last change
    EXPECT_FLOAT_EQ(StoredVolume(), stored);
    // Now 1.1 s after the last change, so the write has happened and holds the last of the three
    // values.
    Frames(0.2);
    EXPECT_FLOAT_EQ(StoredVolume(), 0.5f);
}

TEST_F(AppControllerMenuTest, OnceAnnouncementIsShownOnTheFirstStartOnly) {
    StartIdle();
    Localization::SetI18N(std::map<std::string, std::string>{{"NEWS_T", "News"}, {"NEWS_X", "A new season"}});
    api::LoginData login;
    api::Announcement news;
    news.id = 7;
    news.titleKey = "NEWS_T";
    news.textKey = "NEWS_X";
    news.triggerType = "once";
    login.announcements = std::vector<api::Announcement>{news};

    EXPECT_FALSE(RunInitUI(login)); // waits for the announcement to be closed
    ASSERT_EQ(modal.open.size(), 1u);
    EXPECT_EQ(modal.Top()->kind, "announcement");
    EXPECT_EQ(modal.Top()->title, "News");
    // The seen mark is a preference named after the announcement's id. It is already set while the
    // modal is still open, so it does not depend on the reader closing it.
    EXPECT_EQ(platform::Preferences::GetInt("ann_7", -1), 1);
    modal.CloseTop();

    EXPECT_TRUE(RunInitUI(login)); // already seen and the last one: goes on at once
    EXPECT_TRUE(modal.open.empty());
}

TEST_F(AppControllerMenuTest, LastAnnouncementSeenLetsTheSequenceGoOnWithOthersStillOpen) {
    StartIdle();
    // Marks announcement 7 as seen before the step runs, as an earlier start would have done.
    platform::Preferences::SetInt("ann_7", 1);
    api::LoginData login;
    api::Announcement always;
    always.id = 3;
    always.triggerType = "always";
    api::Announcement once = always;
    once.id = 7;
    once.triggerType = "once";
    // The order matters: the announcement already seen comes last, and it is the last one that
    // decides whether the step waits. The other one is still shown, which leaves one modal open
    // after the step has gone on.
    login.announcements = std::vector<api::Announcement>{always, once};
    EXPECT_TRUE(RunInitUI(login));
    EXPECT_EQ(modal.open.size(), 1u);
}

TEST_F(AppControllerMenuTest, SpinsOfferTheAdBonusWithTheFactorPlusOneOnlyFromTwo) {
    StartIdle();
    Localization::SetI18N(std::map<std::string, std::string>{{"GET_ADBONUS_MULTIPLE_POINT", "x{0}?"}});
    api::LoginData login;
    login.minigame = "slot";
    login.minigameAvailable = true;
    RunInitUI(login);
    ASSERT_TRUE(menu->minigames);
    ads->available = Kind::RewardedVideo;
    // Each offer is turned down, so the loop gets past the question without a video.
    menu->answerConfirm = false;

    // The catalogue's spins: ad factors 1, 0 and 2.
    const std::vector<std::string> offers = {"x2?", "", "x3?"};
    // The number offered is the factor plus one, and it is offered only from two up: factor 1
    // gives "x2?", factor 2 gives "x3?", and factor 0 would give 1, so no question is asked.
    for (const std::string& offer : offers) {
        menu->messages.clear();
        menu->minigames();
        // Opening the mini-game switches the engine off at once; onExit below has to switch it on
        // again and leave the story unpaused.
        EXPECT_FALSE(player::Engine::Instance()->IsEnabled());
        ASSERT_TRUE(minigames->onRequestResult);
        std::optional<int32_t> points;
        // The points come from the server, so the callback runs some frames later. onResult may
        // only follow once they are there, because the offer depends on that spin's answer.
        minigames->onRequestResult([&](int32_t p, std::optional<std::string>) { points = p; });
        ASSERT_TRUE(Pump([&] { return points.has_value(); }));
        minigames->onResult();
        if (offer.empty())
            EXPECT_TRUE(menu->messages.empty());
        else
            EXPECT_EQ(menu->messages, (std::vector<std::string>{offer}));
        minigames->onExit();
        EXPECT_TRUE(player::Engine::Instance()->IsEnabled());
        EXPECT_FALSE(player::Engine::IsPaused());
    }
    EXPECT_EQ(menu->ads.back(), api::AdPlacement::Slot);
    // The third spin said the game is no longer available until a time already past: unavailable, then
    // available again at once.
    ASSERT_GE(minigames->available.size(), 2u);
    // Only the last two entries are compared, since the login's own availability may have been
    // noted before them.
    EXPECT_EQ(std::vector<bool>(minigames->available.end() - 2, minigames->available.end()),
              (std::vector<bool>{false, true}));
}

TEST_F(AppControllerMenuTest, MinigameAvailabilityTimer) {
    StartIdle();
    const int32_t now = AppController::UnixNow();
    struct Case {
        int32_t availableAt;
        double wait;
        std::vector<bool> before, after;
    };
    // An end 30 s ahead turns the game on within 31 s. An end 30 s ago gives false and then true
    // during the UI step itself. An end of 0 means that no time is known, so the game stays off
    // for the whole minute.
    for (const Case& c :
         {Case{now + 30, 31, {true, false}, {true, false, true}},
          Case{now - 30, 1, {true, false, true}, {true, false, true}}, Case{0, 60, {true, false}, {true, false}}}) {
        // Starts each case with a known first entry, so the full history can be compared and
        // nothing is left from the case before.
        minigames->available = {true};
        api::LoginData login;
        login.minigame = "slot";
        login.minigameAvailable = false;
        login.minigameAvailableAt = c.availableAt;
        RunInitUI(login);
        EXPECT_EQ(minigames->available, c.before) << c.availableAt - now;
        Frames(c.wait, 0.5);
        EXPECT_EQ(minigames->available, c.after) << c.availableAt - now;
    }
}

TEST_F(AppControllerMenuTest, UnknownMinigameIsNotBound) {
    StartIdle();
    api::LoginData login;
    login.minigame = "wheel";
    RunInitUI(login);
    // The hook stays empty for a game the controller does not know, whereas "slot" binds it in the
    // tests above.
    EXPECT_FALSE(menu->minigames);
}

TEST_F(AppControllerMenuTest, RefusedVideoBonusLeavesTheStoryRunningAndTheBusyIndicatorOff) {
    StartIdle();
    OperatorFault refused;
    refused.httpStatus = 500;
    op.Inject("Api050018Endpoint", refused);
    api::LoginData login;
    login.videoBonus = 5;
    RunInitUI(login);
    ASSERT_TRUE(menu->videoButton);
    player::Engine::SetPaused(false); // a story is playing

    ads->available = Kind::None; // no ad: a message, nothing else
    menu->videoButton();
    EXPECT_EQ(menu->messages.size(), 1u);
    EXPECT_FALSE(player::Engine::IsPaused());

    ads->available = Kind::RewardedVideo;
    menu->videoButton();
    // The indicator is on as soon as the button's call returns, before any answer, and has to go
    // off on the failure path too.
    EXPECT_TRUE(LoadingUI::IsBusy());
    ASSERT_TRUE(Pump([&] { return !LoadingUI::IsBusy(); }));
    EXPECT_FALSE(player::Engine::IsPaused());
    EXPECT_TRUE(player::Engine::Instance()->IsEnabled());
    EXPECT_EQ(CallsOf("Api050018Endpoint"), 3); // the transport's two retries included
}

TEST_F(AppControllerMenuTest, MenuHooksPauseTheStoryAndTheReadersCloseShowsTheMenuBanner) {
    StartIdle();
    // An empty login is enough for these hooks: opening, closing and leaving the menu do not
    // depend on what the server sent.
    RunInitUI(api::LoginData{});
    menu->menuOpened();
    EXPECT_TRUE(player::Engine::IsPaused());
    // Both ways of closing resume the story. The argument only decides about the banner: false
    // shows none, true shows the menu's.
    menu->onMenuClosed(false);
    EXPECT_FALSE(player::Engine::IsPaused());
    EXPECT_TRUE(menu->ads.empty());
    menu->menuOpened();
    menu->onMenuClosed(true);
    EXPECT_EQ(menu->ads, (std::vector<api::AdPlacement>{api::AdPlacement::Menu}));
    EXPECT_FALSE(player::Engine::IsPaused());
    menu->exitAction();
    EXPECT_EQ(platformFake->quits, 1);
}

// A menu flow still waiting for the server when the controller goes stops with it, and its busy
// indicator goes off.
enum class MenuFlow { Offerwall, VideoBonus };
// The name becomes the end of the test's name; the endpoint is both the one that fails and the one
// whose calls are counted.
struct GoneCase {
    const char* name;
    MenuFlow flow;
    const char* endpoint;
};

class AppControllerGoneTest : public AppControllerMenuTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(AppControllerGoneTest, AFlowWaitingForTheServerStopsWithTheController) {
    StartIdle();
    OperatorFault refused; // the flow then waits for the transport's retry, with nothing on the wire
    refused.httpStatus = 500;
    op.Inject(GetParam().endpoint, refused);
    api::LoginData login;
    login.videoBonus = 5;
    RunInitUI(login);
    player::Engine::SetPaused(false);
    ads->available = Kind::RewardedVideo;
    switch (GetParam().flow) {
    case MenuFlow::Offerwall:
        ASSERT_TRUE(menu->onEarnPoints);
        menu->onEarnPoints();
        break;
    case MenuFlow::VideoBonus:
        ASSERT_TRUE(menu->videoButton);
        menu->videoButton();
        break;
    }
    // Stops in the gap between the first failed answer and the retry: one call made, none active.
    // The flow is then held by a timer alone, so no arriving answer can end it.
    ASSERT_TRUE(Pump([&] { return CallsOf(GetParam().endpoint) == 1 && api::RequestSender::Active() == 0; }));
    EXPECT_TRUE(LoadingUI::IsBusy());
    app.reset();
    // Checked without a frame in between: destroying the controller must itself switch the
    // indicator off.
    EXPECT_FALSE(LoadingUI::IsBusy());
    // Half a second of frames, in which a flow that had survived could switch the indicator on
    // again.
    for (int i = 0; i < 10; ++i)
        world.Tick(0.05);
    EXPECT_FALSE(LoadingUI::IsBusy());
}

// GoogleTest needs names that are unique and made of letters and digits, which the case names are.
INSTANTIATE_TEST_SUITE_P(Flows, AppControllerGoneTest,
                         ::testing::Values(GoneCase{"Offerwall", MenuFlow::Offerwall, "UserStateEndpoint"},
                                           GoneCase{"VideoBonus", MenuFlow::VideoBonus, "Api050018Endpoint"}),
                         [](const ::testing::TestParamInfo<GoneCase>& c) { return std::string(c.param.name); });

// Appends the offer, so the catalogue's own ruby-paid one stays at index 0 and this one, a ruby
// for 30 points, gets index 1.
OperatorServerOptions WithPointsExchange() {
    OperatorServerOptions o = AppServerOptions();
    o.catalogue.exchangeItems.push_back(
        {2, api::AssetGroup::Rubies, 1, api::AssetGroup::Points, 30, "Ruby", "A ruby for 30 points"});
    return o;
}

// The larger catalogue goes in through the constructor, because the fixture takes the server's
// options when it is built.
class AppControllerShopTest : public AppControllerMenuTest {
protected:
    AppControllerShopTest() : AppControllerMenuTest(WithPointsExchange()) {}
};

TEST_F(AppControllerShopTest, ExchangePaidInRubiesIsSentAndOnePaidInPointsNeedsEnoughPoints) {
    StartAndPlay();
    ASSERT_TRUE(menu->shop.has_value());
    ASSERT_EQ(menu->shop->size(), 2u);
    const auto& rubyPaid = (*menu->shop)[0];
    const auto& pointPaid = (*menu->shop)[1];
    EXPECT_EQ(pointPaid.price, "30 pt");
    EXPECT_EQ(pointPaid.icon, 0); // gives rubies
    EXPECT_EQ(pointPaid.tab, 2);

    // With too few points the purchase ends at the menu's check, which is asked for the price of
    // 30, and no request is started.
    menu->enoughAssets = false;
    pointPaid.onBuy();
    EXPECT_EQ(log.Count("CheckRequiredAssets 30"), 1);
    EXPECT_FALSE(LoadingUI::IsBusy());

    rubyPaid.onBuy();
    // Still one check, the one from the points offer: an offer paid in rubies goes to the server
    // without asking the menu first.
    EXPECT_EQ(log.Count("CheckRequiredAssets"), 1);
    EXPECT_TRUE(LoadingUI::IsBusy());
    ASSERT_TRUE(Pump([&] { return !LoadingUI::IsBusy(); }));
    EXPECT_EQ(CallsOf("Api060004Endpoint"), 1);
    EXPECT_EQ(menu->messages.back(), "EXCHANGE_COMPLETE");
    EXPECT_EQ(menu->status->tickets, 6);
}

// Valid indices are 0 to 2; one step outside at either end gives an empty word instead of a
// failure.
TEST(AppControllerCurrency, WordsByIndex) {
    EXPECT_EQ(AppController::ConvertCurrency(0), "ruby");
    EXPECT_EQ(AppController::ConvertCurrency(1), "ticket");
    EXPECT_EQ(AppController::ConvertCurrency(2), "pt");
    EXPECT_EQ(AppController::ConvertCurrency(-1), "");
    EXPECT_EQ(AppController::ConvertCurrency(3), "");
}

} // namespace
} // namespace narravel::test
