// The settings panels (sliders and the text-animation toggle bound by the caller, the buttons, the user
// id and its copy notice) and the season selection (fixed or scrolled tiles, the current-season mark,
// taps, titles and covers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/texture.h"
#include "platform/input/clipboard.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "support/log_capture.h"
#include "support/menu_ui_fixture.h"

namespace narravel::test {
namespace {

using namespace player::ui;
using platform::Entity;

// Drives the settings panels and the season selection through the menu's own setters and reads the
// result from the widgets. One settings call serves two places: the panel that opens on its own
// and its counterpart in the general settings. The season tests hand over a list, which becomes
// tiles in either a fixed holder or a scrolled one, and a tap comes back through the callback
// stored with the season. Both fixtures build the menu first, since the panels are reached through
// it.
class SettingsTest : public MenuUiTest {
protected:
    void SetUp() override {
        MenuUiTest::SetUp();
        Build();
    }
    platform::Slider* SliderIn(GameSettingsUI* panel, const char* row) {
        // The row name is used twice: "MainVolume" gives the path "MainVolume/SliderMainVolume".
        // The result is used unchecked, so the row must exist.
        return panel->_content->Find(std::string(row) + "/Slider" + row)->GetComponent<platform::Slider>();
    }
};

TEST_F(SettingsTest, ASliderIsBoundOnBothPanelsAndARebindReplacesItsCallback) {
    std::vector<float> first, second;
    menu->BindSlider(GameSettingsUI::SliderID::MainVolume, 0.25f, [&](float v) { first.push_back(v); });
    platform::Slider* game = SliderIn(menu->_gameSettings.Get(), "MainVolume");
    platform::Slider* general = SliderIn(menu->_generalSettings->_gameSettings.Get(), "MainVolume");
    EXPECT_FLOAT_EQ(game->value(), 0.25f);
    EXPECT_FLOAT_EQ(general->value(), 0.25f);
    EXPECT_TRUE(first.empty()) << "setting the value reports to nobody yet";
    game->SetValue(0.5f);
    general->SetValue(0.75f);
    // Both sliders feed the one callback, in the order they were moved: 0.5 from the game panel,
    // then 0.75 from the general one.
    EXPECT_EQ(first, (std::vector<float>{0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(SliderIn(menu->_gameSettings.Get(), "AutoModeSpeed")->value(), 0) << "other rows untouched";

    first.clear();
    // The value is set before the callback is exchanged, so a slider that moves here still reports
    // to the old one. The game slider already stands at 0.5 and stays silent, while the general
    // one goes from 0.75 to 0.5 and adds the single 0.5 found in the first list.
    menu->BindSlider(GameSettingsUI::SliderID::MainVolume, 0.5f, [&](float v) { second.push_back(v); });
    game->SetValue(0.1f);
    EXPECT_EQ(second, (std::vector<float>{0.1f}));
    EXPECT_EQ(first, (std::vector<float>{0.5f})) << "only the general panel's slider moved on the rebind";
}

TEST_F(SettingsTest, SettingTheToggleReportsToNoCallbackAndAnInactivePanelReportsNothing) {
    std::vector<bool> oldCalls, newCalls;
    menu->BindTextAnimationToggle(false, [&](bool v) { oldCalls.push_back(v); });
    menu->OpenGameSettings();
    Frames(1);
    platform::Toggle* toggle = menu->_gameSettings->_textAnimation.Get();
    // The toggle really changes here, from off to on, on a visible panel. Unlike a slider's
    // rebind, this must reach neither the old callback nor the new one.
    menu->BindTextAnimationToggle(true, [&](bool v) { newCalls.push_back(v); });
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(oldCalls.empty());
    EXPECT_TRUE(newCalls.empty());
    toggle->SetIsOn(false);
    EXPECT_EQ(newCalls, (std::vector<bool>{false}));
    // From here on both panels are hidden. The next two lines try the two routes to a report,
    // changing the toggle and calling its handler directly, and the count must stay at the one
    // report made while the panel was open.
    menu->CloseOverlay();
    menu->_generalSettings->_gameSettings->_textAnimation->SetIsOn(false);
    menu->_generalSettings->_gameSettings->OnAnimationToggle(true);
    EXPECT_EQ(newCalls.size(), 1u) << "a change on a hidden panel is not reported";
}

TEST_F(SettingsTest, ButtonsAreBoundOrHiddenAndAMissingOneIsLogged) {
    int names = 0;
    menu->BindUserSettingsButton(UserSettingsUI::ButtonID::ChangeName, [&] { ++names; });
    menu->OpenUserSettings();
    menu->_userSettings->_content->Find("BtnChangeName")->GetComponent<platform::Button>()->Press();
    EXPECT_EQ(names, 1);
    // A null callback means the button has no use, so it is hidden on both panels and not left
    // there dead.
    menu->BindUserSettingsButton(UserSettingsUI::ButtonID::ChangeName, nullptr);
    EXPECT_FALSE(menu->_userSettings->_content->Find("BtnChangeName")->ActiveSelf());
    EXPECT_FALSE(menu->_generalSettings->_content->Find("BtnChangeName")->ActiveSelf());

    // Buttons are looked up by entity name, so renaming one makes the lookup fail on this panel
    // only. The bind must warn and still go on to the general panel.
    menu->_userSettings->_content->Find("BtnLanguage")->SetName("Gone");
    LogCapture log;
    menu->BindUserSettingsButton(UserSettingsUI::ButtonID::Language, [] {});
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Button BtnLanguage not found"));
    EXPECT_TRUE(menu->_generalSettings->_content->Find("BtnLanguage")->ActiveSelf()) << "the other panel is bound";
}

TEST_F(SettingsTest, ATapOnTheIdCopiesItAndTheNoticeFadesOut) {
    menu->SetUserId("");
    menu->OpenUserSettings();
    UserSettingsUI* panel = menu->_userSettings.Get();
    EXPECT_EQ(panel->_userID->text(), "UserID: ");
    // Seeded with other text, so the check after the tap proves that the clipboard was written.
    platform::Clipboard::SetText("before");
    panel->OnProfile();
    EXPECT_EQ(platform::Clipboard::GetText(), "");

    menu->SetUserId("abc-123");
    panel->OnProfile();
    EXPECT_EQ(platform::Clipboard::GetText(), "abc-123") << "without the prefix";
    Entity* popup = panel->_popup.Get();
    platform::Label* text = popup->GetComponentInChildren<platform::Label>(true);
    Frames(10, 0.1); // 1.0 s: opaque still
    EXPECT_TRUE(popup->ActiveSelf());
    // The earlier tap's notice was restarted by the second one at 1.5 s. Ten steps of 0.1 s leave
    // 0.5 s, and the alpha is expected near 0.5, with a tolerance for rounding in the steps.
    EXPECT_NEAR(text->alpha(), 0.5f, 0.02f);
    panel->OnProfile(); // restarts the notice
    EXPECT_FLOAT_EQ(panel->PopupTime(), 1.5f);
    // Without the restart only 0.5 s would have been left, and the notice would be gone within
    // these ten steps.
    Frames(10, 0.1);
    EXPECT_TRUE(popup->ActiveSelf());
    // Sixteen steps since the restart make 1.6 s, one step past the 1.5 s limit, so rounding in
    // the sum cannot decide the result.
    Frames(6, 0.1);
    EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(SettingsTest, CaptionKeysOfRowsAreTranslated) {
    menu->OpenGeneralSettings();
    Frames(1);
    EXPECT_EQ(menu->_generalSettings->_title->text(), "Settings");
    // The row is named MainVolume while its caption reads Volume, so the text cannot come from the
    // entity's name. The row sits in the panel nested in the general settings, which shows that
    // nested panels are translated too.
    EXPECT_EQ(menu->_generalSettings->_gameSettings->_content->Find("MainVolume/Label")
                  ->GetComponent<platform::Label>()
                  ->text(),
              "Volume");
    EXPECT_EQ(menu->_generalSettings->_content->Find("BtnLanguage/Label")->GetComponent<platform::Label>()->text(),
              "Language");
}

// --- season selection

class SeasonsTest : public MenuUiTest {
protected:
    // The selection is already open, as a closable screen, and has run a frame before a test fills
    // it. SetSeasons is thus tested on a visible panel.
    void SetUp() override {
        MenuUiTest::SetUp();
        Build();
        seasons = menu->_seasonSelection.Get();
        menu->OpenSeasonSelection(true);
        Frames(1);
    }
    // Ids count from 0 and titles from 1: Seasons(3) gives s0 to s2, titled Season 1 to Season 3,
    // without covers. Each callback copies its index but uses the fixture's list, so it must not
    // be called after the fixture is gone.
    std::vector<SeasonInfo> Seasons(int n) {
        std::vector<SeasonInfo> out;
        for (int i = 0; i < n; ++i)
            out.push_back({"s" + std::to_string(i), "Season " + std::to_string(i + 1), nullptr,
                           [this, i] { picked.push_back(i); }});
        return out;
    }
    // Looks at active children only, so hidden entities under the holder do not count as tiles.
    // Fetch the tiles again after SetSeasons, as a new list means new tiles.
    std::vector<SeasonItemUI*> Tiles(Entity* holder) const {
        std::vector<SeasonItemUI*> out;
        for (Entity* e : ActiveChildren(holder))
            out.push_back(e->GetComponent<SeasonItemUI>());
        return out;
    }
    Entity* ScrollContent() const { return &seasons->_scroll->content->GetEntity(); }
    SeasonSelectionUI* seasons = nullptr;
    std::vector<int> picked;
};

TEST_F(SeasonsTest, ThreeSeasonsStandFixedAndFourScrollFromTheTop) {
    menu->SetSeasons(Seasons(3));
    EXPECT_EQ(Tiles(seasons->_content.Get()).size(), 3u);
    EXPECT_FALSE(seasons->_scroll->GetEntity().ActiveSelf());

    // Going from three to seven must clear the fixed holder as well as fill the scrolled one, or
    // the first three seasons would appear twice.
    menu->SetSeasons(Seasons(7));
    Frames(1);
    EXPECT_TRUE(Tiles(seasons->_content.Get()).empty());
    EXPECT_EQ(Tiles(ScrollContent()).size(), 7u);
    ASSERT_TRUE(seasons->_scroll->GetEntity().ActiveSelf());
    platform::Canvas::ForceUpdateCanvases();
    // 0 is the bottom of the list and 1 the top. Starting from the bottom makes the later jump to
    // the top visible, and the layout is forced first so that the position refers to the real
    // content height.
    seasons->_scroll->SetVerticalNormalizedPosition(0);
    // The return to the top is put off: right after the call the position is still 0, and one
    // frame later it is 1.
    menu->SetSeasons(Seasons(5));
    EXPECT_NEAR(seasons->_scroll->verticalNormalizedPosition(), 0, 0.01f) << "not before the frame ends";
    Frames(1);
    EXPECT_NEAR(seasons->_scroll->verticalNormalizedPosition(), 1, 0.01f);
}

TEST_F(SeasonsTest, TheMarkFollowsSelectSeasonAcrossRebuildsAndTapsOnTheMarkedTileDoNothing) {
    // Chosen while no tile exists yet, so the id has to be remembered and applied when the list
    // arrives.
    menu->SelectSeason("s1");
    menu->SetSeasons(Seasons(3));
    auto tiles = Tiles(seasons->_content.Get());
    EXPECT_FALSE(tiles[0]->IsSelected());
    EXPECT_TRUE(tiles[1]->IsSelected());
    EXPECT_TRUE(tiles[1]->_selectionRect->ActiveSelf());
    tiles[1]->OnClick();
    EXPECT_TRUE(picked.empty());
    // A tap only reports index 2 to the caller. The mark stays on tile 1 until SelectSeason is
    // called.
    tiles[2]->OnClick();
    EXPECT_EQ(picked, (std::vector<int>{2}));
    EXPECT_TRUE(tiles[1]->IsSelected()) << "the caller moves the mark";
    // An id that matches no season clears the mark; it does not stay on the last tile.
    menu->SelectSeason("none");
    for (SeasonItemUI* t : tiles)
        EXPECT_FALSE(t->IsSelected());
}

TEST_F(SeasonsTest, AnEmptyOrAbsentListEmptiesBothHolders) {
    menu->SelectSeason("s0");
    menu->SetSeasons(Seasons(5));
    // The type is spelled out because an empty list and an absent one are different inputs. The
    // absent one is tried further down.
    menu->SetSeasons(std::vector<SeasonInfo>{});
    EXPECT_TRUE(Tiles(seasons->_content.Get()).empty());
    EXPECT_TRUE(Tiles(ScrollContent()).empty());
    EXPECT_FALSE(seasons->_scroll->GetEntity().ActiveSelf());
    EXPECT_TRUE(seasons->Entries().empty());
    // Two seasons use the fixed holder, so the absent list has to empty that one, where the empty
    // list above had to empty the scrolled one.
    menu->SetSeasons(Seasons(2));
    menu->SetSeasons(std::nullopt);
    EXPECT_TRUE(Tiles(seasons->_content.Get()).empty());
}

// A long title stays on one line inside its band: shrunk, and shortened with "…" when shrinking is not enough.
TEST_F(SeasonsTest, LongTitlesStayWholeWordsInsideTheirBand) {
    auto list = Seasons(2);
    list[0].title = "The Lighthouse Keepers of the Northern Harbour";
    list[1].title = "The Extraordinarily Long and Winding Voyage of the Lighthouse Keepers of the Far Northern "
                    "Harbour and Their Many Descendants";
    menu->SetSeasons(list);
    Frames(1);
    auto tiles = Tiles(seasons->_content.Get());
    ASSERT_EQ(tiles.size(), 2u);
    for (SeasonItemUI* tile : tiles) {
        platform::Label& title = *tile->_title.Get();
        // The text must fit on one line and within the band in both directions; the 0.01 only
        // allows for float rounding.
        const platform::TextLayout& layout = title.GetLayout();
        const platform::Rect band = title.rectTransform().rect();
        EXPECT_EQ(layout.lines.size(), 1u) << title.text();
        EXPECT_LE(layout.size.x, band.width + 0.01f) << title.text();
        EXPECT_LE(layout.size.y, band.height + 0.01f) << title.text();
    }
    // One glyph per UTF-16 unit means that no character was dropped, so this title was only made
    // smaller. The second title must have fewer glyphs than units, which shows that it was cut.
    EXPECT_EQ(tiles[0]->_title->GetLayout().glyphs.size(), tiles[0]->_title->text16().size()) << "shrunk, whole";
    const auto& cut = tiles[1]->_title->GetLayout();
    ASSERT_FALSE(cut.glyphs.empty());
    EXPECT_LT(cut.glyphs.size(), tiles[1]->_title->text16().size()) << "shortened";
}

TEST_F(SeasonsTest, TitlesAndCovers) {
    auto list = Seasons(3);
    // The three cases are spaces, no title and an empty title. Only the first keeps its title
    // band, and its three spaces turn into three non-breaking ones.
    list[0].title = "   ";
    list[1].title = std::nullopt;
    list[2].title = "";
    const std::vector<platform::Color32> px(40 * 20, platform::Color32{200, 30, 30, 255});
    list[0].cover = platform::Texture::FromPixels32(40, 20, px);
    menu->SetSeasons(list);
    auto tiles = Tiles(seasons->_content.Get());
    EXPECT_TRUE(tiles[0]->_titleRect->ActiveSelf()) << "spaces are a title";
    EXPECT_EQ(tiles[0]->_title->text(), "\u00A0\u00A0\u00A0");
    EXPECT_FALSE(tiles[1]->_titleRect->ActiveSelf());
    EXPECT_FALSE(tiles[2]->_titleRect->ActiveSelf());
    // A given cover keeps its proportions. Without one the tile shows the black texture with the
    // aspect setting off, so that black can fill the whole tile.
    EXPECT_EQ(tiles[0]->_image->sprite()->texture, list[0].cover);
    EXPECT_TRUE(tiles[0]->_image->preserveAspect);
    EXPECT_EQ(tiles[1]->_image->sprite()->texture, platform::Texture::Black());
    EXPECT_FALSE(tiles[1]->_image->preserveAspect);
}

} // namespace
} // namespace narravel::test
