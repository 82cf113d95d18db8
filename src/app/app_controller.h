#pragma once
// AppController: the one object that runs the app. Constructed once by the start-up step and kept for the
// life of the app, it creates the services (game-services sign-in, ads, analytics, the game-server facade,
// the story flow), then runs the start sequence: one routine whose steps follow each other, what they hand
// on kept in one run record (StartRun):
//
//   the settings ("cfg.dat") -> the language list (texts, forced-update and maintenance handlers) -> the
//   language (saved, only, or chosen) -> the server's language -> the text table -> Login -> InitUI (main
//   menu, hooks, login bonus, announcements) -> SetupShop -> the resource provider -> OpenSaveStore -> the
//   season (the saved one, or the one the reader picks from the list) -> the chapter's assets -> Play.
//
// A language change stops the run and starts it again from its first step. A failed server step shows a
// message on the loading screen, and closing it runs the same step again (Retry); forced update and
// maintenance show a modal that comes back whenever it is closed, and the run waits there for good
// (ServerNotAvailable). Texts from the server that become file names (the drama's package, the language
// title) are confined (AppControllerPaths).
//
// The per-frame handler (UpdateFrame) and the pause handler (ProcessApplicationPause) are called by the
// app's life-cycle hook. Everything runs on the main thread; waits (refill timer, settings write, mini-game
// availability) are routines on the routine host.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/client/analytics_service.h"
#include "api/client/game_server.h"
#include "api/client/game_services_auth.h"
#include "app/app_controller_services.h"
#include "app/app_lifecycle_hook.h"
#include "drama/drama_data.h"
#include "drama/local_user_settings.h"
#include "drama/save_data.h"
#include "drama/save_data_store.h"
#include "platform/core/lifetime.h"
#include "platform/core/pending.h"
#include "platform/core/routine.h"
#include "resources/asset_downloader.h"

namespace narravel::player {
class TranscriptRecorder;
}

namespace narravel::app {

// The build's settings of the controller.
struct AppControllerSettings {
    std::string packageIdentifier;   // the app's package identifier
    std::string fixedNamePackage;    // the build variant whose player name is fixed (compared whole)
    std::string makerSegment;        // the maker's package segment (searched inside the identifier)
    std::string gameServicesSetting; // handed to the game-services sign-in
    api::GameServerSettings server;  // the server addresses, the OAuth client and the store page
    bool startSequence = true;       // false: the constructor does not start the chain (tests)
};

class AppController {
public:
    using Action = std::function<void()>;
    using Settings = player::orlenna::LocalUserSettings;
    using SaveData = player::orlenna::SaveData;
    using DramaData = player::DramaData;
    using AdKind = AppControllerServices::AdKind;
    using AdPlacement = AppControllerServices::AdPlacement;

    static constexpr const char* kSettingsFile = "cfg.dat";
    static constexpr int32_t kTicketRefillNotification = 10001;
    static constexpr int32_t kWeeklyReminderNotification = 10002;
    static constexpr int32_t kWeeklyReminderDelay = 604800;
    static constexpr int32_t kRefillLongWaitAbove = 100; // seconds left above which a tenth is waited
    static constexpr double kRefillPollSeconds = 0.5;
    static constexpr int32_t kPauseUploadMinutes = 6;
    static constexpr const char* kPlayerVariable = "player";
    static constexpr const char* kSceneModule = "Scene2D";
    static constexpr int32_t kDefaultSceneWidth = 1080; // the scene of a chapter without a scene file
    static constexpr int32_t kDefaultSceneHeight = 1920;
    static constexpr const char* kEpisodeCountPreference = "ep_count";
    static constexpr const char* kAnnouncementPreference = "ann_{0}";
    static constexpr const char* kSeasonTitle = "Season {0}";

    AppController(AppControllerSettings settings, AppControllerServices services);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The texts the loading modals use before the server's table is known.
    static const std::map<std::string, std::string>& BuiltInTexts();

    // --- the start sequence (start sequence, login, errors) ----------------------------------------------
    // Runs the sequence from its first step; a run still under way stops first.
    void StartSequence();
    // A failure of kind TextKey shows its key's text; any other (and a key the table lacks) is logged and
    // shows "NETWORK_DEFAULT_ERROR".
    void ShowError(const api::Failure& error, Action onClose);
    // The modal that never goes away: closing it runs the action and shows it again.
    void ServerNotAvailable(std::optional<std::string> title, std::string message, Action action);

