#pragma once
// MainMenuController: binds the menu UI (ui::MenuUI and its MenuModalUI) to the rest of the app. It decides
// which main-menu buttons exist and what each does, feeds the settings and profile panels, the season
// selection, the shop and its header (counters, countdowns, offerwall points), and shows the menu's
// modals: confirmations, messages, login and chapter bonuses, the review request and house banners. Every
// paid step of the app checks the reader's balances through CheckRequiredAssets; social, store and
// more-stories links open through OpenApp / OpenMoreStories.
//
//   MainMenuController menu(analytics);       // after ui::MenuUI::Build; takes MenuUI::Instance
//   menu.settings = settings; menu.OnSettingsChanged = ...;   // the application controller's data
//   menu.UpdateStatus(status, {});            // before any CheckRequiredAssets
//
// Addresses come from the server (links, banners): only http and https addresses, and app links whose
// scheme is in `appLinkSchemes`, are handed to the platform's opener; anything else is logged and dropped.
// Without a known user status CheckRequiredAssets refuses (logged), and UpdateStatus with no status or no
// menu still runs onDone, so a caller waiting on it goes on.
//
// Main thread only. The menu UI must outlive the controller's use of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/client/analytics_service.h"
#include "api/client/game_server.h"
#include "drama/local_user_settings.h"
#include "platform/core/lifetime.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "ui/menu/menu_ui.h"

namespace narravel::player {
class ResourceProvider;
}

namespace narravel::app {

class MainMenuController {
public:
    using Action = std::function<void()>;
    using Settings = player::orlenna::LocalUserSettings;

    // The metric key and values of the menu.
    struct MenuMetrics {
        static constexpr const char* ad = "ad";
        static constexpr const char* click = "click";
        static constexpr const char* disp = "disp";
        static constexpr const char* jump = "jump";
        static constexpr const char* gl_url = "gl_url";
        static constexpr const char* fb = "fb";
        static constexpr const char* twitter = "twitter";
        static constexpr const char* vk = "vk";
        static constexpr const char* instagram = "instagram";
        static constexpr const char* newsfb = "newsfb";
        static constexpr const char* newsvk = "newsvk";
    };

    static constexpr int32_t kReviewInterval = 604800;      // 7 days between review requests
    static constexpr int32_t kPerfectReviewReset = 5443200; // 63 days after which a top rating is asked again
    static constexpr int kNameLimit = 10;

    explicit MainMenuController(api::AnalyticsService* analytics);
    ~MainMenuController();
    MainMenuController(const MainMenuController&) = delete;
    MainMenuController& operator=(const MainMenuController&) = delete;

    // --- what the application controller writes directly
    std::vector<std::string> languages;
    std::shared_ptr<Settings> settings;
    std::optional<std::vector<api::AdBannerInfo>> adBanners;
    float appOpenTimeout = 1; // seconds an app link gets before its web page opens
    bool appPaused = false;   // kept current by the app's pause handler
    std::string nickname;
    // Unset ones log "Not implemented".
    std::function<void(std::optional<std::string> language)> OnLanguageSelected;
    std::function<void(std::optional<std::string> name)> OnNameChanged; // none: the input was closed
    std::function<void(std::shared_ptr<Settings> settings)> OnSettingsChanged;
    Action OnEarnPoints;
    Action OnRestartGame;
    // App-link schemes handed to the platform besides http and https (a build setting).
    std::set<std::string> appLinkSchemes = {"fb", "twitter", "instagram", "vk"};

    // Run when a menu panel closes: true when the reader closed it, false when the app did. None removes it.
    void SetOnMenuClosed(std::function<void(bool byReader)> onMenuClosed);

