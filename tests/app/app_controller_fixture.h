/*
 * Builds a controller on fakes and lets a test drive it frame by frame. Services() hands the fakes
 * to the controller, which owns them, while the fixture keeps plain pointers through which tests
 * set answers and fire stored callbacks. Most fakes write into one shared AppCallLog, so calls to
 * different services can be compared in order. Start() creates the controller, and Pump() then
 * alternates between HTTP work and world ticks until a condition holds. Messages of the loading
 * screen pile up in RecordingLoadingModal and hold the flow until CloseTop(). TearDown() destroys
 * the controller first, because it still refers to everything else.
 */
#pragma once
// The application controller against the test operator server (serving the sample drama) in a headless
// world: recording stand-ins for the main menu, story flow, ads, mini-games, notifications and the
// platform, a loading modal root that keeps every message until the test closes it, and a pump that runs
// frames while the server answers. Folders point into a fresh temporary directory per test.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <fstream>

#include "api/client/routine_host.h"
#include "app/app_controller.h"
#include "app/built_node_kinds.h"
#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "modules/general_module.h"
#include "operator_server.h"
#include "platform/core/folders.h"
#include "platform/core/preferences.h"
#include "platform/core/world.h"
#include "platform/net/http_client.h"
#include "support/pump.h"
#include "support/sample_layout.h"
#include "ui/ingame/loading_ui.h"
#include "ui/localization.h"

namespace narravel::test {

// Used for both the server's options and the controller's settings, so the two sides agree.
inline constexpr const char* kAppSecret = "operator-secret-setting";
inline constexpr const char* kAppPackage = "com.example.story";

// The loading screen's modal stack: messages, announcements and lists wait here until closed.
class RecordingLoadingModal : public player::ui::LoadingModalPort {
public:
    // One record serves all three kinds. Messages and announcements fill onClose, lists fill
    // onChoose, and the other callback stays null.
    struct Entry {
        std::string kind; // "message", "announcement", "list"
        std::string title;
        std::string text;
        std::vector<std::string> options;
        std::function<void()> onClose;
        std::function<void(const std::string&)> onChoose;
    };
    std::vector<Entry> open; // bottom first
    // Counts modals ever shown and does not drop when one closes. A test tells a repeated error
    // from the first one by shown going from 1 to 2.
    int shown = 0;

    // Only stores the message and returns. The flow behind onClose stands still until the test
    // calls CloseTop, which lets a test look at the state while the message is up.
    void ShowMessage(const std::string& title, const std::string& text, std::function<void()> onClose) override {
        ++shown;
        open.push_back({"message", title, text, {}, std::move(onClose), nullptr});
    }
    // The third text is not recorded, so a test cannot check it through Entry.
    void ShowAnnouncement(const std::string& title, const std::string& text, const std::string&,
                          std::function<void()> onClose) override {
        ++shown;
        open.push_back({"announcement", title, text, {}, std::move(onClose), nullptr});
    }
    void ShowList(const std::string& title, const std::vector<std::string>& options,
                  std::function<void(const std::string&)> onChoose) override {
        ++shown;
        open.push_back({"list", title, "", options, nullptr, std::move(onChoose)});
    }
    // The pointer leads into the vector, so it is good only until the next modal is shown or
    // closed. Null means that nothing is open.
    const Entry* Top() const { return open.empty() ? nullptr : &open.back(); }
    // Closes the topmost modal (a list answers `choice`).
    void CloseTop(const std::string& choice = "") {
        // Ends only this function on failure, not the calling test. The ASSERT macros return
        // without a value, which is why CloseTop is void.
        ASSERT_FALSE(open.empty());
        // The entry leaves the stack before its callback runs, because the callback may show the
        // next modal at once. Popping afterwards would remove that new modal, and a reference into
        // the vector could dangle once it grows.
        Entry entry = std::move(open.back());
        open.pop_back();
        if (entry.onClose) entry.onClose();
        if (entry.onChoose) entry.onChoose(choice);
    }
};

// Every call of the controller into the menu, in order, as text.
struct AppCallLog {
    // Shared by the menu, story flow, ads, mini-games and notifications, so the order of entries
    // is also the order of calls between them.
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
    // Matches by prefix: Count("SetSeasons") finds both "SetSeasons 3" and "SetSeasons none". Pass
    // the arguments too when they matter.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

class FakeMenu : public app::AppControllerServices::Menu {
public:
    using Services = app::AppControllerServices;
    // Holds a reference, so the log must outlive the menu. The fixture declares log before app,
    // and members are destroyed in reverse order.
    explicit FakeMenu(AppCallLog& log) : log_(log) {}
    AppCallLog& log_;
    // The handlers below stay empty until the controller registers them, and a test calls them to
    // act as the reader. Calling an empty std::function throws, so wait for the controller to
    // reach that point first.
    std::function<void(std::shared_ptr<Services::Settings>)> onSettingsChanged;
    std::function<void(std::optional<std::string>)> onLanguageSelected;
    std::function<void(std::string)> onNameChanged;
    std::function<void(bool)> onMenuClosed;
    Services::Action onEarnPoints, menuOpened, exitAction, videoButton, minigames;
    // Holds what the last SetSeasons call passed. nullopt means either no call yet or a call that
    // cleared the list; the log tells the two apart.
    std::optional<std::vector<Services::SeasonEntry>> seasons;
    std::optional<std::vector<Services::ShopEntry>> shop;
    std::function<void(Services::Action)> shopGate;
    std::optional<api::UserStatus> status;
    std::string nickname;
    bool appPaused = false;
    // Answers are given inside the call, so set this and enoughAssets before the controller asks.
    bool answerConfirm = true;
    bool enoughAssets = true;
    std::vector<std::string> messages;
    std::vector<api::AdPlacement> ads;

