// The start sequence from the settings file to the first chapter on screen, against the operator server:
// language choice, login, menu hooks, shop, resource provider, save store, save and assets, play; the
// error modal whose closing reruns the failed step; forced update and maintenance.
#include "app_controller_fixture.h"

#include "drama/local_user_settings.h"
#include "engine/engine.h"
#include "platform/services/crash_reporter.h"
#include "resources/resource_provider.h"

namespace narravel::test {
namespace {

using app::AppController;
using player::ui::Localization;

// Runs the start sequence against the operator server with fake menu, story flow and modals, and
// follows it to the first chapter or to the modal that holds it up. A test stores a language or
// injects a fault before Start, because the first request, the language list, follows from it.
// PumpToModal and PumpToPlay then carry the steps on to the next stop. Closing a modal is the
// test's main lever: it hands back the chosen language, reruns the failed step, or brings a
// permanent modal back. Two smaller suites after it cover a catalogue with one language and the
// error modal without a sequence.
class AppControllerStartTest : public AppControllerFixture {
protected:
    // Picks the language from the first start's list modal.
    void ChooseLanguage(const std::string& title) {
        // A failed ASSERT in a helper returns from the helper only, so the calling test still goes
        // on to its next line.
        ASSERT_TRUE(PumpToModal());
        ASSERT_EQ(modal.Top()->kind, "list");
        EXPECT_EQ(modal.Top()->title, "Choose your language.");
        // The option's text is the answer, so it has to match an entry of the list exactly.
        modal.CloseTop(title);
    }
};

TEST_F(AppControllerStartTest, FirstStartRunsFromSettingsToTheFirstChapterOnScreen) {
    Start();
    ChooseLanguage("English");
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));

    // The chosen language was stored and set on the story flow first.
    auto settings = player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile);
    EXPECT_EQ(settings->language, std::string("English"));
    EXPECT_EQ(log.Count("StoryFlow.SetLanguage English"), 1);
    // The UI step ran before the content steps, the story flow started on the chapter.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(log.Count("SetSeasons none"), 1); // one episode: no season list
    EXPECT_EQ(log.Count("OpenSeasonSelection"), 0);
    EXPECT_EQ(log.Count("StoryFlow.Init"), 1);
    ASSERT_TRUE(menu->status.has_value());
    EXPECT_EQ(menu->status->rubies, 10);
    // The exchange offer of the catalogue: 1 ticket for 2 rubies.
    ASSERT_TRUE(menu->shop.has_value());
    ASSERT_EQ(menu->shop->size(), 1u);
    EXPECT_EQ(menu->shop->front().price, "2 ruby");
    EXPECT_EQ(menu->shop->front().icon, 1);
    // The asset downloader is the app-wide provider, its cache under the persistent data.
    auto provider = std::dynamic_pointer_cast<player::AssetDownloader>(player::ResourceProvider::GetProvider());
    ASSERT_NE(provider, nullptr);
    ASSERT_TRUE(provider->cacheDirectory().has_value());
    EXPECT_EQ(std::filesystem::path(*provider->cacheDirectory()), root / "data" / "data" / "sample-drama");
    // The save store reads the language's folder; the player's name is the drama's default one.
    ASSERT_NE(app->SaveStore(), nullptr);
    EXPECT_TRUE(app->UploadEnabled());
    EXPECT_TRUE(app->HasPlayed());
    // The story's variable and the menu must show the same name, since both come from the one name
    // settled during the start.
    EXPECT_EQ(player::Engine::GetVariables().at("player"), menu->nickname);
    // The loading screen has been let go and no modal is left over, so nothing covers the chapter.
    EXPECT_FALSE(player::ui::LoadingUI::IsScreenWanted());
    EXPECT_TRUE(modal.open.empty());
    EXPECT_EQ(app->StartCount(), 1);
}

TEST_F(AppControllerStartTest, SavedLanguageInTheListIsTakenWithoutAsking) {
    auto settings = player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile);
    settings->language = "Deutsch";
    ASSERT_TRUE(settings->Save());
    Start();
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    // Counts every modal ever shown, so one that opened and closed along the way would be noticed
    // too.
    EXPECT_EQ(modal.shown, 0);
    EXPECT_EQ(log.Count("StoryFlow.SetLanguage Deutsch"), 1);
}