    // --- creation and data
    void SetLinks(std::optional<api::SocialLinks> links);
    void SetSeasons(std::optional<std::vector<player::ui::SeasonInfo>> seasons);
    void SelectSeason(const std::string& episodeId);
    void SetMinigames(int32_t badge, Action onMinigames);
    void SetShopItems(std::optional<std::vector<player::ui::ShopItemInfo>> items, std::function<void(Action)> shopGate);
    void SetVideoButton(Action onPressed);
    void LockName();
    void UpdateStatus(const std::optional<api::UserStatus>& status, Action onDone);
    void UpdateMainMenu();
    void SetupProfile();

    // --- menu state
    void SetButtonsVisible(bool visible);
    void SetMenuVisible(bool visible);
    void ShowRubyCounter(bool shown);
    void ShowTicketCounter(bool shown);
    void SetMenuOpenedAction(Action action);
    void SetExitAction(Action action);
    void SetBackHandler(std::function<bool()> handler);
    void OpenSeasonSelection(bool closable);
    void ShowShop(int tab);
    void HideMenuNotUser();
    void CloseAll();
    bool HasMoreStories() const;
    void OpenMoreStories();
    void OpenApp(const std::optional<std::string>& appUrl, const std::optional<std::string>& fallbackUrl);

    // --- modals and checks
    void ShowConfirm(const std::optional<std::string>& title, const std::string& text,
                     std::function<void(bool)> onAnswer);
    void ShowMessage(const std::optional<std::string>& title, const std::string& text, Action onOK);
    void ShowLoginBonus(int32_t tickets, int32_t rubies, Action onDone);
    void ShowEpisodeBonus(int32_t tickets, int32_t rubies, Action onDone);
    // True when the reader has the rubies, tickets and points; otherwise shows the first shortage's modal
    // (messageKey: the localisation key of its text, none for the modal's own) and answers false.
    bool CheckRequiredAssets(int32_t rubies, int32_t tickets, int32_t points,
                             const std::optional<std::string>& messageKey);
    void ChangeName(bool closable);
    void ShowReview(std::function<void(int)> onReview);
    void ShowAd(api::AdPlacement at, std::function<void(bool)> onOk);

    static int32_t GetUnixTime();
    static bool IsLandscape();
    static std::string PlacementText(api::AdPlacement at);
    static void LogNotImplemented();

    // State (the application controller, tests).
    const std::optional<api::UserStatus>& userStatus() const { return userStatus_; }
    const std::optional<api::SocialLinks>& links() const { return links_; }
    bool hasSeasons() const { return hasSeasons_; }
    int32_t minigameBadge() const { return minigameBadge_; }
    bool nameLocked() const { return nameLocked_; }
    bool IsOpenAppRunning() const;
    // The menu UI, or null when there is none (or it is gone).
    player::ui::MenuUI* Menu() const { return menu_.Get(); }

private:
    void SetupSettings();
    void ReportMetric(const std::string& key, std::vector<std::string> values);
    void Open(const std::optional<std::string>& url, bool appLink);
    bool CanShowAd() const;
    void OnReviewScore(int score, const std::function<void(int)>& onReview);
    void InstallMenuClosed();
    platform::Routine AsyncOpenApp(std::string appUrl, std::optional<std::string> fallbackUrl);
    player::ui::MenuModalUI* Modal() const;

    api::AnalyticsService* analytics_ = nullptr;
    platform::Ref<player::ui::MenuUI> menu_;
    std::function<void(bool)> onMenuClosed_;
    std::optional<api::UserStatus> userStatus_;
    std::optional<api::SocialLinks> links_;
    std::shared_ptr<player::ResourceProvider> bannerCache_;
    bool nameLocked_ = false;
    bool hasSeasons_ = false;
    int32_t minigameBadge_ = 0;
    Action onMinigame_;
    std::function<void(Action)> shopGate_;
    bool rubyCounterShown_ = false;
    bool ticketCounterShown_ = false;
    platform::RoutineHandle openAppTask_;
    bool openAppRunning_ = false;
    // Last: ends before the other members go, so hooks handed to the menu do nothing after.
    platform::Lifetime lifetime_;
};

} // namespace narravel::app