    // --- menu and economy hooks ------------------------------------------------------------------------
    void InitUI(api::LoginData loginData, api::UserStatus status, api::GameConstants constants,
                std::shared_ptr<Settings> settings, std::vector<std::string> languages, Action onDone);
    void SetupShop(Action onDone);
    static std::string ConvertCurrency(int32_t currencyIndex);

    // --- content, seasons and save loading (each step runs as a routine; onDone when it ends) -------------
    void SetupResourcesProvider(const std::string& package,
                                std::function<void(std::shared_ptr<player::AssetDownloader>)> onDone);
    void OpenSaveStore(const std::string& userId, const std::string& languageTitle);
    void SetupSeasons(std::shared_ptr<DramaData> drama, std::function<void(std::shared_ptr<SaveData>)> onDone);
    void LoadResources(std::shared_ptr<player::AssetDownloader> downloader, std::shared_ptr<DramaData::Chapter> chapter,
                       Action onDone);
    static std::shared_ptr<DramaData::Chapter> FindChapter(const DramaData* drama,
                                                           const std::optional<std::string>& episodeId,
                                                           const std::optional<std::string>& chapterId);

    // --- play, pause and refill timers -----------------------------------------------------------------
    void Play(std::shared_ptr<player::AssetDownloader> provider, std::shared_ptr<DramaData> drama,
              std::string language);
    void UploadSave(Action onDone, bool showNetworkError);
    void ProcessApplicationPause(bool paused);
    void UpdateFrame(float deltaSeconds);
    void UpdateStatus(std::optional<api::UserStatus> status, Action onDone);
    void UpdateRefillTimers(const api::UserStatus& status);
    void ScheduleTicketRefillNotification(int32_t seconds);
    void ScheduleWeeklyReminder();

    // Whole seconds since 1970-01-01 UTC (32-bit, as the server sends them).
    static int32_t UnixNow();
    // Tests move the controller's wall clock by hand; none returns to the system clock.
    static void SetClockForTesting(std::function<int64_t()> unixSeconds);

    // --- state, for the app and tests -----------------------------------------------------------------------
    api::GameServer* GameServer() const { return gameServer_.get(); }
    const std::shared_ptr<api::AnalyticsService>& Analytics() const { return analytics_; }
    AppControllerServices::Menu* MainMenu() const { return mainMenu_.get(); }
    player::orlenna::SaveDataStore* SaveStore() const { return saveStore_.get(); }
    player::TranscriptRecorder* Backlog() const { return backlog_.get(); }
    std::shared_ptr<Settings> CurrentSettings() const { return settings_; }
    bool HasPlayed() const { return hasPlayed_; }
    bool UploadEnabled() const { return uploadEnabled_; }
    bool RefillPending() const { return refillRoutine_.has_value(); }
    const std::shared_ptr<SaveData>& LastUploadedSave() const { return lastUploadedSave_; }
    // How many times the start sequence was started.
    int StartCount() const { return startCount_; }
    // True once the saved chapter of the latest run is loaded and playing.
    bool IsPlaying() const { return playing_; }

private:
    struct MinigameState;
    struct PlayRun;
    struct StartRun;
    // A step's failure, none when it succeeded.
    using Failed = std::optional<api::Failure>;
    // One try of a step that may fail: it leaves its failure in the argument.
    using Attempt = std::function<platform::Routine(Failed& failed)>;
    // What plays the season whose save the season step found.
    using SeasonPlay = std::function<platform::Routine(std::shared_ptr<SaveData> save)>;

    // Start sequence steps (routines; a step that may fail is one attempt, which Retry repeats).
    platform::Routine RunStartSequence();
    platform::Routine Retry(Attempt attempt);
    void InstallServerHandlers(std::shared_ptr<Settings> settings);
    platform::Routine RequestLanguages(StartRun& run, Failed& failed);
    platform::Routine ChooseLanguage(StartRun& run);
    platform::Routine SetLanguage(StartRun& run, Failed& failed);
    platform::Routine DownloadI18N(Failed& failed);
    platform::Routine Login(StartRun& run, Failed& failed);
    void OpenStoreUrl();
    void OpenLink(const std::string& url);

