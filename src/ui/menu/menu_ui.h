#pragma once
// MenuUI: the root of the menu screens. It owns the panels the reader moves between outside a chapter
// (main menu, shop, game / user / general settings, season selection; at most one shown), the shop header
// with the ruby and ticket counters, the rewarded-video button, the menu's modal root, a fade backdrop
// behind an open panel and the button bar shown over the story. It decides which panel is open, what the
// back key (Escape, also the system back button) does, when the header counters show, and records the open
// screen for crash reports (metadata key "ui": "mm", "sh", "gs", "us", "gns", "ss", "" when closed).
//
// There is one MenuUI in the app, reached through MenuUI::Instance (the one made last). The main-menu
// controller binds the buttons, fills the shop, seasons and settings through the setters below and sets the
// callbacks. Back key, each frame while the menu UI is active: the top menu modal first (only it); else
// back to the main menu from a sub-screen; else close the open panel; else BackHandler; else, with OnExit
// set, the "TXT_CONFIRM_EXIT" confirmation, whose yes calls OnExit.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/ui/label.h"
#include "ui/menu/game_settings_ui.h"
#include "ui/menu/main_menu_ui.h"
#include "ui/menu/season_selection_ui.h"
#include "ui/menu/shop_header_ui.h"
#include "ui/menu/shop_ui.h"
#include "ui/menu/user_settings_ui.h"
#include "ui/modals/modal_roots.h"

namespace narravel::player::ui {

class MenuUI : public platform::Behaviour {
public:
    MenuUI();
    ~MenuUI() override;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    // Builds the whole menu view on a new canvas (reference 1080 x 1920) drawn by `camera`, over the
    // in-game UI and under the loading screen. The panels start hidden; the button bar starts hidden.
    static MenuUI* Build(platform::World& world, platform::Camera* camera);
    // The MenuUI made last, or null.
    static MenuUI* Instance;

    // The view's parts.
    platform::Ref<platform::Entity> _menuRoot;
    platform::Ref<MainMenuUI> _mainMenu;
    platform::Ref<ShopUI> _shop;
    platform::Ref<GameSettingsUI> _gameSettings;
    platform::Ref<UserSettingsUI> _userSettings;
    platform::Ref<GeneralSettingsUI> _generalSettings;
    platform::Ref<SeasonSelectionUI> _seasonSelection;
    platform::Ref<MenuModalUI> _modal;
    platform::Ref<platform::Entity> _fade;
    platform::Ref<platform::Entity> _buttons;
    platform::Ref<ShopHeaderUI> _shopHeader;
    platform::Ref<VideoAdsBtnUI> _videoBtn;
    platform::Ref<platform::Label> _debugText;

    // Set by the owner; unset ones are skipped.
    std::function<void()> OnMenuOpened;
    std::function<void()> OnMenuClosed;
    std::function<void()> OnExit;
    std::function<bool()> BackHandler; // true: it handled the back key

    // The menu's modal root (null when the view has none).
    MenuModalUI* Modal() const { return _modal.Get(); }

    // --- panels
    // Already on the shop: only switches the tab.
    void OpenShop(ShopTab tab);
    // Tab as a number: 0 rubies, 1 tickets, 2 exchange (other numbers: rubies).
    void ShowShop(int tab);
    void ShowMainMenu();
    void OpenGameSettings();
    void OpenUserSettings();
    void OpenGeneralSettings();
    void OpenSeasonSelection(bool closable);
    void CloseOverlay();
    bool IsOverlayOpen() const;

    // --- button handlers of the view
    void OnHomeBtn();
    void OnShopRuby();
    void OnShopTicket();
    void OnCloseBtn();
    void OnCloseAllBtn();
    // What the back key does (also called by Update for each Escape press of the frame).
    void OnBackKey();

    // --- setters of the main-menu controller
    void SetSeasons(const std::optional<std::vector<SeasonInfo>>& seasons);
    void SelectSeason(const std::string& seasonId);
    void SetShopItems(std::optional<std::vector<ShopItemInfo>> items, std::function<void()> onEarnPoints);
    void SetEarnPoints(int points);
    void SetRubies(int rubies);
    void SetTickets(int tickets);
    void SetTicketRefillTime(int seconds);
    int64_t TicketRefillSecondsLeft() const;
    void SetRubiesShown(bool shown);
    void SetTicketsShown(bool shown);
    // The same two flags under the names the app's controllers use.
    void SetHeaderFlagA(bool shown) { SetRubiesShown(shown); }
    void SetHeaderFlagB(bool shown) { SetTicketsShown(shown); }
    void SetVideoButton(std::function<void()> onPressed);
    void SetVideoAvailableTime(int seconds);
    void BindMainMenuButton(MainMenuUI::ButtonID id, std::function<void()> onClick, bool badge = false);
    void BindUserSettingsButton(UserSettingsUI::ButtonID id, std::function<void()> onClick);
    void SetUserId(const std::string& userId);
    void BindSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChanged);
    void BindTextAnimationToggle(bool on, std::function<void(bool)> onChanged);
    void SetButtonsVisible(bool visible);
    void SetVisible(bool visible);
    void ShowDebugText(const std::string& text);

    // State (tests, tools).
    bool returnToMainMenu() const { return returnToMainMenu_; }
    bool rubiesShown() const { return rubiesShown_; }

protected:
    void Update() override;

private:
    void ResetPanels(bool opening);
    void UpdateHeaderVisible();

    bool returnToMainMenu_ = false;
    bool rubiesShown_ = false;
    bool ticketsShown_ = false;
};

// Every key the menu views use, with an English text (tools and the desktop player).
class MenuTexts {
public:
    static const std::map<std::string, std::string>& English();
};

} // namespace narravel::player::ui
