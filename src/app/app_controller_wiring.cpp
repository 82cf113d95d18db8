/*
 * Fits the app's concrete controllers and services to the interfaces of AppControllerServices,
 * with one adapter class per interface that forwards calls and converts arguments where the two
 * sides differ. Make returns factories for the menu, story flow and ads, and ready-made objects
 * for the rest. The menu and story-flow adapters share one pointer slot: the menu adapter writes
 * its controller's address there and clears it on destruction, and the story flow reads it when
 * Init is called. The story flow can therefore be made before the menu, but the menu has to exist
 * by Init for the flow to receive a non-null pointer.
 */
#include "app/app_controller_wiring.h"

#include "app/ad_service.h"
#include "app/local_notifications.h"
#include "app/main_menu_controller.h"
#include "app/minigame/minigame_registry.h"
#include "app/story_flow_controller.h"
#include "platform/services/url_opener.h"
#include "ui/menu/season_selection_ui.h"
#include "ui/menu/shop_ui.h"

namespace narravel::app {

namespace {

using Services = AppControllerServices;

// The main-menu controller the story flow is given; made later than the story flow.
using MenuSlot = std::shared_ptr<MainMenuController*>;

// Holds the controller by value, so the address put in the slot is good exactly as long as this
// adapter lives. Keep the adapter at a fixed place on the heap, as Make does; a copy would hold a
// second controller that the slot does not know.
class MenuOverController final : public Services::Menu {
public:
    // The controller is built from analytics_.get(), not from the parameter, which has already
    // been moved from by then.
    MenuOverController(std::shared_ptr<api::AnalyticsService> analytics, MenuSlot slot)
        : analytics_(std::move(analytics)), menu_(analytics_.get()), slot_(std::move(slot)) {
        *slot_ = &menu_;
    }
    // The check matters when a second menu is made before the first is destroyed: the slot then
    // already names the newer controller, and clearing it here would take that one away from the
    // story flow.
    ~MenuOverController() override {
        if (*slot_ == &menu_) *slot_ = nullptr;
    }

