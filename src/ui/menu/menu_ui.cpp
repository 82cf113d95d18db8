/*
 * Switches between the menu panels and passes the controller's values on to the views. The methods
 * that open a panel record its code, hide all panels through ResetPanels, show their own and then
 * set returnToMainMenu_, which decides whether closing steps back to the main menu. Closing
 * buttons and the back key read that flag together with IsOverlayOpen. The header flags are stored
 * here and applied again on each panel change. Views are reached through references that are
 * tested first, so a menu lacking a part skips the calls to it.
 */
#include "ui/menu/menu_ui.h"

#include "platform/core/statics.h"
#include "platform/input/input.h"
#include "platform/services/crash_reporter.h"
#include "ui/localization.h"

namespace narravel::player::ui {

using namespace platform;

MenuUI* MenuUI::Instance = nullptr;

namespace {

// Joined during static initialisation; the callback clears the pointer when it is run.
const bool kJoined = Statics::Join("ui.menu", [] { MenuUI::Instance = nullptr; });

constexpr size_t kMaxScreenCode = 1024;

// The open screen goes to the crash reporter's "ui" key; a reporter that refuses it costs nothing.
void RecordScreen(const std::string& code) {
    try {
        // substr takes at most 1024 characters and accepts shorter strings, so "mm" goes through
        // whole.
        CrashReporter::Current().SetUserMetadata("ui", code.substr(0, kMaxScreenCode));
    } catch (...) {
    }
}

} // namespace

MenuUI::MenuUI() { Instance = this; }

MenuUI::~MenuUI() {
    // If a second MenuUI was made since, Instance already points to it and must survive the end of
    // the first.
    if (Instance == this) Instance = nullptr;
}

// --- panels ------------------------------------------------------------------------------------------------

void MenuUI::ResetPanels(bool opening) {
    // Moving from one panel to another also comes through here, so OnMenuOpened can be called
    // several times before one OnMenuClosed. The caller shows its own panel after this returns.
    if (opening) {
        if (OnMenuOpened) OnMenuOpened();
    } else {
        RecordScreen("");
        // Asked before the loop below hides the panels, because IsOverlayOpen reads their
        // visibility.
        if (IsOverlayOpen() && OnMenuClosed) OnMenuClosed();
    }
    if (Entity* root = _menuRoot.Get()) {
        // A copy of the child list, so a handler that changes the children while a panel is
        // switched off cannot invalidate the loop.
        const std::vector<Entity*> panels = root->Children();
        for (Entity* panel : panels)
            panel->SetActive(false);
    }
    if (Entity* fade = _fade.Get()) fade->SetActive(opening);
    if (ShopHeaderUI* header = _shopHeader.Get()) {
        header->SetRubiesVisible(rubiesShown_);
        header->SetTicketsVisible(ticketsShown_);
    }
}

void MenuUI::OpenShop(ShopTab tab) {
    RecordScreen("sh");
    ShopUI* shop = _shop.Get();
    // With the shop already open only the tab changes: OnMenuOpened is not called and
    // returnToMainMenu_ keeps its value.
    if (shop && shop->IsVisible()) {
        shop->SelectTab(tab);
        return;
    }
    // Read before ResetPanels, which hides the main menu; read afterwards it would be false
    // whenever that panel is a child of the menu root.
    const bool fromMainMenu = _mainMenu.Get() && _mainMenu->IsVisible();
    ResetPanels(true);
    if (ShopHeaderUI* header = _shopHeader.Get()) header->SetVisible(true);
    if (shop) {
        shop->SetVisible(true);
        shop->SelectTab(tab);
    }
    returnToMainMenu_ = fromMainMenu;
}

void MenuUI::ShowShop(int tab) {
    OpenShop(tab == 1 ? ShopTab::Tickets : tab == 2 ? ShopTab::Exchange : ShopTab::Rubies);
}

void MenuUI::ShowMainMenu() {
    RecordScreen("mm");
    ResetPanels(true);
    if (MainMenuUI* menu = _mainMenu.Get()) menu->SetVisible(true);
    // The main menu is the top level, so the next close shuts the menu instead of showing this
    // panel again.
    returnToMainMenu_ = false;
}

void MenuUI::OpenGameSettings() {
    RecordScreen("gs");
    ResetPanels(true);
    if (GameSettingsUI* panel = _gameSettings.Get()) panel->SetVisible(true);
    // Unlike the shop, the settings panels lead back to the main menu wherever they were opened
    // from.
    returnToMainMenu_ = true;
}

void MenuUI::OpenUserSettings() {
    RecordScreen("us");
    ResetPanels(true);
    if (UserSettingsUI* panel = _userSettings.Get()) panel->SetVisible(true);
    returnToMainMenu_ = true;
}

void MenuUI::OpenGeneralSettings() {
    RecordScreen("gns");
    ResetPanels(true);
    if (GeneralSettingsUI* panel = _generalSettings.Get()) panel->SetVisible(true);
    returnToMainMenu_ = true;
}

void MenuUI::OpenSeasonSelection(bool closable) {
    RecordScreen("ss");
    const bool fromMainMenu = _mainMenu.Get() && _mainMenu->IsVisible();
    ResetPanels(true);
    if (SeasonSelectionUI* seasons = _seasonSelection.Get()) {
        seasons->SetVisible(true);
        // "Back" needs a main menu to return to, so it shows only when the reader came from there.
        seasons->SetBackVisible(fromMainMenu);
        seasons->SetClosable(closable);
    }
    returnToMainMenu_ = fromMainMenu;
}

void MenuUI::CloseOverlay() { ResetPanels(false); }

bool MenuUI::IsOverlayOpen() const {
    // Covers the settings panels, whose own visibility is not tested below.
    if (returnToMainMenu_) return true;
    if (const ShopUI* shop = _shop.Get(); shop && shop->IsVisible()) return true;
    if (const MainMenuUI* menu = _mainMenu.Get(); menu && menu->IsVisible()) return true;
    const SeasonSelectionUI* seasons = _seasonSelection.Get();
    // A season selection that may not be closed does not count as an overlay by itself, so the
    // close button and the back key do not shut it.
    return seasons && seasons->visible() && seasons->closable();
}

// --- button handlers and the back key ----------------------------------------------------------------------

void MenuUI::OnHomeBtn() { ShowMainMenu(); }
void MenuUI::OnShopRuby() { OpenShop(ShopTab::Rubies); }
void MenuUI::OnShopTicket() { OpenShop(ShopTab::Tickets); }

void MenuUI::OnCloseBtn() {
    // One level per press: from the game settings the first press shows the main menu and the
    // second closes it.
    if (returnToMainMenu_)
        ShowMainMenu();
    else if (IsOverlayOpen())
        ResetPanels(false);
}

void MenuUI::OnCloseAllBtn() {
    if (IsOverlayOpen()) ResetPanels(false);
}

void MenuUI::OnBackKey() {
    if (MenuModalUI* modal = _modal.Get(); modal && modal->HasModals()) {
        modal->CloseTopmost();
        return;
    }
    if (returnToMainMenu_) {
        ShowMainMenu();
        return;
    }
    if (IsOverlayOpen()) {
        ResetPanels(false);
        return;
    }
    // A handler that returns false lets the press go on to the exit question.
    if (BackHandler && BackHandler()) return;
    if (!OnExit) return;
    MenuModalUI* modal = _modal.Get();
    if (!modal) return;
    // The answer may come after this menu is gone, so the callback holds a Ref instead of this and
    // looks the menu up again. OnExit is tested again too, since it may have been unset meanwhile.
    Ref<MenuUI> self(this);
    modal->ShowConfirm("", Localization::GetText(Localization("TXT_CONFIRM_EXIT")), [self](bool yes) {
        if (MenuUI* menu = self.Get(); yes && menu && menu->OnExit) menu->OnExit();
    });
}

// A press another view already acted on (the backlog, a story dialog) does nothing more here.
void MenuUI::Update() {
    // However many presses are taken, OnBackKey runs once per Update.
    if (Input::TakeKeyDown(KeyCode::Escape) > 0) OnBackKey();
}

// --- setters -----------------------------------------------------------------------------------------------

void MenuUI::SetSeasons(const std::optional<std::vector<SeasonInfo>>& seasons) {
    if (SeasonSelectionUI* s = _seasonSelection.Get()) s->SetSeasons(seasons);
}

void MenuUI::SelectSeason(const std::string& seasonId) {
    if (SeasonSelectionUI* s = _seasonSelection.Get()) s->SelectSeason(seasonId);
}

void MenuUI::SetShopItems(std::optional<std::vector<ShopItemInfo>> items, std::function<void()> onEarnPoints) {
    ShopUI* shop = _shop.Get();
    if (!shop) return;
    shop->SetItems(std::move(items));
    shop->SetEarnPointsAction(std::move(onEarnPoints));
}

void MenuUI::SetEarnPoints(int points) {
    if (ShopUI* shop = _shop.Get()) shop->SetEarnPoints(points);
}

void MenuUI::SetRubies(int rubies) {
    if (ShopHeaderUI* header = _shopHeader.Get()) header->SetRubies(rubies);
}

void MenuUI::SetTickets(int tickets) {
    if (ShopHeaderUI* header = _shopHeader.Get()) header->SetTickets(tickets);
}

void MenuUI::SetTicketRefillTime(int seconds) {
    if (ShopHeaderUI* header = _shopHeader.Get())
        if (CountdownLabelUI* counter = header->_counter.Get()) counter->SetTimer(seconds);
}

int64_t MenuUI::TicketRefillSecondsLeft() const {
    const ShopHeaderUI* header = _shopHeader.Get();
    return header ? header->RefillSecondsLeft() : 0;
}

void MenuUI::UpdateHeaderVisible() {
    ShopHeaderUI* header = _shopHeader.Get();
    if (!header) return;
    const bool shopOpen = _shop.Get() && _shop->IsVisible();
    // The shop needs the header whatever the flags say; otherwise one shown counter is enough to
    // keep it.
    header->SetVisible(shopOpen || rubiesShown_ || ticketsShown_);
}

void MenuUI::SetRubiesShown(bool shown) {
    // Stored first because UpdateHeaderVisible reads it; ResetPanels applies it again later.
    rubiesShown_ = shown;
    UpdateHeaderVisible();
    if (ShopHeaderUI* header = _shopHeader.Get()) header->SetRubiesVisible(shown);
}

void MenuUI::SetTicketsShown(bool shown) {
    ticketsShown_ = shown;
    UpdateHeaderVisible();
    if (ShopHeaderUI* header = _shopHeader.Get()) header->SetTicketsVisible(shown);
}

void MenuUI::SetVideoButton(std::function<void()> onPressed) {
    VideoAdsBtnUI* button = _videoBtn.Get();
    if (!button) return;
    button->SetShown(true);
    button->onPressed = std::move(onPressed);
}

void MenuUI::SetVideoAvailableTime(int seconds) {
    if (VideoAdsBtnUI* button = _videoBtn.Get()) button->SetTimer(seconds);
}

void MenuUI::BindMainMenuButton(MainMenuUI::ButtonID id, std::function<void()> onClick, bool badge) {
    if (MainMenuUI* menu = _mainMenu.Get()) menu->SetButton(id, std::move(onClick), badge);
}

void MenuUI::BindUserSettingsButton(UserSettingsUI::ButtonID id, std::function<void()> onClick) {
    // Both panels carry these buttons. The first call gets a copy and the last one takes the
    // callback by move; in the other order the second panel would receive a moved-from function.
    if (UserSettingsUI* panel = _userSettings.Get()) panel->SetButton(id, onClick);
    if (GeneralSettingsUI* panel = _generalSettings.Get()) panel->SetButton(id, std::move(onClick));
}

void MenuUI::SetUserId(const std::string& userId) {
    if (UserSettingsUI* panel = _userSettings.Get()) panel->SetUserId(userId);
    if (GeneralSettingsUI* panel = _generalSettings.Get()) panel->SetUserId(userId);
}

void MenuUI::BindSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChanged) {
    // Copied here and moved below, so both panels report to the same callback.
    if (GameSettingsUI* panel = _gameSettings.Get()) panel->SetSlider(id, value, onChanged);
    if (GeneralSettingsUI* panel = _generalSettings.Get()) panel->SetSlider(id, value, std::move(onChanged));
}

void MenuUI::BindTextAnimationToggle(bool on, std::function<void(bool)> onChanged) {
    if (GameSettingsUI* panel = _gameSettings.Get()) panel->SetTextAnimation(on, onChanged);
    if (GeneralSettingsUI* panel = _generalSettings.Get()) panel->SetTextAnimation(on, std::move(onChanged));
}

void MenuUI::SetButtonsVisible(bool visible) {
    if (Entity* buttons = _buttons.Get()) buttons->SetActive(visible);
}

void MenuUI::SetVisible(bool visible) { GetEntity().SetActive(visible); }

void MenuUI::ShowDebugText(const std::string& text) {
    Label* label = _debugText.Get();
    if (!label) return;
    label->SetText(text);
    // The builder leaves this label inactive, so setting the text alone would show nothing.
    label->GetEntity().SetActive(true);
}

} // namespace narravel::player::ui
