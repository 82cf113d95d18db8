#pragma once
// AppControllerServices: what the application controller reaches of the app's other controllers and of
// the platform, one small interface each, named after the operations it calls: the main-menu controller,
// the story-flow controller, the ad service, the mini-game registry, local notifications and the
// platform's browser and quit. The app builds them over the real objects (app_controller_wiring); tests
// hand in recording fakes. The server facade, the loading screen, the localisation table, the engine and
// the save store are used directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/client/game_server.h"
#include "drama/drama_data.h"
#include "drama/local_user_settings.h"
#include "drama/save_data_store.h"

namespace narravel::platform {
class Texture;
}
namespace narravel::player {
class TranscriptRecorder;
}

namespace narravel::app {

struct AppControllerServices {
    using Action = std::function<void()>;
    using Settings = player::orlenna::LocalUserSettings;

    // The ad kinds of the ad service.
    enum class AdKind { None = 0, RewardedVideo = 1, Interstitial = 2, SegmentedInterstitial = 3 };
    using AdPlacement = api::AdPlacement;

    // One season of the season selection: an episode of the drama.
    struct SeasonEntry {
        std::string id;
        std::string title;
        std::shared_ptr<platform::Texture> cover; // may be null
        Action onSelect;
    };
    // One entry of the shop: tab 2 is the exchange tab; icon 0 rubies, 1 otherwise.
    struct ShopEntry {
        int tab = 2;
        int icon = 0;
        std::string price;
        int amount = 0;
        bool hotDeal = false;
        Action onBuy;
    };

    class Menu {
    public:
        virtual ~Menu() = default;
        virtual void SetLanguages(std::vector<std::string> languages) = 0;
        virtual void SetSettings(std::shared_ptr<Settings> settings) = 0;
        virtual void SetAppOpenTimeout(float seconds) = 0;
        virtual void SetAppPaused(bool paused) = 0;
        virtual void SetNickname(std::string name) = 0;
        virtual void LockName() = 0;
        virtual void SetLinks(api::SocialLinks links) = 0;
        virtual void SetAdBanners(std::vector<api::AdBannerInfo> banners) = 0;
        virtual void ShowLoginBonus(int32_t tickets, int32_t rubies, Action onDone) = 0;
        virtual void SetOnSettingsChanged(std::function<void(std::shared_ptr<Settings>)> handler) = 0;
        virtual void SetOnLanguageSelected(std::function<void(std::optional<std::string>)> handler) = 0;
        virtual void SetOnNameChanged(std::function<void(std::string)> handler) = 0;
        virtual void SetOnMenuClosed(std::function<void(bool byUser)> handler) = 0;
        virtual void SetOnEarnPoints(Action handler) = 0;
        virtual void SetMenuOpenedAction(Action action) = 0;
        virtual void SetExitAction(Action action) = 0;
        virtual void SetVideoButton(Action action) = 0;
        virtual void SetMinigames(int32_t badge, Action onMinigames) = 0;
        virtual void HideMenuNotUser() = 0;
        virtual void CloseAll() = 0;
        virtual void ShowMessage(std::optional<std::string> title, std::string text, Action onOk) = 0;
        virtual void ShowConfirm(std::optional<std::string> title, std::string text,
                                 std::function<void(bool)> onAnswer) = 0;
        virtual void ShowAd(AdPlacement at, std::function<void(bool)> onOk) = 0;
        virtual bool CheckRequiredAssets(int32_t rubies, int32_t tickets, int32_t points) = 0;
        // Entries none with a gate: the shop is empty and the gate runs (with the opening action) when
        // the reader opens it.
        virtual void SetShopItems(std::optional<std::vector<ShopEntry>> entries,
                                  std::function<void(Action open)> shopGate) = 0;
        virtual void SetSeasons(std::optional<std::vector<SeasonEntry>> seasons) = 0;
        virtual void SelectSeason(std::optional<std::string> episodeId) = 0;
        virtual void OpenSeasonSelection(bool closable) = 0;
        virtual void UpdateStatus(const api::UserStatus& status, Action onDone) = 0;
        virtual void ChangeName(bool closable) = 0;
    };

    class StoryFlow {
    public:
        virtual ~StoryFlow() = default;
        virtual void SetLanguage(const std::string& title) = 0;
        virtual bool IsJpTextShown() = 0;
        // Starts the story-flow controller on the chapter now playing; the real one also gets the
        // main-menu controller the app made.
        virtual void Init(std::shared_ptr<player::DramaData> drama, Action uploadSave, Action playFromSave,
                          api::GameServer* client, player::orlenna::SaveDataStore* save,
                          player::TranscriptRecorder* backlog,
                          std::function<void(std::optional<api::UserStatus>)> updateUserStatus,
                          std::function<void(std::string error, Action onClosed)> showNetworkError) = 0;
    };

    class Ads {
    public:
        virtual ~Ads() = default;
        virtual bool IsAdAvailable(AdKind kind) = 0;
        virtual AdKind GetAvailableAdKind() = 0;
        virtual void ShowAd(AdKind kind, Action onSuccess, Action onFailure) = 0;
        virtual void ShowOfferwall(Action onClosed, Action onFailed) = 0;
    };

    class Minigames {
    public:
        virtual ~Minigames() = default;
        using ResultCallback = std::function<void(int32_t points, std::optional<std::string> symbol)>;
        virtual std::vector<std::string> GetGameNames() = 0;
        virtual void SetAvailable(bool available) = 0;
        virtual void SetPoints(int32_t points) = 0;
        virtual void StartGame(const std::string& name, std::function<void(ResultCallback)> onRequestResult,
                               Action onResult, Action onExit) = 0;
    };

    class Notifications {
    public:
        virtual ~Notifications() = default;
        virtual void Schedule(int32_t id, const std::string& text, const std::string& title, int32_t delaySeconds) = 0;
        virtual void Cancel(int32_t id) = 0;
    };

    class Platform {
    public:
        virtual ~Platform() = default;
        // Opens an http(s) address in the browser or store.
        virtual void OpenUrl(const std::string& url) = 0;
        virtual void Quit() = 0;
    };

    // The main-menu controller is made by the first UI step (with the analytics service).
    std::function<std::unique_ptr<Menu>(std::shared_ptr<api::AnalyticsService> analytics)> makeMenu;
    // Made by the constructor, in this order after the game-services sign-in: ads (with the device UUID),
    // then the story flow (with the analytics service).
    std::function<std::unique_ptr<Ads>(const std::string& uuid)> makeAds;
    std::function<std::unique_ptr<StoryFlow>(std::shared_ptr<api::AnalyticsService> analytics)> makeStoryFlow;
    std::unique_ptr<Minigames> minigames;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<Platform> platform;
};

} // namespace narravel::app