    void SetLanguages(std::vector<std::string> languages) override { menu_.languages = std::move(languages); }
    void SetSettings(std::shared_ptr<Services::Settings> settings) override { menu_.settings = std::move(settings); }
    void SetAppOpenTimeout(float seconds) override { menu_.appOpenTimeout = seconds; }
    void SetAppPaused(bool paused) override { menu_.appPaused = paused; }
    void SetNickname(std::string name) override { menu_.nickname = std::move(name); }
    void LockName() override { menu_.LockName(); }
    void SetLinks(api::SocialLinks links) override { menu_.SetLinks(std::move(links)); }
    void SetAdBanners(std::vector<api::AdBannerInfo> banners) override { menu_.adBanners = std::move(banners); }
    void ShowLoginBonus(int32_t tickets, int32_t rubies, Services::Action onDone) override {
        menu_.ShowLoginBonus(tickets, rubies, std::move(onDone));
    }
    void SetOnSettingsChanged(std::function<void(std::shared_ptr<Services::Settings>)> handler) override {
        menu_.OnSettingsChanged = std::move(handler);
    }
    void SetOnLanguageSelected(std::function<void(std::optional<std::string>)> handler) override {
        menu_.OnLanguageSelected = std::move(handler);
    }
    void SetOnNameChanged(std::function<void(std::string)> handler) override {
        // A closed prompt counts as an empty name.
        menu_.OnNameChanged = [handler = std::move(handler)](std::optional<std::string> name) {
            // The wrapper is installed even for an empty handler, so the emptiness test has to
            // happen at call time; calling an empty std::function would throw.
            if (handler) handler(name.value_or(""));
        };
    }
    void SetOnMenuClosed(std::function<void(bool)> handler) override { menu_.SetOnMenuClosed(std::move(handler)); }
    void SetOnEarnPoints(Services::Action handler) override { menu_.OnEarnPoints = std::move(handler); }
    void SetMenuOpenedAction(Services::Action action) override { menu_.SetMenuOpenedAction(std::move(action)); }
    void SetExitAction(Services::Action action) override { menu_.SetExitAction(std::move(action)); }
    void SetVideoButton(Services::Action action) override { menu_.SetVideoButton(std::move(action)); }
    void SetMinigames(int32_t badge, Services::Action onMinigames) override {
        menu_.SetMinigames(badge, std::move(onMinigames));
    }
    void HideMenuNotUser() override { menu_.HideMenuNotUser(); }
    void CloseAll() override { menu_.CloseAll(); }
    void ShowMessage(std::optional<std::string> title, std::string text, Services::Action onOk) override {
        menu_.ShowMessage(title, text, std::move(onOk));
    }
    void ShowConfirm(std::optional<std::string> title, std::string text, std::function<void(bool)> onAnswer) override {
        menu_.ShowConfirm(title, text, std::move(onAnswer));
    }
    void ShowAd(api::AdPlacement at, std::function<void(bool)> onOk) override { menu_.ShowAd(at, std::move(onOk)); }
    // The controller takes a fourth, optional argument that the interface has no counterpart for,
    // so it is passed as none.
    bool CheckRequiredAssets(int32_t rubies, int32_t tickets, int32_t points) override {
        return menu_.CheckRequiredAssets(rubies, tickets, points, std::nullopt);
    }
    // Keeps "no entries" apart from "an empty list": none stays none, while an empty vector
    // becomes a present list with no items. The gate is passed along in both cases.
    void SetShopItems(std::optional<std::vector<Services::ShopEntry>> entries,
                      std::function<void(Services::Action)> shopGate) override {
        std::optional<std::vector<player::ui::ShopItemInfo>> items;
        if (entries) {
            items.emplace();
            for (auto& entry : *entries) {
                player::ui::ShopItemInfo item;
                // Tab and icon cross over by number, so the values documented for ShopEntry must
                // match those of ShopTab and ShopCurrency. Renumbering either enum would change
                // the shop without a compile error.
                item.tab = static_cast<player::ui::ShopTab>(entry.tab);
                item.currency = static_cast<player::ui::ShopCurrency>(entry.icon);
                item.price = entry.price;
                item.amount = entry.amount;
                item.hotDeal = entry.hotDeal;
                // The entries were taken by value, so the action can be moved out of them; this is
                // why the loop variable is not const.
                item.onBuy = std::move(entry.onBuy);
                items->push_back(std::move(item));
            }
        }
        menu_.SetShopItems(std::move(items), std::move(shopGate));
    }
    void SetSeasons(std::optional<std::vector<Services::SeasonEntry>> seasons) override {
        std::optional<std::vector<player::ui::SeasonInfo>> infos;
        if (seasons) {
            infos.emplace();
            // The braces fill SeasonInfo by position, so reordering its members breaks this line
            // or, where types agree, swaps values: id and title are both strings. A null cover is
            // passed through as it is.
            for (auto& season : *seasons)
                infos->push_back({season.id, season.title, season.cover, std::move(season.onSelect)});
        }
        menu_.SetSeasons(std::move(infos));
    }
    // None and an empty id reach the controller as the same empty string.
    void SelectSeason(std::optional<std::string> episodeId) override { menu_.SelectSeason(episodeId.value_or("")); }
    void OpenSeasonSelection(bool closable) override { menu_.OpenSeasonSelection(closable); }
    void UpdateStatus(const api::UserStatus& status, Services::Action onDone) override {
        menu_.UpdateStatus(status, std::move(onDone));
    }
    void ChangeName(bool closable) override { menu_.ChangeName(closable); }

private:
    // Must stay declared before menu_: members are built in this order, and menu_ takes the raw
    // pointer from here. Destruction runs in reverse, so the service is still held while the
    // controller is torn down.
    std::shared_ptr<api::AnalyticsService> analytics_;
    MainMenuController menu_;
    MenuSlot slot_;
};

// Keeps the shared slot instead of a menu pointer, because the menu may not have been made when
// this adapter is constructed.
class StoryFlowOverController final : public Services::StoryFlow {
public:
    StoryFlowOverController(std::shared_ptr<api::AnalyticsService> analytics, player::ui::GameUIView* view,
                            MenuSlot slot)
        : analytics_(std::move(analytics)), flow_(analytics_.get(), view), slot_(std::move(slot)) {}