TEST_F(AppControllerStartTest, SavedLanguageNotInTheListShowsTheListAgainUntilOneIsPicked) {
    auto settings = player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile);
    // A language the server does not list is treated like none at all: the sequence asks again
    // instead of using it.
    settings->language = "Klingon";
    ASSERT_TRUE(settings->Save());
    Start();
    ASSERT_TRUE(PumpToModal());
    ASSERT_EQ(modal.Top()->kind, "list");
    EXPECT_EQ(modal.Top()->options, (std::vector<std::string>{"English", "Deutsch", "Русский"}));
    modal.CloseTop(""); // cancelled: the same list again
    // Cancelling does not end the sequence; without a language the later steps cannot go on, so
    // the question is put again.
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->kind, "list");
    modal.CloseTop("Русский");
    ASSERT_TRUE(PumpToPlay());
    // The pick replaces the unlisted language in the file, so the next start will not have to ask.
    EXPECT_EQ(player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile)->language, std::string("Русский"));
}

TEST_F(AppControllerStartTest, FailedLanguageListShowsTheDefaultErrorAndClosingRetriesIt) {
    OperatorFault down;
    down.httpStatus = 500;
    down.remaining = 3; // the first request and the transport's two retries
    op.Inject("LanguageListEndpoint", down);
    Start();
    ASSERT_TRUE(PumpToModal());
    // The text table from the server has not arrived at this point, so the words come from the
    // controller's built-in texts.
    EXPECT_EQ(modal.Top()->kind, "message");
    EXPECT_EQ(modal.Top()->title, "");
    EXPECT_EQ(modal.Top()->text, "Something went wrong. Please try again later.");
    const auto listCalls = [&] {
        int n = 0;
        for (const auto& call : op.Calls())
            n += call.endpoint == "LanguageListEndpoint";
        return n;
    };
    // The fault is used up after three requests, so the next one succeeds. One more call is
    // therefore enough for the list to appear, and a restart that asked twice would show up in the
    // count.
    const int before = listCalls();
    modal.CloseTop();
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(listCalls(), before + 1);
    EXPECT_EQ(modal.Top()->kind, "list"); // the retry got the list
}

TEST_F(AppControllerStartTest, FailedLoginRetriesTheLoginWhenTheErrorIsClosed) {
    auto settings = player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile);
    settings->language = "English";
    ASSERT_TRUE(settings->Save());
    OperatorFault refused;
    refused.xStatus = "2";
    // One refusal is enough to reach the modal: this answer is not repeated by the transport,
    // unlike the HTTP 500 above, which takes three.
    refused.remaining = 1;
    op.Inject("LoginEndpoint", refused);
    Start();
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->text, "Something went wrong. Please try again later.");
    // Uploading stays off until a login has gone through; the retried login below switches it on.
    EXPECT_FALSE(app->UploadEnabled());
    modal.CloseTop();
    ASSERT_TRUE(PumpToPlay());
    EXPECT_TRUE(app->UploadEnabled());
}

TEST_F(AppControllerStartTest, MaintenanceWithoutEndShowsAModalThatComesBackWhenClosed) {
    OperatorFault maintenance;
    // No end time is sent with it, so the modal has no title and uses the plain sentence without a
    // time.
    maintenance.xStatus = "100";
    op.Inject("LanguageListEndpoint", maintenance);
    Start();
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->title, "");
    EXPECT_EQ(modal.Top()->text, "Sorry, We are under maintenance.");
    EXPECT_TRUE(player::ui::LoadingUI::IsScreenWanted());
    modal.CloseTop();
    // No frame runs between closing and this check, so the modal is shown again from within its
    // own closing. The reader cannot get past it while maintenance lasts.
    ASSERT_EQ(modal.open.size(), 1u);
    EXPECT_EQ(modal.Top()->text, "Sorry, We are under maintenance.");
    // No link came with the answer, so closing the modal opens nothing.
    EXPECT_TRUE(platformFake->opened.empty());
}

