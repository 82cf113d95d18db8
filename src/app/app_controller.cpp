#include "app/app_controller.h"

#include <ctime>

#include "api/client/crash_report_metadata.h"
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
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%H:%M", &local) == 0) return {};
    return TextUtil::ToNoBreakSpaces(std::string_view(text));
}

// The server's table, with the built-in start-up texts for keys it lacks, so that an error modal never
// shows a bare key.
std::map<std::string, std::string> ToTable(const api::GameServer::TextMap& table) {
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

AppController::AppController(AppControllerSettings settings, AppControllerServices services)
    : config_(std::move(settings)), services_(std::move(services)) {
    servicesAuth_ = std::make_unique<api::GameServicesAuth>(config_.gameServicesSetting);
    if (services_.makeAds) ads_ = services_.makeAds(servicesAuth_->Uuid());
    analytics_ = std::make_shared<api::AnalyticsService>();
    gameServer_ = std::make_unique<api::GameServer>(config_.packageIdentifier, servicesAuth_->Uuid(),
                                                    servicesAuth_->Guid(), analytics_, config_.server);
    if (services_.makeStoryFlow) storyFlow_ = services_.makeStoryFlow(analytics_);
    std::weak_ptr<bool> alive = alive_;
    lifecycleHook_ = std::make_unique<AppLifecycleHook>(
        nullptr,
        [this, alive] {
            platform::World* world = platform::World::Current();
            if (!alive.expired()) UpdateFrame(world ? world->GetTime().DeltaTime() : 0.0f);
        },
        nullptr,
        [this, alive](bool paused) {
            if (!alive.expired()) ProcessApplicationPause(paused);
        });
    if (config_.startSequence) StartSequence();
}

AppController::~AppController() {
    *alive_ = false;
    if (refillRoutine_) api::RoutineHost::Stop(*refillRoutine_);
    if (writeSettingsRoutine_) api::RoutineHost::Stop(*writeSettingsRoutine_);
    if (backlog_) player::Engine::UnregisterModule(backlog_.get());
}

// --- the chain --------------------------------------------------------------------------------------------

void AppController::StartSequence() {
    ++startCount_;
    playing_ = false;
    const std::string package = config_.packageIdentifier;
    LoadSettings([this, package](std::shared_ptr<Settings> settings) {
        settings_ = settings;
        Localize(package, settings, [this, package, settings](std::vector<std::string> languages) {
            Login(package, [this, settings, languages](std::shared_ptr<DramaData> drama, api::GameConstants constants,
                                                       api::LoginData loginData, api::UserStatus status) {
                InitUI(loginData, status, constants, settings, languages, [this, drama, settings, status] {
                    SetupShop([this, drama, settings, status] {
                        SetupResourcesProvider(
                            drama ? drama->package : std::string(),
                            [this, drama, settings, status](std::shared_ptr<player::AssetDownloader> downloader) {
                                const std::string language = settings->language.value_or("");
                                OpenSaveStore(status.identifier, language);
                                SetupSeasons(drama, [this, drama, downloader, language](std::shared_ptr<SaveData>) {
                                    auto chapter = SavedChapter(drama.get());
                                    LoadResources(downloader, chapter, [this, downloader, drama, language] {
                                        Play(downloader, drama, language);
                                    });
                                });
                            });
                    });
                });
            });
        });
    });
}

void AppController::LoadSettings(std::function<void(std::shared_ptr<Settings>)> onDone) {
    onDone(Settings::Load(kSettingsFile));
}

// --- localisation -----------------------------------------------------------------------------------------

void AppController::Localize(const std::string& packageId, std::shared_ptr<Settings> settings,
                             std::function<void(std::vector<std::string>)> onDone) {
    (void)packageId; // the store address is made from the configured identifier
    if (auto cached = gameServer_->GetI18nTable())
        Localization::SetI18N(ToTable(*cached));
    else
        Localization::SetI18N(BuiltInTexts());
    InstallServerHandlers(settings);
    RequestLanguages(settings, std::make_shared<std::function<void(std::vector<std::string>)>>(std::move(onDone)));
}

void AppController::InstallServerHandlers(std::shared_ptr<Settings> settings) {
    std::weak_ptr<bool> alive = alive_;
    gameServer_->SetApiClientCallback([this, alive] {
        if (alive.expired()) return;
        ServerNotAvailable(std::nullopt, Text("FORCE_UPDATE_MESSAGE"), [this] { OpenStoreUrl(); });
    });
    gameServer_->OnMaintenance([this, alive, settings](int32_t timeTill, std::optional<std::string> linkEn,
                                                       std::optional<std::string> linkRu) {
        if (alive.expired()) return;
        if (timeTill < 1) {
            ServerNotAvailable(std::nullopt, Text("MAINTENANCE_MESSAGE"), nullptr);
            return;
        }
        const std::string time = FormatMaintenanceTime(timeTill);
        const bool russian = settings && settings->language == std::string("Русский");
        const std::string link = russian && linkRu && !linkRu->empty() ? *linkRu : linkEn.value_or("");
        Action action;
        if (!link.empty()) action = [this, link] { OpenLink(link); };
        ServerNotAvailable(Text("MAINTENANCE_TITLE"), Localization::Format(Localization("MAINTENANCE_MESSAGE2"), time),
                           std::move(action));
    });
}

void AppController::RequestLanguages(std::shared_ptr<Settings> settings,
                                     std::shared_ptr<std::function<void(std::vector<std::string>)>> onDone) {
    std::weak_ptr<bool> alive = alive_;
    gameServer_->DownloadLanguageList(
        [this, alive, settings, onDone](std::vector<std::string> languages) {
            if (alive.expired()) return;
            const std::string saved = settings->language.value_or("");
            bool listed = false;
            for (const auto& title : languages)
                listed = listed || title == saved;
            if (!saved.empty() && listed) {
                SetLanguage(settings, saved, std::move(languages), onDone);
            } else if (languages.size() > 1) {
                ShowLanguageSelect(settings, std::move(languages), onDone);
            } else if (languages.size() == 1) {
                const std::string only = languages.front();
                SetLanguage(settings, only, std::move(languages), onDone);
            } else {
                ShowError("Language list is empty",
                          [this, settings, onDone] { Localize(config_.packageIdentifier, settings, *onDone); });
            }
        },
        [this, alive, settings, onDone](std::string error) {
            if (alive.expired()) return;
            ShowError(error, [this, settings, onDone] { Localize(config_.packageIdentifier, settings, *onDone); });
        });
}

void AppController::ShowLanguageSelect(std::shared_ptr<Settings> settings, std::vector<std::string> languages,
                                       std::shared_ptr<std::function<void(std::vector<std::string>)>> onDone) {
    std::weak_ptr<bool> alive = alive_;
    LoadingUI::ShowList(Text("CHOOSE_LANGUAGE"), languages,
                        [this, alive, settings, languages, onDone](const std::string& chosen) {
                            if (alive.expired()) return;
                            bool listed = false;
                            for (const auto& title : languages)
                                listed = listed || title == chosen;
                            if (chosen.empty() || !listed) // cancelled
                                ShowLanguageSelect(settings, languages, onDone);
                            else
                                SetLanguage(settings, chosen, languages, onDone);
                        });
}

void AppController::SetLanguage(std::shared_ptr<Settings> settings, std::string title,
                                std::vector<std::string> languages,
                                std::shared_ptr<std::function<void(std::vector<std::string>)>> onDone) {
    if (storyFlow_) storyFlow_->SetLanguage(title);
    std::weak_ptr<bool> alive = alive_;
    gameServer_->SetLanguage(
        title,
        [this, alive, settings, title, languages, onDone] {
            if (alive.expired()) return;
            if (settings->language != title) {
                settings->language = title;
                settings->Save();
            }
            DownloadI18N(languages, onDone);
        },
        [this, alive, settings, title, languages, onDone](std::string error) {
            if (alive.expired()) return;
            ShowError(error,
                      [this, settings, title, languages, onDone] { SetLanguage(settings, title, languages, onDone); });
        });
}

void AppController::DownloadI18N(std::vector<std::string> languages,
                                 std::shared_ptr<std::function<void(std::vector<std::string>)>> onDone) {
    std::weak_ptr<bool> alive = alive_;
    gameServer_->DownloadI18N(
        [alive, languages, onDone](api::GameServer::TextMap table) {
            if (alive.expired()) return;
            Localization::SetI18N(ToTable(table));
            (*onDone)(languages);
        },
        [this, alive, languages, onDone](std::string error) {
            if (alive.expired()) return;
            ShowError(error, [this, languages, onDone] { DownloadI18N(languages, onDone); });
        });
}

void AppController::ServerNotAvailable(std::optional<std::string> title, std::string message, Action action) {
    LoadingUI::SetScreenVisible(true);
    LoadingUI::SetBusy(false);
    std::weak_ptr<bool> alive = alive_;
    LoadingUI::ShowMessage(title.value_or(""), message, [this, alive, title, message, action] {
        if (alive.expired()) return;
        if (action) action();
        ServerNotAvailable(title, message, action);
    });
}

void AppController::OpenStoreUrl() {
    if (services_.platform) services_.platform->OpenUrl(config_.server.storeDetailsUrl + config_.packageIdentifier);
}

void AppController::OpenLink(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Maintenance link is not a web address: not opened");
        return;
    }
    if (services_.platform) services_.platform->OpenUrl(url);
}