    void SetLanguage(const std::string& title) override { flow_.SetLanguage(title); }
    bool IsJpTextShown() override { return flow_.IsJpTextShown(); }
    // Not part of the StoryFlow interface; Make can call it because it still holds the concrete
    // type.
    player::ui::GameUIController& GameUI() { return flow_.GameUI(); }
    void Init(std::shared_ptr<player::DramaData> drama, Services::Action uploadSave, Services::Action playFromSave,
              api::GameServer* client, player::orlenna::SaveDataStore* save, player::TranscriptRecorder* backlog,
              std::function<void(std::optional<api::UserStatus>)> updateUserStatus,
              std::function<void(std::string, Services::Action)> showNetworkError) override {
        // The slot is read here, at call time, and yields null if no menu exists. The flow reports
        // a plain status, which the wrapper turns into a filled optional, so updateUserStatus
        // never gets none by this route.
        flow_.Init(
            std::move(drama), std::move(uploadSave), std::move(playFromSave), client, *slot_, save, backlog,
            [updateUserStatus = std::move(updateUserStatus)](api::UserStatus status) {
                if (updateUserStatus) updateUserStatus(std::move(status));
            },
            std::move(showNetworkError));
    }

private:
    std::shared_ptr<api::AnalyticsService> analytics_;
    StoryFlowController flow_;
    MenuSlot slot_;
};

class AdsOverService final : public Services::Ads {
public:
    explicit AdsOverService(const std::string& uuid) : ads_(uuid) {}
    bool IsAdAvailable(Services::AdKind kind) override { return ads_.IsAdAvailable(Kind(kind)); }
    Services::AdKind GetAvailableAdKind() override {
        // Converts by number, as Kind does in the other direction, so both AdKind enums must keep
        // equal values: RewardedVideo travels as 1 either way.
        return static_cast<Services::AdKind>(static_cast<int32_t>(ads_.GetAvailableAdKind()));
    }
    void ShowAd(Services::AdKind kind, Services::Action onSuccess, Services::Action onFailure) override {
        ads_.ShowAd(Kind(kind), std::move(onSuccess), std::move(onFailure));
    }
    void ShowOfferwall(Services::Action onClosed, Services::Action onFailed) override {
        ads_.ShowOfferwall(std::move(onClosed), std::move(onFailed));
    }

private:
    static AdKind Kind(Services::AdKind kind) { return static_cast<AdKind>(static_cast<int32_t>(kind)); }
    AdService ads_;
};

// Has no state of its own; two instances would act on the same registry.
class RegistryMinigames final : public Services::Minigames {
public:
    std::vector<std::string> GetGameNames() override { return MinigameRegistry::GetGameNames(); }
    void SetAvailable(bool available) override { MinigameRegistry::SetAvailable(available); }
    void SetPoints(int32_t points) override { MinigameRegistry::SetPoints(points); }
    void StartGame(const std::string& name, std::function<void(ResultCallback)> onRequestResult,
                   Services::Action onResult, Services::Action onExit) override {
        // Two callbacks are adapted, one inside the other. When the game asks for a result, the
        // outer lambda wraps the game's onSpin as a ResultCallback and hands it to
        // onRequestResult. An answer of 50 points with no symbol then reaches the game as
        // onSpin(50, "").
        MinigameRegistry::StartGame(
            name,
            [onRequestResult = std::move(onRequestResult)](MinigameResult onSpin) {
                if (!onRequestResult) return;
                onRequestResult([onSpin = std::move(onSpin)](int32_t points, std::optional<std::string> symbol) {
                    if (onSpin) onSpin(points, symbol.value_or(""));
                });
            },
            std::move(onResult), std::move(onExit));
    }
};

class LocalReminders final : public Services::Notifications {
public:
    void Schedule(int32_t id, const std::string& text, const std::string& title, int32_t delaySeconds) override {
        LocalNotifications::Schedule(id, text, title, delaySeconds);
    }
    void Cancel(int32_t id) override { LocalNotifications::Cancel(id); }
};

class PlatformServices final : public Services::Platform {
public:
    explicit PlatformServices(std::function<void()> quit) : quit_(std::move(quit)) {}
    // The opener is looked up at each call and not kept.
    void OpenUrl(const std::string& url) override { platform::UrlOpener::Current().Open(url); }
    void Quit() override {
        if (quit_) quit_();
    }

private:
    std::function<void()> quit_;
};

} // namespace

AppControllerServices AppControllerWiring::Make(player::ui::GameUIView* gameView, std::function<void()> quit,
                                                std::function<void(player::ui::GameUIController&)> onGameUI) {
    AppControllerServices services;
    // Starts null and is shared by both factories and the adapters they make, so it stays alive
    // until the last of them is gone, in whatever order they are destroyed.
    auto slot = std::make_shared<MainMenuController*>(nullptr);
    services.makeMenu = [slot](std::shared_ptr<api::AnalyticsService> analytics) {
        return std::make_unique<MenuOverController>(std::move(analytics), slot);
    };
    // gameView is captured as a raw pointer, so it must still be valid, or null, when the factory
    // runs, not just during Make.
    services.makeStoryFlow = [slot, gameView, onGameUI](std::shared_ptr<api::AnalyticsService> analytics) {
        auto flow = std::make_unique<StoryFlowOverController>(std::move(analytics), gameView, slot);
        // Runs before the caller receives the adapter, and again for each story flow the factory
        // makes.
        if (onGameUI) onGameUI(flow->GameUI());
        return flow;
    };
    services.makeAds = [](const std::string& uuid) { return std::make_unique<AdsOverService>(uuid); };
    services.minigames = std::make_unique<RegistryMinigames>();
    services.notifications = std::make_unique<LocalReminders>();
    services.platform = std::make_unique<PlatformServices>(std::move(quit));
    return services;
}

} // namespace narravel::app