TEST_F(AppControllerStartTest, MaintenanceWithAnEndInRussianWithoutARussianLinkOpensTheEnglishOne) {
    auto settings = player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile);
    settings->language = "Русский";
    ASSERT_TRUE(settings->Save());
    OperatorFault maintenance;
    maintenance.xStatus = "100";
    // With an end time the modal gets a title and the longer text. The link for Russian readers is
    // blank, so the other one has to serve.
    maintenance.headers = {
        {"X-MaintenanceTill", "1767225600"}, {"X-MaintenanceFb", "https://fb.test/page"}, {"X-MaintenanceVk", ""}};
    op.Inject("LanguageListEndpoint", maintenance);
    Start();
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->title, "Maintenance Underway!");
    // Only the words before the time are compared, and the check below makes sure that the
    // placeholder was filled in.
    EXPECT_NE(modal.Top()->text.find("back online by "), std::string::npos);
    EXPECT_EQ(modal.Top()->text.find("{0}"), std::string::npos);
    modal.CloseTop();
    EXPECT_EQ(platformFake->opened, (std::vector<std::string>{"https://fb.test/page"}));
    EXPECT_EQ(modal.open.size(), 1u); // shown again
}

TEST_F(AppControllerStartTest, MaintenanceLinkThatIsNoWebAddressIsNotOpened) {
    OperatorFault maintenance;
    maintenance.xStatus = "100";
    // The link comes from a response header, so its scheme is looked at before the platform gets
    // it; a file address is dropped although the end time is accepted.
    maintenance.headers = {{"X-MaintenanceTill", "1767225600"}, {"X-MaintenanceFb", "file:///etc/passwd"}};
    op.Inject("LanguageListEndpoint", maintenance);
    Start();
    ASSERT_TRUE(PumpToModal());
    modal.CloseTop();
    EXPECT_TRUE(platformFake->opened.empty());
}

TEST_F(AppControllerStartTest, ForcedUpdateShowsAPermanentModalWhoseClosingOpensTheStorePage) {
    OperatorFault update;
    update.xStatus = "3";
    op.Inject("LanguageListEndpoint", update);
    Start();
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->text,
              "Seems like you are using an older app version. Update now for an improved new version!");
    // Closed twice in a row: each closing opens the store page and brings the modal back, which
    // gives two opened links and still one open modal.
    modal.CloseTop();
    modal.CloseTop();
    EXPECT_EQ(platformFake->opened, (std::vector<std::string>{"https://store.test/details?id=com.example.story",
                                                              "https://store.test/details?id=com.example.story"}));
    EXPECT_EQ(modal.open.size(), 1u);
}

TEST_F(AppControllerStartTest, LanguageChangeFromTheMenuRunsTheWholeSequenceAgain) {
    Start();
    ChooseLanguage("English");
    ASSERT_TRUE(PumpToPlay());
    ASSERT_TRUE(menu->onLanguageSelected);
    // Kept to compare the object's identity after the second run.
    FakeMenu* first = menu;
    menu->onLanguageSelected(std::string("English")); // the language already set: nothing
    EXPECT_EQ(app->StartCount(), 1);
    EXPECT_FALSE(player::ui::LoadingUI::IsScreenWanted());
    menu->onLanguageSelected(std::string("Deutsch"));
    // The count goes up and the loading screen comes back within the call itself, before any frame
    // has run.
    EXPECT_EQ(app->StartCount(), 2);
    EXPECT_TRUE(player::ui::LoadingUI::IsScreenWanted());
    EXPECT_EQ(log.Count("CloseAll"), 1);
    // No language list needs answering this time, because the choice from the menu is stored and
    // the second run takes it from there.
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    EXPECT_EQ(menu, first); // the same main-menu controller, hooks installed again
    EXPECT_EQ(log.Count("StoryFlow.Init"), 2);
    EXPECT_EQ(player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile)->language, std::string("Deutsch"));
}