    void SetLanguages(std::vector<std::string>) override { log_.Add("SetLanguages"); }
    void SetSettings(std::shared_ptr<Services::Settings>) override { log_.Add("SetSettings"); }
    void SetAppOpenTimeout(float) override { log_.Add("SetAppOpenTimeout"); }
    // Keeps only the latest value and writes no log line, as SetNickname does below.
    void SetAppPaused(bool paused) override { appPaused = paused; }
    void SetNickname(std::string name) override { nickname = std::move(name); }
    void LockName() override { log_.Add("LockName"); }
    void SetLinks(api::SocialLinks) override { log_.Add("SetLinks"); }
    void SetAdBanners(std::vector<api::AdBannerInfo>) override { log_.Add("SetAdBanners"); }
    // Logged as "ShowLoginBonus 2 5" for 2 tickets and 5 rubies. The action is dropped, so nothing
    // that waits for it will run.
    void ShowLoginBonus(int32_t tickets, int32_t rubies, Services::Action) override {
        log_.Add("ShowLoginBonus " + std::to_string(tickets) + " " + std::to_string(rubies));
    }
    void SetOnSettingsChanged(std::function<void(std::shared_ptr<Services::Settings>)> h) override {
        onSettingsChanged = std::move(h);
    }
    void SetOnLanguageSelected(std::function<void(std::optional<std::string>)> h) override {
        onLanguageSelected = std::move(h);
    }
    void SetOnNameChanged(std::function<void(std::string)> h) override { onNameChanged = std::move(h); }
    void SetOnMenuClosed(std::function<void(bool)> h) override { onMenuClosed = std::move(h); }
    void SetOnEarnPoints(Services::Action h) override { onEarnPoints = std::move(h); }
    void SetMenuOpenedAction(Services::Action a) override { menuOpened = std::move(a); }
    void SetExitAction(Services::Action a) override { exitAction = std::move(a); }
    void SetVideoButton(Services::Action a) override { videoButton = std::move(a); }
    void SetMinigames(int32_t badge, Services::Action a) override {
        log_.Add("SetMinigames " + std::to_string(badge));
        minigames = std::move(a);
    }
    void HideMenuNotUser() override { log_.Add("HideMenuNotUser"); }
    void CloseAll() override { log_.Add("CloseAll"); }
    // Confirms at once: onOk runs before ShowMessage returns, so these messages do not stop the
    // flow as the loading modals do. The text is recorded first, which keeps the order right if
    // onOk shows another message.
    void ShowMessage(std::optional<std::string>, std::string text, Services::Action onOk) override {
        messages.push_back(text);
        if (onOk) onOk();
    }
    // onAnswer is called without a check, so the controller has to pass one.
    void ShowConfirm(std::optional<std::string>, std::string text, std::function<void(bool)> onAnswer) override {
        messages.push_back(text);
        onAnswer(answerConfirm);
    }
    // Records the placement and always answers false.
    void ShowAd(api::AdPlacement at, std::function<void(bool)> onOk) override {
        ads.push_back(at);
        if (onOk) onOk(false);
    }
    // Only the points reach the log; the two amounts before them are ignored. The verdict is
    // whatever the test put into enoughAssets.
    bool CheckRequiredAssets(int32_t, int32_t, int32_t points) override {
        log_.Add("CheckRequiredAssets " + std::to_string(points));
        return enoughAssets;
    }
    // Leaves no log line. Tests read the entries from shop and call shopGate themselves.
    void SetShopItems(std::optional<std::vector<Services::ShopEntry>> entries,
                      std::function<void(Services::Action)> gate) override {
        shop = std::move(entries);
        shopGate = std::move(gate);
    }
    void SetSeasons(std::optional<std::vector<Services::SeasonEntry>> s) override {
        // The size has to be read before the list is moved away in the next statement.
        log_.Add(std::string("SetSeasons ") + (s ? std::to_string(s->size()) : "none"));
        seasons = std::move(s);
    }
    // A missing id is logged as "none", so a cleared selection can be told from a call that was
    // never made.
    void SelectSeason(std::optional<std::string> id) override { log_.Add("SelectSeason " + id.value_or("none")); }
    void OpenSeasonSelection(bool) override { log_.Add("OpenSeasonSelection"); }
    // The status is stored before onDone runs, so code called from onDone already sees the new
    // value.
    void UpdateStatus(const api::UserStatus& s, Services::Action onDone) override {
        status = s;
        if (onDone) onDone();
    }
    // The reader types this name when asked (none: the prompt stays open).
    std::optional<std::string> typedName = std::string("Mia");
    // The typed name comes back inside this call, and only if SetOnNameChanged was called earlier.
    // With no typedName the call is logged and the flow waits.
    void ChangeName(bool) override {
        log_.Add("ChangeName");
        if (typedName && onNameChanged) onNameChanged(*typedName);
    }
};

class FakeStoryFlow : public app::AppControllerServices::StoryFlow {
public:
    explicit FakeStoryFlow(AppCallLog& log) : log_(log) {}
    AppCallLog& log_;
    app::AppControllerServices::Action uploadSave, playFromSave;
    // The "StoryFlow." prefix keeps these entries out of counts for menu calls with similar names,
    // since Count compares from the first character.
    void SetLanguage(const std::string& title) override { log_.Add("StoryFlow.SetLanguage " + title); }
    bool IsJpTextShown() override { return false; }
    // Keeps just the two actions, for tests to trigger an upload or a replay from a save. The
    // drama, the server, the stores and the remaining callbacks are ignored.
    void Init(std::shared_ptr<player::DramaData>, app::AppControllerServices::Action upload,
              app::AppControllerServices::Action play, api::GameServer*, player::orlenna::SaveDataStore*,
              player::TranscriptRecorder*, std::function<void(std::optional<api::UserStatus>)>,
              std::function<void(std::string, app::AppControllerServices::Action)>) override {
        log_.Add("StoryFlow.Init");
        uploadSave = std::move(upload);
        playFromSave = std::move(play);
    }
};

class FakeAds : public app::AppControllerServices::Ads {
public:
    using Kind = app::AppControllerServices::AdKind;
    explicit FakeAds(AppCallLog& log) : log_(log) {}
    AppCallLog& log_;
    // No ad is on offer by default, so a test that wants one sets a kind first.
    Kind available = Kind::None;
    bool succeed = true;
    // The second condition is needed for the default state: None would equal available and count
    // as an ad.
    bool IsAdAvailable(Kind kind) override { return kind == available && kind != Kind::None; }
    Kind GetAvailableAdKind() override { return available; }
    // Exactly one of the two actions runs, before the call returns, chosen by succeed. available
    // is not consulted, and the log holds the kind as its enum number.
    void ShowAd(Kind kind, app::AppControllerServices::Action ok, app::AppControllerServices::Action fail) override {
        log_.Add("Ads.ShowAd " + std::to_string(static_cast<int>(kind)));
        if (succeed)
            ok();
        else
            fail();
    }
    // Closes at once through the first action; the second one is never used.
    void ShowOfferwall(app::AppControllerServices::Action closed, app::AppControllerServices::Action) override {
        log_.Add("Ads.ShowOfferwall");
        closed();
    }
};

class FakeMinigames : public app::AppControllerServices::Minigames {
public:
    explicit FakeMinigames(AppCallLog& log) : log_(log) {}
    AppCallLog& log_;
    std::vector<std::string> names = {"slot"};
    // Keeps the whole history, so a test can see a change from false to true and not just the last
    // value.
    std::vector<bool> available;
    // -1 stands for "not set yet", which sets it apart from a real balance of 0.
    int32_t points = -1;
    std::function<void(ResultCallback)> onRequestResult;
    app::AppControllerServices::Action onResult, onExit;
    std::vector<std::string> GetGameNames() override { return names; }
    void SetAvailable(bool a) override { available.push_back(a); }
    void SetPoints(int32_t p) override { points = p; }
    // Starts nothing by itself. The test plays the game by calling onRequestResult, onResult and
    // onExit in the order it wants to check.
    void StartGame(const std::string& name, std::function<void(ResultCallback)> request,
                   app::AppControllerServices::Action result, app::AppControllerServices::Action exit) override {
        log_.Add("Minigames.StartGame " + name);
        onRequestResult = std::move(request);
        onResult = std::move(result);
        onExit = std::move(exit);
    }
};

class FakeNotifications : public app::AppControllerServices::Notifications {
public:
    explicit FakeNotifications(AppCallLog& log) : log_(log) {}
    AppCallLog& log_;
    // The title goes before the text in the log, the reverse of the parameters: id 1, text "Come
    // back", title "Story" and delay 60 give "Schedule 1 Story|Come back 60".
    void Schedule(int32_t id, const std::string& text, const std::string& title, int32_t delay) override {
        log_.Add("Schedule " + std::to_string(id) + " " + title + "|" + text + " " + std::to_string(delay));
    }
    // With prefix counting, "Cancel 1" also matches "Cancel 10".
    void Cancel(int32_t id) override { log_.Add("Cancel " + std::to_string(id)); }
};

class FakePlatform : public app::AppControllerServices::Platform {
public:
    std::vector<std::string> opened;
    int quits = 0;
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
    // Only counts, so the test program keeps running when the controller asks to quit.
    void Quit() override { ++quits; }
};

// The sample drama laid out as the build packs it (records as .dat), once per test program.
inline const std::filesystem::path& PackedSampleDrama() {
    // The lambda runs on the first call and the static keeps its result, so later tests reuse the
    // packed folder. They must treat it as read-only.
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        // Both registrations come before the packing below, which works on these record types.
        drama::RegisterDramaRecords();
        app::RegisterBuiltNodeRecords();
        const fs::path out = fs::temp_directory_path() / ("narravel-app-sample-" + std::to_string(::getpid()));
        // Clears a folder left by an earlier process with the same id, so that no stale file ends
        // up in the package.
        fs::remove_all(out);
        LayOutSample(
            fs::path(NARRAVEL_SOURCE_DIR) / "samples" / "sample-drama", out,
            [](const fs::path& source, const fs::path& target) {
                std::ifstream in(source);
                auto json = drama::RecordJson::Json::parse(in);
                // The server's package holds the bare drama record, not the app's local copy.
                if (target.filename() == "drama.dat" && json.contains("drama")) json = json["drama"];
                // These tests start on a one-episode drama (a second one opens the season list
                // first): the sample's first episode.
                if (target.filename() == "drama.dat" && json.contains("episodes") && json["episodes"].size() > 1)
                    json["episodes"].erase(json["episodes"].begin() + 1, json["episodes"].end());
                // The order above matters: the wrapper is taken off first, because the episodes
                // are looked up at the top level of the record, and packing comes last so that the
                // bytes hold the shortened drama.
                const auto bytes = drama::RecordJson::Pack(json);
                // Binary mode keeps the bytes unchanged on every platform, and the temporary
                // stream closes the file at the end of the statement.
                std::ofstream(target, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            });
        return out;
    }();
    // Removed when the program ends.
    static const struct Cleanup {
        // Static objects are destroyed in reverse order of construction. cleanup is built after
        // dir, so dir is still valid here.
        ~Cleanup() {
            // The error_code overload reports instead of throwing; an exception leaving a
            // destructor would end the program.
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

// Returns a fresh copy, so a test can change fields without touching other tests. The first call
// also packs the sample.
inline OperatorServerOptions AppServerOptions() {
    OperatorServerOptions o;
    o.clientSecret = kAppSecret;
    o.dramaFolder = PackedSampleDrama().string();
    return o;
}

class AppControllerFixture : public ::testing::Test {
protected:
    // The server exists before SetUp runs. A test class that needs other options passes them here,
    // as AppControllerLanguageFolderTest does.
    explicit AppControllerFixture(OperatorServerOptions options = AppServerOptions()) : op(std::move(options)) {}

    void SetUp() override {
        std::random_device random;
        // A random number rather than the process id, since many tests share one process and each
        // needs its own folder.
        root = std::filesystem::temp_directory_path() / ("narravel-app-" + std::to_string(random()));
        std::filesystem::create_directories(root);
        // Both folders are redirected before any controller exists, so settings, saves and
        // downloads land below root.
        platform::Folders::SetPersistentData(root / "data");
        platform::Folders::SetTemporaryCache(root / "cache");
        platform::HttpClient::Shared().SetCaFile(OperatorServer::CaFile());
        // The world is made current before the modules are created in it.
        world.MakeCurrent();
        world.CreateEntity("Engine")->AddComponent<player::Engine>();
        world.CreateEntity("General")->AddComponent<player::GeneralModule>();
        world.CreateEntity("Content")->AddComponent<player::Content>();
        loading = world.CreateEntity("Loading UI")->AddComponent<player::ui::LoadingUI>();
        // The loading screen gets a plain pointer and does not own the modal. From here on its
        // messages wait in modal.open.
        loading->_modal = &modal;
    }

    void TearDown() override {
        // The controller goes first, while the server, the folders, the log and the world still
        // exist. The pointers to its fakes, such as menu and ads, dangle from here on.
        app.reset();
        op.Stop();
        platform::Folders::Reset();
        std::error_code ec;
        // Errors are swallowed, so a file that cannot be deleted does not fail the test.
        std::filesystem::remove_all(root, ec);
    }

    app::AppControllerSettings Settings() {
        app::AppControllerSettings s;
        s.packageIdentifier = kAppPackage;
        // Occurs inside the package identifier, "com.example.story".
        s.makerSegment = ".example.";
        s.server.apiUrl = op.ApiUrl();
        s.server.oauthUrl = op.TokenUrl();
        s.server.clientSecret = kAppSecret;
        // Two seconds, so that a request without an answer ends soon instead of using up the
        // frames of a test.
        s.server.transportLimits.totalTimeoutMs = 2000;
        s.server.storeDetailsUrl = "https://store.test/details?id=";
        return s;
    }

    app::AppControllerServices Services() {
        app::AppControllerServices s;
        // The factories run when the controller calls them, so menu, storyFlow and ads stay null
        // until then. If one runs again, the pointer moves on to the newest fake.
        s.makeMenu = [this](std::shared_ptr<api::AnalyticsService>) {
            auto m = std::make_unique<FakeMenu>(log);
            // A test cannot reach the menu before it is made. Setting typedNameForNextMenu before
            // that is the way to choose the first answer to the name prompt.
            m->typedName = typedNameForNextMenu;
            // The plain pointer is taken before ownership goes to the controller.
            menu = m.get();
            return m;
        };
        s.makeStoryFlow = [this](std::shared_ptr<api::AnalyticsService>) {
            auto f = std::make_unique<FakeStoryFlow>(log);
            storyFlow = f.get();
            return f;
        };
        s.makeAds = [this](const std::string&) {
            auto a = std::make_unique<FakeAds>(log);
            ads = a.get();
            return a;
        };
        // Created right here and not through a factory, so minigames and platformFake can be used
        // as soon as Start returns.
        auto games = std::make_unique<FakeMinigames>(log);
        minigames = games.get();
        s.minigames = std::move(games);
        // No pointer is kept because this fake has no state of its own; tests read its calls from
        // the log.
        s.notifications = std::make_unique<FakeNotifications>(log);
        auto p = std::make_unique<FakePlatform>();
        platformFake = p.get();
        s.platform = std::move(p);
        return s;
    }

    void Start(app::AppControllerSettings settings) {
        // On a second Start the new controller is built before the old one is destroyed, since the
        // assignment comes last. The log and the modals carry over.
        app = std::make_unique<app::AppController>(std::move(settings), Services());
    }
    void Start() { Start(Settings()); }

    // Runs frames (a twentieth of a second each) while the server answers, until done() holds.
    bool Pump(const std::function<bool()>& done, int maxFrames = 4000) {
        // HTTP work comes first, so replies that have arrived can be handled in the tick of the
        // same frame. The test:: is needed because the member function hides the type of the same
        // name.
        const test::Pump frames([this](double seconds) {
            platform::HttpClient::Shared().Wait(2);
            world.Tick(seconds);
        });
        // 4000 frames of 0.05 seconds are at most 200 seconds of world time. When they run out the
        // result is false, so callers wrap this in ASSERT_TRUE.
        return frames.Until(done, 0.05, {.frames = maxFrames});
    }
    // Until the loading screen shows a modal.
    bool PumpToModal() {
        // Also true for a modal that was already open. Close that one before waiting for the next.
        return Pump([&] { return !modal.open.empty(); });
    }
    // Calls of one endpoint the server has seen so far.
    int CallsOf(const std::string& endpoint) const {
        int n = 0;
        // Compares the whole endpoint name, unlike the prefix match in AppCallLog::Count.
        for (const auto& call : op.Calls())
            n += call.endpoint == endpoint;
        return n;
    }
    // Starts with a saved language and runs to the first chapter on screen.
    void StartAndPlay(app::AppControllerSettings settings) {
        // Written before Start, so the controller finds the language in its settings file when it
        // comes up.
        auto saved = player::orlenna::LocalUserSettings::Load(app::AppController::kSettingsFile);
        saved->language = "English";
        ASSERT_TRUE(saved->Save());
        Start(std::move(settings));
        // If play is not reached, the text of the open modal usually tells why, so it goes into
        // the failure message.
        ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    }
    void StartAndPlay() { StartAndPlay(Settings()); }
    bool PumpToPlay() {
        // Checks app first, so that calling this before Start gives false and not a crash.
        return Pump([&] { return app && app->IsPlaying(); });
    }

    // The order of the members matters: they are destroyed from the bottom up, so app goes before
    // the log, the modal, the world and the server it uses.
    OperatorServer op;
    std::filesystem::path root;
    platform::World world;
    // Owned by its entity in world, not by the fixture.
    player::ui::LoadingUI* loading = nullptr;
    RecordingLoadingModal modal;
    AppCallLog log;
    // This and the other fake pointers do not own anything; the fakes live and die with the
    // controller.
    FakeMenu* menu = nullptr;
    // Set to nullopt to leave the name prompt open.
    std::optional<std::string> typedNameForNextMenu = std::string("Mia");
    FakeStoryFlow* storyFlow = nullptr;
    FakeAds* ads = nullptr;
    FakeMinigames* minigames = nullptr;
    FakePlatform* platformFake = nullptr;
    std::unique_ptr<app::AppController> app;
};

} // namespace narravel::test