// --- login ------------------------------------------------------------------------------------------------

void AppController::Login(
    const std::string& packageId,
    std::function<void(std::shared_ptr<DramaData>, api::GameConstants, api::LoginData, api::UserStatus)> onDone) {
    uploadEnabled_ = false;
    std::weak_ptr<bool> alive = alive_;
    servicesAuth_->Authenticate([this, alive, packageId, onDone](std::optional<std::string> userId) {
        if (alive.expired()) return;
        std::string referrer;
        try {
            referrer = analytics_ ? analytics_->GetReferrer() : std::string();
        } catch (const std::exception& error) {
            // A failing install-referrer bridge must not stop the start of the app.
            Log::Error(std::string("Install referrer unavailable: ") + error.what());
        }
        gameServer_->Login(
            userId.value_or(""), packageId, referrer,
            [this, alive, onDone](std::shared_ptr<DramaData> drama, api::GameConstants constants,
                                  api::LoginData loginData, api::UserStatus status) {
                if (alive.expired()) return;
                UpdateRefillTimers(status);
                ScheduleWeeklyReminder();
                if (analytics_) analytics_->ReportLogin();
                onDone(std::move(drama), std::move(constants), std::move(loginData), std::move(status));
            },
            [this, alive, packageId, onDone](std::string error) {
                if (alive.expired()) return;
                ShowError(error, [this, packageId, onDone] { Login(packageId, onDone); });
            });
    });
}

// --- errors -----------------------------------------------------------------------------------------------

void AppController::ShowError(const api::Failure& error, Action onClose) {
    std::string text;
    // A key the table lacks is not shown bare: it reads as any other failure.
    if (error.kind == api::FailureKind::TextKey && Localization::HasKey(error.message)) {
        text = Localization::GetText(Localization(error.message));
        Log::Error(text);
    } else {
        Log::Error(error.message);
        text = Text("NETWORK_DEFAULT_ERROR");
    }
    // A modal closed after the controller is gone runs nothing.
    std::weak_ptr<bool> alive = alive_;
    LoadingUI::ShowMessage("", text, [alive, onClose = std::move(onClose)] {
        if (!alive.expired() && onClose) onClose();
    });
}

} // namespace narravel::app
