// The menu root: which panel opens, what close and the back key do, the screen codes for crash reports,
// the header counters, the main-menu buttons, and the look of an open and a closed menu on pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/selectable.h"
#include "support/log_capture.h"
#include "support/menu_ui_fixture.h"

namespace narravel::test {
namespace {

using namespace player::ui;
using platform::Button;
using platform::Entity;

// Drives the menu root through its opening calls, its close buttons and the back key. Each test
// compares several traces of one action: the active panel, the recorded screen code, the flag that
// says where closing leads, and counts of the opened and closed callbacks. Opening replaces the
// panel on show, and going back either returns to the main menu or closes everything, depending on
// that flag. Modals come before panels for the back key, and quitting is asked about last. The
// final test checks the drawn picture.
class MenuTest : public MenuUiTest {
protected:
    void SetUp() override {
        MenuUiTest::SetUp();
        Build();
        menu->OnMenuOpened = [this] { ++opened; };
        menu->OnMenuClosed = [this] { ++closed; };
    }
    // Counts everything active directly under the menu root. The fade and the shop header can be
    // visible at the same time as a panel, so they must not be active children there, or the count
    // of 1 would fail.
    int VisiblePanels() const { return int(ActiveChildren(menu->_menuRoot.Get()).size()); }
    int opened = 0, closed = 0;
};

TEST_F(MenuTest, EachOpenShowsOnePanelRecordsItsScreenAndSetsWhereCloseGoes) {
    struct Case {
        std::function<void(MenuUI&)> open;
        std::string code;
        std::function<bool(MenuUI&)> shown;
        bool returnsToMainMenu;
    };
    // The settings screens lead back to the main menu even when opened on their own. The shop and
    // the season selection do so only when opened from it, so they expect false here.
    const Case cases[] = {
        {[](MenuUI& m) { m.ShowMainMenu(); }, "mm", [](MenuUI& m) { return m._mainMenu->IsVisible(); }, false},
        {[](MenuUI& m) { m.OpenGameSettings(); }, "gs", [](MenuUI& m) { return m._gameSettings->IsVisible(); }, true},
        {[](MenuUI& m) { m.OpenUserSettings(); }, "us", [](MenuUI& m) { return m._userSettings->IsVisible(); }, true},
        {[](MenuUI& m) { m.OpenGeneralSettings(); }, "gns", [](MenuUI& m) { return m._generalSettings->IsVisible(); },
         true},
        {[](MenuUI& m) { m.OpenShop(ShopTab::Tickets); }, "sh", [](MenuUI& m) { return m._shop->IsVisible(); }, false},
        {[](MenuUI& m) { m.OpenSeasonSelection(true); }, "ss",
         [](MenuUI& m) { return m._seasonSelection->IsVisible(); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Closes everything without going through the main menu, so each case starts with nothing
        // open. A detour would also raise the opened count and break the exact check at the end of
        // the loop.
        menu->CloseOverlay();
        c.open(*menu);
        EXPECT_EQ(Screen(), c.code);
        EXPECT_TRUE(c.shown(*menu)) << c.code;
        EXPECT_EQ(VisiblePanels(), 1) << c.code;
        EXPECT_TRUE(menu->_fade->ActiveSelf()) << c.code;
        EXPECT_EQ(menu->returnToMainMenu(), c.returnsToMainMenu) << c.code;
        EXPECT_EQ(opened, ++n);
    }
    menu->CloseOverlay();
    EXPECT_EQ(Screen(), "");
    EXPECT_EQ(VisiblePanels(), 0);
    EXPECT_FALSE(menu->_fade->ActiveSelf());
}

TEST_F(MenuTest, TheShopFromTheMainMenuGoesBackToItAndFromTheStoryCloses) {
    menu->ShowMainMenu();
    menu->OpenShop(ShopTab::Rubies);
    // Where closing leads is settled at the moment of opening, from whether the main menu was
    // showing.
    EXPECT_TRUE(menu->returnToMainMenu());
    PressEscape();
    EXPECT_TRUE(menu->_mainMenu->IsVisible());
    EXPECT_FALSE(menu->_shop->IsVisible());
    EXPECT_EQ(Screen(), "mm");
    // Going back one level is not a close. The closed callback runs only when the last panel goes,
    // as the next step shows.
    EXPECT_EQ(closed, 0);

    menu->CloseOverlay();
    EXPECT_EQ(closed, 1);
    menu->ShowShop(1); // from the story: the main menu is hidden
    EXPECT_FALSE(menu->returnToMainMenu());
    PressEscape();
    EXPECT_EQ(VisiblePanels(), 0);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Screen(), "");
}

TEST_F(MenuTest, OpeningTheOpenShopOnlySwitchesTheTab) {
    menu->ShowMainMenu();
    menu->OpenShop(ShopTab::Rubies);
    Frames(1);
    // Two openings so far, the main menu and the shop.
    ASSERT_EQ(opened, 2);
    menu->ShowShop(2);
    EXPECT_EQ(opened, 2);
    // The flag must survive the tab switch. The main menu is hidden by now, so working it out
    // afresh would give false and the back key would close everything.
    EXPECT_TRUE(menu->returnToMainMenu());
    EXPECT_EQ(menu->_shop->CurrentTab(), ShopTab::Exchange);
    EXPECT_TRUE(menu->_shop->_exchangeTab->isOn());
}

TEST_F(MenuTest, ClosingWithNothingOpenCallsNobody) {
    // Both buttons first check that something is open, so no screen code is recorded. CloseOverlay
    // has no such condition and records the empty code, but still calls neither callback.
    menu->OnCloseBtn();
    menu->OnCloseAllBtn();
    EXPECT_EQ(Screen(), "<unset>") << "the close buttons do nothing";
    menu->CloseOverlay();
    EXPECT_EQ(Screen(), "") << "closing records the empty screen";
    EXPECT_EQ(opened + closed, 0);
}

TEST_F(MenuTest, TheBackKeyGoesToTheTopModalOnly) {
    menu->ShowMainMenu();
    menu->OpenShop(ShopTab::Rubies);
    int answered = 0;
    // Three layers are stacked now: main menu, shop and confirmation. One press of the back key
    // may take away only the top one.
    menu->Modal()->ShowConfirm("", "Sure?", [&](bool) { ++answered; });
    PressEscape();
    EXPECT_EQ(answered, 1) << "the confirmation was cancelled";
    EXPECT_FALSE(menu->Modal()->HasModals());
    EXPECT_TRUE(menu->_shop->IsVisible()) << "the panel below stays";

    // A dialog that ignores the back key keeps the menu as it is.
    menu->Modal()->ShowNameInput("Name?", "", 10, false, [&](OptionalText) { ++answered; });
    // The name input stays open and still uses up the key, so nothing below it reacts and its
    // callback is not run.
    PressEscape();
    EXPECT_TRUE(menu->Modal()->HasModals());
    EXPECT_TRUE(menu->_shop->IsVisible());
    EXPECT_EQ(answered, 1);
}

TEST_F(MenuTest, TheBackKeyWithNothingOpenAsksTheHandlerThenConfirmsQuitting) {
    // Tried before an exit action is set: without one the key has nothing to offer and no dialog
    // appears.
    PressEscape();
    EXPECT_FALSE(menu->Modal()->HasModals()) << "no exit action: nothing to confirm";

    int exits = 0, asked = 0;
    // Captured by reference, so the test can change the handler's answer later without installing
    // a new handler.
    bool handled = true;
    menu->OnExit = [&] { ++exits; };
    menu->BackHandler = [&] {
        ++asked;
        return handled;
    };
    PressEscape();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(menu->Modal()->HasModals()) << "the handler took the key";

    // Now the handler declines, and the key goes on to the quit confirmation.
    handled = false;
    PressEscape();
    ASSERT_TRUE(menu->Modal()->HasModals());
    ModalConfirm* confirm = menu->Modal()->_confirm.Get();
    EXPECT_EQ(confirm->_message->text(), "Do you want to quit?");
    confirm->OnCancel();
    EXPECT_EQ(exits, 0);
    // A cancelled confirmation must leave the menu ready to ask again. Only the OK on this second
    // one runs the exit action.
    PressEscape();
    menu->Modal()->_confirm->OnOK();
    EXPECT_EQ(exits, 1);
}

TEST_F(MenuTest, ASeasonSelectionThatCannotBeClosedLeavesTheBackKeyToQuitting) {
    int exits = 0;
    menu->OnExit = [&] { ++exits; };
    // A selection that cannot be closed is visible but does not count as an open overlay. Close
    // buttons and back key therefore pass it by, and the key ends at the quit confirmation, which
    // needs the exit action set above.
    menu->OpenSeasonSelection(false);
    EXPECT_FALSE(menu->IsOverlayOpen());
    EXPECT_FALSE(menu->_seasonSelection->_closeBtn->ActiveSelf());
    EXPECT_FALSE(menu->_seasonSelection->_backBtn->ActiveSelf());
    menu->OnCloseAllBtn();
    EXPECT_TRUE(menu->_seasonSelection->IsVisible());
    PressEscape();
    EXPECT_TRUE(menu->_seasonSelection->IsVisible());
    EXPECT_TRUE(menu->Modal()->HasModals()) << "the quit confirmation";

    // Opened from the main menu it is a sub-screen with a back button.
    menu->Modal()->CloseAll();
    menu->ShowMainMenu();
    menu->OpenSeasonSelection(true);
    EXPECT_TRUE(menu->_seasonSelection->_backBtn->ActiveSelf());
    EXPECT_TRUE(menu->_seasonSelection->_closeBtn->ActiveSelf());
    // Opened from the main menu, the same screen is left with one key press, back to the main menu
    // and without a quit dialog.
    PressEscape();
    EXPECT_TRUE(menu->_mainMenu->IsVisible());

    // Closed, a closable season selection no longer counts as open: the back key asks to quit again.
    menu->CloseOverlay();
    menu->OpenSeasonSelection(true);
    menu->CloseOverlay();
    EXPECT_FALSE(menu->IsOverlayOpen());
    // Remembered before the key press, to show that the key does not close an already closed
    // screen a second time.
    const int closedBefore = closed;
    PressEscape();
    EXPECT_EQ(closed, closedBefore);
    EXPECT_TRUE(menu->Modal()->HasModals());
}

TEST_F(MenuTest, TheHeaderShowsWithTheShopOrItsFlagsAndItsCountersFollowTheFlags) {
    ShopHeaderUI* header = menu->_shopHeader.Get();
    EXPECT_FALSE(header->IsVisible());
    menu->SetHeaderFlagA(true);
    EXPECT_TRUE(header->IsVisible());
    EXPECT_TRUE(header->_rubyRect->ActiveSelf());
    // The header stays as long as one of its two counters is shown. Hiding the tickets leaves the
    // rubies, and only hiding those as well takes it away.
    menu->SetTicketsShown(false);
    EXPECT_TRUE(header->IsVisible()) << "the ruby flag still holds it";
    EXPECT_FALSE(header->_ticketRect->ActiveSelf());
    menu->SetRubiesShown(false);
    EXPECT_FALSE(header->IsVisible());

    // Both counters are switched off at this point, yet the shop shows the header anyway, and its
    // tab decides which counter appears.
    menu->OpenShop(ShopTab::Tickets);
    Frames(1);
    EXPECT_TRUE(header->IsVisible());
    EXPECT_FALSE(header->_rubyRect->ActiveSelf()) << "the tickets tab shows only tickets";
    EXPECT_TRUE(header->_ticketRect->ActiveSelf());
    menu->SetRubies(12);
    menu->SetTickets(3);
    EXPECT_EQ(header->_ruby->text(), "12");
    EXPECT_EQ(header->_ticket->text(), "3");
    menu->SetTicketRefillTime(90);
    EXPECT_EQ(menu->TicketRefillSecondsLeft(), 90);
    // The time left is worked out from the clock when it is asked for, so moving the clock is
    // enough and no frame is needed. 90 s minus 100 s is past the end; the check accepts zero or
    // less.
    now += 100;
    EXPECT_LE(menu->TicketRefillSecondsLeft(), 0);
}

TEST_F(MenuTest, MainMenuButtonsAreBoundReplacedAndHidden) {
    MainMenuUI* main = menu->_mainMenu.Get();
    Entity* shop = main->_content->Find("BtnShop");
    ASSERT_NE(shop, nullptr);
    Entity* badge = shop->Find("Badge");
    int first = 0, second = 0;
    menu->BindMainMenuButton(
        MainMenuUI::ButtonID::Shop, [&] { ++first; }, true);
    // Bound twice in a row without unbinding. If the callbacks added up, one press would count in
    // both.
    menu->BindMainMenuButton(
        MainMenuUI::ButtonID::Shop, [&] { ++second; }, true);
    menu->ShowMainMenu();
    shop->GetComponent<Button>()->Press();
    EXPECT_EQ(first, 0) << "a new binding replaces the old one";
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(badge->ActiveSelf());

    // The badge argument is ignored when the callback is null, so the badge keeps its earlier
    // state under the hidden button.
    menu->BindMainMenuButton(MainMenuUI::ButtonID::Shop, nullptr, false);
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_TRUE(badge->ActiveSelf()) << "hiding leaves the badge as it was";

    // Done last, because after the renaming the button can no longer be found by its name. A bind
    // then logs a warning and changes nothing.
    shop->SetName("Elsewhere");
    LogCapture log;
    menu->BindMainMenuButton(
        MainMenuUI::ButtonID::Shop, [] {}, false);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Button BtnShop not found"));
}

// Captions that hold a key are replaced from the table, while a caption that is plain text must
// come through the same step unchanged.
TEST_F(MenuTest, KeyCaptionsAreTranslatedAndPlainOnesStay) {
    menu->ShowMainMenu();
    Frames(1);
    Entity* content = menu->_mainMenu->_content.Get();
    EXPECT_EQ(content->Find("BtnSeasons/Text")->GetComponent<platform::Label>()->text(), "Seasons");
    EXPECT_EQ(content->Find("BtnMoreStories/Text")->GetComponent<platform::Label>()->text(), "More stories");
    EXPECT_EQ(content->Find("BtnFacebook/Text")->GetComponent<platform::Label>()->text(), "Facebook");
}

TEST_F(MenuTest, SettersReachTheirPanels) {
    menu->ShowDebugText("fps 60");
    EXPECT_TRUE(menu->_debugText->GetEntity().ActiveSelf());
    EXPECT_EQ(menu->_debugText->text(), "fps 60");
    menu->SetButtonsVisible(true);
    EXPECT_TRUE(menu->_buttons->ActiveSelf());
    int videos = 0;
    menu->SetVideoButton([&] { ++videos; });
    EXPECT_TRUE(menu->_videoBtn->IsShown());
    // One call has to reach two labels, since the user id appears in the user settings and in the
    // general settings.
    menu->SetUserId("u-42");
    EXPECT_EQ(menu->_userSettings->_userID->text(), "UserID: u-42");
    EXPECT_EQ(menu->_generalSettings->_userID->text(), "UserID: u-42");
    // Switches off the menu's own entity, above all the panels, so it comes after the checks on
    // them.
    menu->SetVisible(false);
    EXPECT_FALSE(menu->GetEntity().ActiveSelf());
}

TEST_F(MenuTest, AnOpenPanelCoversTheScreenAndAClosedMenuDrawsNothing) {
    auto px = Render();
    // Positions are fractions of the 270 by 480 picture, so (0.08, 0.5) is column 21 in row 240,
    // index 64821. The picture is passed in because two are compared.
    const auto at = [&](const std::vector<platform::Color32>& p, float fx, float fy) {
        return p[size_t(int(fy * 480)) * 270 + size_t(int(fx * 270))];
    };
    EXPECT_LT(at(px, 0.5f, 0.5f).r, 5) << "nothing drawn while closed";
    menu->ShowMainMenu();
    Frames(1);
    px = Render();
    // Columns 21 and 2 of the same row: the first lies on the card, the second in the narrow
    // margin beside it where only the fade is drawn.
    const platform::Color32 card = at(px, 0.08f, 0.5f), fade = at(px, 0.01f, 0.5f);
    EXPECT_GT(card.r, 200) << "the light card";
    EXPECT_LT(fade.r, 40) << "the dark fade at the screen's edge";
    // The seven blue buttons take nearly half of the card's middle column.
    int blue = 0;
    // Walks down the middle column, 135, and counts the pixels that are clearly more blue than
    // red.
    for (int y = 0; y < 480; ++y)
        if (const platform::Color32 c = at(px, 0.5f, float(y) / 480); c.b > c.r + 60) ++blue;
    // The limits are 168 and 264 of 480 rows. A missing or badly stretched set of buttons falls
    // outside them, while small changes of spacing do not.
    EXPECT_GT(blue, 480 * 35 / 100);
    EXPECT_LT(blue, 480 * 55 / 100);
}

} // namespace
} // namespace narravel::test