TEST_F(AppControllerStartTest, StartingAgainStopsTheRunUnderWaySoThatOnlyTheNewOneGoesOn) {
    Start();
    app->StartSequence(); // the first run still waits for the language list
    EXPECT_EQ(app->StartCount(), 2);
    // One answer has to be enough: if both runs were alive, the second list would stay open and
    // hold up its run.
    ChooseLanguage("English");
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    // Runs on with a condition that never holds, to give a run that was not really stopped the
    // time to show itself.
    Pump([] { return false; }, 20);
    EXPECT_EQ(modal.shown, 1) << "the stopped run never shows its list";
    EXPECT_EQ(log.Count("StoryFlow.SetLanguage English"), 1);
    EXPECT_EQ(log.Count("StoryFlow.Init"), 1);
}

TEST_F(AppControllerStartTest, AnErrorClosedAfterTheControllerIsGoneRetriesNothing) {
    OperatorFault down;
    down.httpStatus = 500;
    down.remaining = 3; // the first request and the transport's two retries
    op.Inject("LanguageListEndpoint", down);
    Start();
    ASSERT_TRUE(PumpToModal());
    // Taken after the transport has given up, so any later call could only come from the modal's
    // action.
    const int calls = CallsOf("LanguageListEndpoint");
    // The modal outlives the controller and still holds the retry as its closing action, which
    // must find the controller gone and do nothing.
    app.reset();
    modal.CloseTop();
    // Gives a stray retry the frames it would need to reach the server or show another error.
    Pump([] { return false; }, 20);
    EXPECT_EQ(CallsOf("LanguageListEndpoint"), calls);
    EXPECT_TRUE(modal.open.empty());
}

TEST(AppControllerBuiltInTexts, StartUpModalsHaveWordsBeforeTheServersTable) {
    const auto& texts = AppController::BuiltInTexts();
    // Pins the size of the table, so adding or removing a built-in text means changing this number
    // as well.
    EXPECT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts.at("CHOOSE_LANGUAGE"), "Choose your language.");
    // This text needs its placeholder, which is where the end of the maintenance is put in.
    EXPECT_NE(texts.at("MAINTENANCE_MESSAGE2").find("{0}"), std::string::npos);
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

// Keeps the first entry of the usual catalogue and leaves the rest of the server's options as they
// are.
OperatorServerOptions OneLanguage() {
    OperatorServerOptions o = AppServerOptions();
    o.catalogue.languages.resize(1); // English only
    return o;
}

class AppControllerOneLanguageTest : public AppControllerFixture {
protected:
    AppControllerOneLanguageTest() : AppControllerFixture(OneLanguage()) {}
};

TEST_F(AppControllerOneLanguageTest, SingleLanguageIsTakenWithoutAsking) {
    Start();
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    // With a single language there is nothing to choose, yet it is stored in the file just as if
    // it had been picked.
    EXPECT_EQ(modal.shown, 0);
    EXPECT_EQ(player::orlenna::LocalUserSettings::Load(app::AppController::kSettingsFile)->language,
              std::string("English"));
}

class AppControllerErrorTest : public AppControllerFixture {};

TEST_F(AppControllerErrorTest, KeysShowTheirTextAndOtherErrorsTheDefaultOneClosingRunsTheAction) {
    auto settings = Settings();
    // Without the sequence the modals counted below can come only from the ShowError calls.
    settings.startSequence = false;
    Start(settings);
    // The server's table is not loaded here, so the test supplies both the key it asks for and the
    // default text.
    player::ui::Localization::SetI18N(
        std::map<std::string, std::string>{{"EXCHANGE_FAILED", "The exchange did not go through."},
                                           {"NETWORK_DEFAULT_ERROR", "Something went wrong. Please try again later."}});
    int closed = 0;
    app->ShowError("EXCHANGE_FAILED", [&] { ++closed; });
    // This message is no key of the table, so the reader gets the default text and the technical
    // detail stays out of the modal.
    app->ShowError("connect: refused by 10.0.0.1", [&] { ++closed; });
    // The second error does not replace the first; each has its own modal.
    ASSERT_EQ(modal.open.size(), 2u);
    EXPECT_EQ(modal.open[0].text, "The exchange did not go through.");
    EXPECT_EQ(modal.open[1].text, "Something went wrong. Please try again later.");
    EXPECT_EQ(modal.open[1].title, "");
    modal.CloseTop();
    modal.CloseTop();
    // Each modal runs the action it was given once, which makes two for the two closings.
    EXPECT_EQ(closed, 2);
}

} // namespace
} // namespace narravel::test
