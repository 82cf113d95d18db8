/*
 * Drives the app from start to play as one coroutine, RunStartSequence, which takes the steps in
 * order: language, texts, login, interface, shop, resources, save store and season choice. A step
 * that can fail reports through Failed; Retry then shows the error and repeats the step once the
 * reader closes the message. What one step learns reaches later ones through a StartRun kept in
 * the coroutine's frame. Handlers on the game server can cut in with a maintenance or update
 * message that comes back whenever it is closed. Callbacks given to the server and the lifecycle
 * hook go through lifetime_.Guard, since they refer to the controller.
 */
#include "app/app_controller.h"

#include <algorithm>
#include <ctime>
#include <tuple>

#include "api/client/crash_report_metadata.h"
#include "api/client/pending_call.h"
#include "api/client/routine_host.h"
#include "app/app_controller_paths.h"
#include "engine/engine.h"
#include "modules/transcript_recorder.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/wall_clock.h"
#include "platform/core/world.h"
#include "ui/ingame/loading_ui.h"
#include "ui/localization.h"
#include "ui/modals/modal_scene.h"
#include "ui/text_util.h"

namespace narravel::app {

using platform::Log;
using player::ui::LoadingUI;
using player::ui::Localization;
using player::ui::TextUtil;

namespace {

// A function-local static is built on first use, so the clock can be reached during static
// initialization too.
std::function<int64_t()>& TestClock() {
    static std::function<int64_t()> clock;
    return clock;
}

const bool kJoined = platform::Statics::Join("app.controller.clock", [] { TestClock() = nullptr; });

std::string Text(const char* key) { return Localization::GetText(Localization(key)); }

// The maintenance end as local short time ("HH:mm"), with no-break spaces.
std::string FormatMaintenanceTime(int32_t till) {
    const std::time_t t = till;
    std::tm local{};
    // A time that cannot be converted gives an empty string, and the maintenance message then has
    // a gap where the time belongs.
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%H:%M", &local) == 0) return {};
    return TextUtil::ToNoBreakSpaces(std::string_view(text));
}

// The server's table, with the built-in start-up texts for keys it lacks, so that an error modal never
// shows a bare key.
std::map<std::string, std::string> ToTable(const api::GameServer::TextMap& table) {
    // The server's entries go in first and emplace does not overwrite, so a built-in text is used
    // just for a key the server lacks. If the server sends BUTTON_OK, its wording stays.
    std::map<std::string, std::string> texts(table.begin(), table.end());
    for (const auto& [key, text] : AppController::BuiltInTexts())
        texts.emplace(key, text);
    return texts;
}

// Only web addresses are opened; anything else from a server header is dropped.
bool IsWebAddress(const std::string& url) {
    if (url.size() > 2048) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

} // namespace

const std::map<std::string, std::string>& AppController::BuiltInTexts() {
    static const std::map<std::string, std::string> texts = {
        {"NETWORK_DEFAULT_ERROR", "Something went wrong. Please try again later."},
        {"CHOOSE_LANGUAGE", "Choose your language."},
        {"MAINTENANCE_MESSAGE", "Sorry, We are under maintenance."},
        {"MAINTENANCE_MESSAGE2",
         "We\u2019re currently performing maintenance to improve the performance of our games! We\u2019ll be back "
         "online by {0}. We deeply apologize for the trouble and appreciate your patience."},
        {"MAINTENANCE_TITLE", "Maintenance Underway!"},
        {"FORCE_UPDATE_MESSAGE",
         "Seems like you are using an older app version. Update now for an improved new version!"},
        {"BUTTON_OK", "OK"},
        {"BUTTON_CANCEL", "Cancel"},
    };
    // The dialogs' own button captions, in the dialogs' words, so the start-up's modals never show a key.
    static const std::map<std::string, std::string> withButtons = [] {
        auto all = texts;
        // The at() call throws if the dialogs' English table lacks one of these keys, so a button
        // renamed there must be renamed here.
        for (const char* key : {"MODAL_OK", "MODAL_YES", "MODAL_NO", "MODAL_BACK"})
            all.emplace(key, player::ui::ModalTexts::English().at(key));
        return all;
    }();
    return withButtons;
}

int32_t AppController::UnixNow() {
    const int64_t now = TestClock() ? TestClock()() : platform::WallClock::UnixSeconds();
    return static_cast<int32_t>(now);
}

void AppController::SetClockForTesting(std::function<int64_t()> unixSeconds) { TestClock() = std::move(unixSeconds); }

// What travels between the steps of one run of the start sequence.
struct AppController::StartRun {
    std::shared_ptr<Settings> settings;
    std::vector<std::string> languages; // the server's list
    std::string title;                  // the language the run goes on in
    // May be null after login; the sequence then asks for resources with an empty package name.
    std::shared_ptr<DramaData> drama;
    api::GameConstants constants;
    api::LoginData loginData;
    api::UserStatus status;
    std::shared_ptr<player::AssetDownloader> downloader;
};

AppController::AppController(AppControllerSettings settings, AppControllerServices services)
    : config_(std::move(settings)), services_(std::move(services)) {
    // The order matters: the ids from servicesAuth_ go to the ads and the game server, and
    // analytics_ goes to the game server and the story flow. The sequence starts last because its
    // first step already uses gameServer_.
    servicesAuth_ = std::make_unique<api::GameServicesAuth>(config_.gameServicesSetting);
    // The factories are optional; without one the member stays null, so code that uses it must
    // check.
    if (services_.makeAds) ads_ = services_.makeAds(servicesAuth_->Uuid());
    analytics_ = std::make_shared<api::AnalyticsService>();
    gameServer_ = std::make_unique<api::GameServer>(config_.packageIdentifier, servicesAuth_->Uuid(),
                                                    servicesAuth_->Guid(), analytics_, config_.server);
    if (services_.makeStoryFlow) storyFlow_ = services_.makeStoryFlow(analytics_);
    lifecycleHook_ = std::make_unique<AppLifecycleHook>(
        nullptr, lifetime_.Guard([this] {
            platform::World* world = platform::World::Current();
            UpdateFrame(world ? world->GetTime().DeltaTime() : 0.0f);
        }),
        nullptr, lifetime_.Guard([this](bool paused) { ProcessApplicationPause(paused); }));
    if (config_.startSequence) StartSequence();
}

AppController::~AppController() {
    // The steps' routines stop before the members they use are gone.
    sequence_.End();
    lifetime_.End();
    if (refillRoutine_) api::RoutineHost::Stop(*refillRoutine_);
    if (writeSettingsRoutine_) api::RoutineHost::Stop(*writeSettingsRoutine_);
    // The engine was given a raw pointer to the module, so it has to be taken back before backlog_
    // is destroyed.
    if (backlog_) player::Engine::UnregisterModule(backlog_.get());
}

// --- the sequence -----------------------------------------------------------------------------------------

void AppController::StartSequence() {
    ++startCount_;
    playing_ = false;
    sequence_.Renew();
    sequence_.Start(RunStartSequence());
}

platform::Routine AppController::RunStartSequence() {
    // Lives in this coroutine's frame, so the references that the steps and lambdas hold stay
    // valid while they are suspended.
    StartRun run;
    run.settings = Settings::Load(kSettingsFile);
    settings_ = run.settings;
    // Handlers and a first set of texts are put in place within this step, so even its own errors
    // can be shown.
    co_await Retry([&](Failed& failed) { return RequestLanguages(run, failed); });
    co_await ChooseLanguage(run);
    co_await Retry([&](Failed& failed) { return SetLanguage(run, failed); });
    // DownloadI18N passes no language itself, so it runs after SetLanguage has told the game
    // server which one was chosen.
    co_await Retry([&](Failed& failed) { return DownloadI18N(failed); });
    co_await Retry([&](Failed& failed) { return Login(run, failed); });
    co_await platform::Completion([&](Action done) {
        InitUI(run.loginData, run.status, run.constants, run.settings, run.languages, std::move(done));
    });
    co_await platform::Completion([&](Action done) { SetupShop(std::move(done)); });
    const std::string package = run.drama ? run.drama->package : std::string();
    co_await Retry([&](Failed& failed) { return ProvideResources(package, run.downloader, failed); });
    const std::string language = run.settings->language.value_or("");
    OpenSaveStore(run.status.identifier, language);
    // Captures copies of the drama, the downloader and the language, so playing a season does not
    // depend on the StartRun. The save data handed to it is not used.
    const SeasonPlay play = [this, drama = run.drama, downloader = run.downloader,
                             language](std::shared_ptr<SaveData>) { return LoadAndPlay(downloader, drama, language); };
    co_await ChooseSeason(run.drama, play);
}

platform::Routine AppController::Retry(Attempt attempt) {
    for (;;) {
        // A new, empty Failed for each pass; an attempt that leaves it empty has succeeded and
        // ends the loop. If a request fails twice and then succeeds, there are three attempts and
        // two messages, each closed before the next attempt begins.
        Failed failed;
        co_await attempt(failed);
        if (!failed) co_return;
        co_await platform::Completion([&](Action closed) { ShowError(*failed, std::move(closed)); });
    }
}

// --- localisation -----------------------------------------------------------------------------------------

platform::Routine AppController::RequestLanguages(StartRun& run, Failed& failed) {
    // Texts are installed before the first request, since a failure of that request already needs
    // NETWORK_DEFAULT_ERROR. A table the game server already has is preferred to the built-in
    // texts.
    if (auto cached = gameServer_->GetI18nTable())
        Localization::SetI18N(ToTable(*cached));
    else
        Localization::SetI18N(BuiltInTexts());
    InstallServerHandlers(run.settings);
    // An empty list is made a failure as well, because ChooseLanguage would otherwise keep showing
    // a list with nothing to pick.
    auto list = co_await api::PendingCall(*gameServer_, &api::GameServer::DownloadLanguageList);
    if (!list)
        failed = list.Error();
    else if (list.Value().empty())
        failed = api::Failure("Language list is empty");
    else
        run.languages = std::move(list).Value();
}

void AppController::InstallServerHandlers(std::shared_ptr<Settings> settings) {
    gameServer_->SetApiClientCallback(lifetime_.Guard(
        [this] { ServerNotAvailable(std::nullopt, Text("FORCE_UPDATE_MESSAGE"), [this] { OpenStoreUrl(); }); }));
    // The settings are shared, not copied, so the handler sees the language as it is when
    // maintenance is reported, even if SetLanguage changed it after installation.
    gameServer_->OnMaintenance(lifetime_.Guard(
        [this, settings](int32_t timeTill, std::optional<std::string> linkEn, std::optional<std::string> linkRu) {
            // Zero or a negative value is no usable end time, so the message without a time is
            // shown, with no title and no link.
            if (timeTill < 1) {
                ServerNotAvailable(std::nullopt, Text("MAINTENANCE_MESSAGE"), nullptr);
                return;
            }
            const std::string time = FormatMaintenanceTime(timeTill);
            const bool russian = settings && settings->language == std::string("Русский");
            // The Russian link needs both a Russian reader and a non-empty address; otherwise the
            // English one is used. With "Русский" set and linkRu empty, linkEn is opened. If
            // neither applies, the link is empty and closing the message opens nothing.
            const std::string link = russian && linkRu && !linkRu->empty() ? *linkRu : linkEn.value_or("");
            Action action;
            if (!link.empty()) action = [this, link] { OpenLink(link); };
            ServerNotAvailable(Text("MAINTENANCE_TITLE"),
                               Localization::Format(Localization("MAINTENANCE_MESSAGE2"), time), std::move(action));
        }));
}

// The saved language when the list has it, else the only one, else the reader's choice (asked again until
// it is one of the list).
platform::Routine AppController::ChooseLanguage(StartRun& run) {
    const auto listed = [&run](const std::string& title) {
        return std::find(run.languages.begin(), run.languages.end(), title) != run.languages.end();
    };
    const std::string saved = run.settings->language.value_or("");
    // Checked against the current list, so a saved language the server no longer offers leads to
    // the choice below.
    if (!saved.empty() && listed(saved)) {
        run.title = saved;
        co_return;
    }
    if (run.languages.size() == 1) {
        run.title = run.languages.front();
        co_return;
    }
    for (;;) {
        // Made anew for each showing of the list; the callback holds a copy, through which the
        // picked title reaches the co_await below.
        platform::Pending<std::string> chosen;
        LoadingUI::ShowList(Text("CHOOSE_LANGUAGE"), run.languages,
                            [chosen](const std::string& title) mutable { chosen.Succeed(title); });
        const std::string title = (co_await chosen).Value();
        if (!title.empty() && listed(title)) { // empty: cancelled
            run.title = title;
            co_return;
        }
    }
}

platform::Routine AppController::SetLanguage(StartRun& run, Failed& failed) {
    if (storyFlow_) storyFlow_->SetLanguage(run.title);
    auto set = co_await api::PendingCall(*gameServer_, &api::GameServer::SetLanguage, run.title);
    if (!set) {
        failed = set.Error();
        co_return;
    }
    // Reached once the server has accepted the language, so a failed attempt leaves the saved one
    // as it was. An unset language differs from a title too, so the first choice is saved, while
    // an unchanged one costs no write.
    if (run.settings->language != run.title) {
        run.settings->language = run.title;
        run.settings->Save();
    }
}

platform::Routine AppController::DownloadI18N(Failed& failed) {
    auto table = co_await api::PendingCall(*gameServer_, &api::GameServer::DownloadI18N);
    if (!table) {
        failed = table.Error();
        co_return;
    }
    Localization::SetI18N(ToTable(table.Value()));
}

void AppController::ServerNotAvailable(std::optional<std::string> title, std::string message, Action action) {
    LoadingUI::SetScreenVisible(true);
    LoadingUI::SetBusy(false);
    // Closing the message runs the action and then shows the same message again, so the reader
    // cannot get past it. The closure holds its own copies of the texts and the action, as the
    // arguments are gone by then.
    LoadingUI::ShowMessage(title.value_or(""), message, lifetime_.Guard([this, title, message, action] {
        if (action) action();
        ServerNotAvailable(title, message, action);
    }));
}

void AppController::OpenStoreUrl() {
    if (services_.platform) services_.platform->OpenUrl(config_.server.storeDetailsUrl + config_.packageIdentifier);
}

void AppController::OpenLink(const std::string& url) {
    // The address comes from the server, so it is checked just before it is handed to the
    // platform. A refused one is logged without its text.
    if (!IsWebAddress(url)) {
        Log::Warning("Maintenance link is not a web address: not opened");
        return;
    }
    if (services_.platform) services_.platform->OpenUrl(url);
}

// --- login ------------------------------------------------------------------------------------------------

platform::Routine AppController::Login(StartRun& run, Failed& failed) {
    uploadEnabled_ = false;
    // Turns the callback of Authenticate into something this coroutine can wait for. A missing id
    // is no failure: login goes on with an empty user id.
    platform::Pending<std::optional<std::string>> signedIn;
    servicesAuth_->Authenticate([signedIn](std::optional<std::string> id) mutable { signedIn.Succeed(std::move(id)); });
    const std::optional<std::string> userId = (co_await signedIn).Value();
    std::string referrer;
    try {
        referrer = analytics_ ? analytics_->GetReferrer() : std::string();
    } catch (const std::exception& error) {
        // A failing install-referrer bridge must not stop the start of the app.
        Log::Error(std::string("Install referrer unavailable: ") + error.what());
    }
    // The referrer is passed as a present value even when it is empty, as it is after an exception
    // above.
    auto login = co_await api::PendingCall(*gameServer_, &api::GameServer::Login, userId.value_or(""),
                                           config_.packageIdentifier, std::optional<std::string>(referrer));
    if (!login) {
        failed = login.Error();
        co_return;
    }
    // The tie must list the members in the order of the tuple that GameServer::Login delivers.
    // They are assigned on success alone, so a failed attempt leaves the run untouched.
    std::tie(run.drama, run.constants, run.loginData, run.status) = std::move(login).Value();
    UpdateRefillTimers(run.status);
    ScheduleWeeklyReminder();
    // Comes after the error return, so attempts that fail and are repeated do not report a login.
    if (analytics_) analytics_->ReportLogin();
}

// --- errors -----------------------------------------------------------------------------------------------

void AppController::ShowError(const api::Failure& error, Action onClose) {
    std::string text;
    // A key the table lacks is not shown bare: it reads as any other failure.
    if (error.kind == api::FailureKind::TextKey && Localization::HasKey(error.message)) {
        // For example, a TextKey failure with "MAINTENANCE_TITLE" shows that key's text, whereas a
        // key missing from the table falls to the other branch.
        text = Localization::GetText(Localization(error.message));
        Log::Error(text);
    } else {
        // The raw message goes to the log alone; the reader gets the general text, which ToTable
        // makes sure is in the table.
        Log::Error(error.message);
        text = Text("NETWORK_DEFAULT_ERROR");
    }
    // A modal closed after the controller is gone runs nothing.
    LoadingUI::ShowMessage("", text, lifetime_.Guard([onClose = std::move(onClose)] {
        if (onClose) onClose();
    }));
}

} // namespace narravel::app