    // Menu helpers. The flows the menu starts run as routines (Offerwall, VideoBonus, a mini-game's spins
    // and their ends).
    void OfferwallFlow();
    platform::Routine Offerwall();
    void VideoBonusFlow(int32_t videoBonus);
    platform::Routine VideoBonus(int32_t videoBonus);
    void MinigameFlow(std::shared_ptr<MinigameState> state, std::string game);
    platform::Routine MinigameSpin(std::shared_ptr<MinigameState> state,
                                   AppControllerServices::Minigames::ResultCallback onResult);
    platform::Routine MinigameSpinEnd(std::shared_ptr<MinigameState> state);
    void StartAvailableTimer(std::shared_ptr<MinigameState> state, int32_t nextTime);
    void Exchange(api::ExchangeOffer offer);
    void ShowAnnouncements(const api::LoginData& loginData, Action onDone);

    // Content steps.
    platform::Routine ProvideResources(std::string package, std::shared_ptr<player::AssetDownloader>& provider,
                                       Failed& failed);
    platform::Routine ChooseSeason(std::shared_ptr<DramaData> drama, SeasonPlay play);
    platform::Routine PickSeason(std::shared_ptr<DramaData> drama, std::string episodeId, SeasonPlay play);
    platform::Routine PlaySeason(std::shared_ptr<DramaData> drama, std::string episodeId, SeasonPlay play);
    platform::Routine LoadProgress(std::string episodeId, std::shared_ptr<SaveData>& save, Failed& failed);
    platform::Routine DownloadChapter(std::shared_ptr<player::AssetDownloader> downloader,
                                      std::shared_ptr<DramaData::Chapter> chapter);
    platform::Routine LoadAndPlay(std::shared_ptr<player::AssetDownloader> downloader, std::shared_ptr<DramaData> drama,
                                  std::string language);

    // Play helpers.
    void ContinuePlay(std::shared_ptr<PlayRun> run);
    void SetupNickname(std::shared_ptr<PlayRun> run);
    void BeginGame(std::shared_ptr<PlayRun> run);
    void LoadGame(std::shared_ptr<PlayRun> run);
    void UpdatePlayerName(const std::string& name);
    // The chapter of the store's save; a save naming a place the drama does not have is moved to the
    // first chapter of its episode, else of the drama (none only for a drama without chapters).
    std::shared_ptr<DramaData::Chapter> SavedChapter(const DramaData* drama);
    void PlayFromSave(std::shared_ptr<player::AssetDownloader> provider, std::shared_ptr<DramaData> drama,
                      std::string language);

    AppControllerSettings config_;
    AppControllerServices services_;

    std::shared_ptr<SaveData> lastUploadedSave_;
    std::optional<int64_t> lastUploadTime_; // unix seconds; none: never
    std::unique_ptr<api::GameServicesAuth> servicesAuth_;
    std::unique_ptr<AppControllerServices::StoryFlow> storyFlow_;
    std::unique_ptr<AppControllerServices::Menu> mainMenu_;
    std::shared_ptr<api::AnalyticsService> analytics_;
    std::unique_ptr<api::GameServer> gameServer_;
    std::unique_ptr<AppControllerServices::Ads> ads_;
    std::unique_ptr<player::orlenna::SaveDataStore> saveStore_;
    bool hasPlayed_ = false;
    bool uploadEnabled_ = false;
    std::optional<platform::RoutineHandle> refillRoutine_;

    std::unique_ptr<AppLifecycleHook> lifecycleHook_;
    std::shared_ptr<Settings> settings_;
    std::shared_ptr<player::TranscriptRecorder> backlog_;
    std::optional<platform::RoutineHandle> writeSettingsRoutine_;
    int startCount_ = 0;
    bool playing_ = false;
    // The start sequence's run: renewed (its routine stopped) when the sequence starts again.
    platform::Lifetime sequence_;
    // The controller's own: its guarded callbacks and routines end with it.
    platform::Lifetime lifetime_;
};

} // namespace narravel::app
