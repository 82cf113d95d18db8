// Every dialog as the modal roots build it: buttons answer the right callback exactly once, the back key
// follows each dialog's rule, views show what their entries ask for, and the modal blocks input below it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/world.h"
#include "platform/gfx_test_support.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/text/text_encoding.h"
#include "platform/ui/ui_builder.h"
#include "ui/ingame/loading_modal_adapter.h"
#include "ui/localization.h"
#include "ui/modals/modal_back_key.h"
#include "ui/modals/modal_scene.h"

namespace narravel::player::ui {
namespace {

using namespace platform;

// Builds one headless canvas with a full-size button and, over it, the game, menu and loading
// modal roots; each test then opens dialogs through a root and checks what their callbacks
// recorded. A test answers by pressing a button by name, by calling TryCloseTopmost as the back
// key does, or by a click through the event system. Fades are set to zero here, so a closed dialog
// is gone within the same call; the tests about fading set their own times. Views belong to their
// root and are reused from one show to the next, so a view pointer taken once serves the whole
// test.
class ModalDialogsTest : public ::testing::Test {
protected:
    // The texts must be installed before the roots are built and ticked, since views translate
    // their labels when they start.
    void SetUp() override {
        ASSERT_NE(test::SharedDevice(), nullptr);
        Localization::SetI18N(ModalTexts::English());
        canvas = UIBuilder::CreateCanvas(world, "Canvas", nullptr);
        canvas->headlessTargetSize = {1080, 1920};
        Entity& root = canvas->GetEntity();
        // Created before the roots, so it is an earlier sibling on the canvas and the modals lie
        // over it. It stretches over the whole canvas, so a click that no modal takes lands here
        // and is counted.
        below = UIBuilder::CreateButton(root, "Below", UIRect::Stretch(), "below");
        below->onClick.AddListener([this] { ++belowClicks; });
        game = BuildGameModalUI(root);
        menu = BuildMenuModalUI(root);
        loading = BuildLoadingModalUI(root);
        for (ModalUI* r : std::initializer_list<ModalUI*>{game, menu, loading})
            r->_fadeSeconds = 0;
        UIBuilder::EnsureEventSystem(world);
        // One tick before the test body, so no test opens its first dialog in the world's first
        // frame.
        world.Tick(1.0 / 30);
    }
    // Ticks first and lays out second, so that clicks after it meet the rectangles of what the
    // tick left on screen.
    void Frame() {
        world.Tick(1.0 / 30);
        canvas->UpdateCanvas();
    }
    // Gives null both for a null view and for an unknown name. The name may be a path, such as
    // "Buttons/BtnContinue" in the end menus.
    static Button* ButtonIn(ModalView* view, const std::string& name) {
        Entity* e = view ? view->GetEntity().Find(name) : nullptr;
        return e ? e->GetComponent<Button>() : nullptr;
    }
    // Calls the button directly, without a hit test, so it reaches buttons of a dialog that is
    // already closed; the tests use that for second answers. The assertion leaves only this
    // helper: after a wrong name the calling test goes on, marked as failed.
    static void Press(ModalView* view, const std::string& name) {
        Button* b = ButtonIn(view, name);
        ASSERT_NE(b, nullptr) << name;
        b->Press();
    }
    // Looks at the whole parent chain: an active entity under an inactive parent is not shown, nor
    // is an empty reference.
    static bool Shown(const Ref<Entity>& e) { return e && e->ActiveInHierarchy(); }
    // The screen point at the middle of a view's button.
    Vector2 CenterOf(ModalView* view, const std::string& name) {
        // Corners are only meaningful after a layout pass, so one runs here before they are read.
        canvas->UpdateCanvas();
        Vector3 c[4];
        // The name has to exist in the view, as the result of Find is dereferenced. Corners 0 and
        // 2 are diagonal opposites, so their average is the middle.
        GetOrAddRect(*view->GetEntity().Find(name)).GetWorldCorners(c);
        Vector3 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, 0};
        Vector3 local = canvas->GetEntity().GetTransform().InverseTransformPoint(mid);
        // Canvas coordinates start at the centre and screen coordinates at a corner, hence half of
        // 1080x1920 is added: local (0, 0) becomes (540, 960). These numbers must follow
        // headlessTargetSize.
        return {local.x + 540, local.y + 960};
    }

    // Owns the entities; the pointers below only borrow from it. GoogleTest makes a new fixture
    // for each test, so nothing here carries over.
    World world;
    Canvas* canvas = nullptr;
    Button* below = nullptr;
    int belowClicks = 0;
    GameModalUI* game = nullptr;
    MenuModalUI* menu = nullptr;
    LoadingModalUI* loading = nullptr;
};

TEST_F(ModalDialogsTest, MessageOkClosesThenAnswersOnceEvenWhenPressedTwiceOrWithTheBackKey) {
    int ok = 0;
    // The check inside the callback fixes the order: the modal leaves the stack first and answers
    // second, so a callback can open the next dialog on a clean stack.
    game->ShowMessage("", "Saved.", [&] {
        ++ok;
        EXPECT_FALSE(game->HasModals());
    });
    ModalMessage* view = game->_messageView.Get();
    EXPECT_TRUE(view->IsVisible());
    EXPECT_FALSE(view->_caption->GetEntity().ActiveSelf()); // empty title hides the caption
    EXPECT_EQ(view->_message->text(), "Saved.");
    EXPECT_EQ(view->_buttonText->text(), "OK"); // translated at the view's start
    Press(view, "BtnOK");
    // The second press still reaches the closed view's handler, and the back key after it finds an
    // empty stack; neither may add to the count.
    Press(view, "BtnOK");
    EXPECT_FALSE(game->TryCloseTopmost());
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(view->IsVisible());
}

// One row is run against both roots: act receives the confirm view and the root that owns it, and
// name labels the row in failure output.
struct ConfirmCase {
    const char* name;
    std::function<void(ModalConfirm*, ModalUI*)> act;
    // Filled in by every row, and dereferenced by the test without a check, so a new row must set
    // it too.
    std::optional<bool> answer;
};

TEST_F(ModalDialogsTest, ConfirmAndYesNoAnswerTheirButtonsAndTheBackKeyOnce) {
    const ConfirmCase cases[] = {
        {"ok", [](ModalConfirm* v, ModalUI*) { Press(v, "BtnOK"); }, true},
        {"cancel", [](ModalConfirm* v, ModalUI*) { Press(v, "BtnCancel"); }, false},
        {"back key", [](ModalConfirm*, ModalUI* r) { EXPECT_TRUE(r->TryCloseTopmost()); }, false},
        {"ok then back key in one frame",
         [](ModalConfirm* v, ModalUI* r) {
             // The first answer wins. The back key's result is not checked, because the press has
             // already closed the modal and only the recorded answer matters: true, once.
             Press(v, "BtnOK");
             r->TryCloseTopmost();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> answers;
        // The menu root reports through one callback with a bool, the game root below through two
        // callbacks; both must agree on each row.
        menu->ShowConfirm("Quit?", "Really?", [&](bool yes) { answers.push_back(yes); });
        c.act(menu->_confirm.Get(), menu);
        // Fatal, since the next line reads the first element.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], *c.answer);
        EXPECT_FALSE(menu->HasModals());

        int yes = 0, no = 0;
        game->ShowYesNoModal(
            "Door", "Open?", [&] { ++yes; }, [&] { ++no; });
        c.act(game->_confirm.Get(), game);
        // The sum shows that exactly one callback ran, the next line which one. For "cancel" that
        // is yes = 0 and no = 1.
        EXPECT_EQ(yes + no, 1);
        EXPECT_EQ(yes, *c.answer ? 1 : 0);
    }
}

TEST_F(ModalDialogsTest, NameInputFiltersTypedCharactersAndFollowsClosable) {
    std::vector<std::optional<std::string>> answers;
    // With the closable flag false the view hides both of its ways out, and the back key and a
    // direct OnClose are refused as well, so OK is the only answer left.
    menu->ShowNameInput("Name?", "", 10, false, [&](std::optional<std::string> s) { answers.push_back(s); });
    ModalInput* view = menu->_input.Get();
    EXPECT_FALSE(Shown(view->_closeBtn));
    EXPECT_FALSE(Shown(view->_backBtn));
    EXPECT_FALSE(menu->TryCloseTopmost());
    view->OnClose();
    EXPECT_TRUE(answers.empty());
    // The space and the exclamation mark are dropped, which leaves "ab".
    view->_inputField->AppendTyped(u"a b!");
    // The kana, the kanji and the accented letter pass; the emoji, which takes two UTF-16 units,
    // is dropped whole and leaves no half behind.
    view->_inputField->AppendTyped(u"\u3042\u5B57\u00E9\U0001F600");
    EXPECT_EQ(view->_inputField->text(), "ab\u3042\u5B57\u00E9");
    Press(view, "BtnOK");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::optional<std::string>("ab\u3042\u5B57\u00E9"));

    // Same view, now closable: the close button has to come back, and the text typed before must
    // not leak into the new entry.
    menu->ShowNameInput("Name?", "", 10, true, [&](std::optional<std::string> s) { answers.push_back(s); });
    EXPECT_TRUE(Shown(view->_closeBtn));
    EXPECT_EQ(view->_inputField->text(), ""); // the new entry's text
    Press(view, "BtnOK");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::optional<std::string>("")); // empty, not none
    menu->ShowNameInput("Name?", "x", 10, true, [&](std::optional<std::string> s) { answers.push_back(s); });
    // Closing discards the "x" that was in the field: the caller gets no value at all, which
    // differs from the empty string that OK gave above.
    Press(view, "BtnClose");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], std::nullopt);
}

// The answers in order: index 1 of A, B, C gives "B"; the kept index 1 of X, Y gives "Y"; with one
// option it falls back to "only"; the empty list gives none; the back key gives none although "A"
// was there to pick.
TEST_F(ModalDialogsTest, ListAnswersTheSelectedOptionOrNone) {
    std::vector<std::optional<std::string>> answers;
    auto record = [&](std::optional<std::string> s) { answers.push_back(s); };
    menu->ShowList("Pick", {"A", "B", "C"}, record);
    ModalList* view = menu->_list.Get();
    // Set only once: all later lists in this test start from this index.
    view->_dropDown->SetValue(1);
    Press(view, "BtnOK");
    menu->ShowList("Pick", {"X", "Y"}, record);
    EXPECT_EQ(view->_dropDown->value(), 1); // the index is kept across lists
    Press(view, "BtnOK");
    menu->ShowList("Pick", {"only"}, record);
    Press(view, "BtnOK");
    menu->ShowList("Pick", {}, record);
    Press(view, "BtnOK");
    menu->ShowList("Pick", {"A"}, record);
    EXPECT_TRUE(menu->TryCloseTopmost());
    // A kept index past a shorter list falls back to the first option; an empty list answers none.
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"B", "Y", "only", std::nullopt, std::nullopt}));

    // The same recorder is used, so the size staying at 5 proves that neither the back key nor
    // OnClose answered, and the modal stays open.
    loading->ShowList("Server", {"EU"}, record); // cannot be dismissed
    EXPECT_FALSE(loading->TryCloseTopmost());
    loading->_list->OnClose();
    EXPECT_EQ(answers.size(), 5u);
    EXPECT_TRUE(loading->HasModals());
}

// The loading UI's port over the real loading root: messages and picture-less announcements show the
// message view, the list answers the picked option and cannot be dismissed; a gone root shows nothing.
TEST_F(ModalDialogsTest, LoadingModalAdapterShowsStartUpModalsOnTheLoadingRoot) {
    LoadingModalAdapter port(loading);
    int closed = 0;
    port.ShowMessage("Maintenance", "Back soon.", [&] { ++closed; });
    // Taken once and used for both calls, because the announcement without a picture ends up in
    // this same view.
    ModalMessage* message = loading->_messageView.Get();
    ASSERT_TRUE(message->IsVisible());
    EXPECT_EQ(message->_message->text(), "Back soon.");
    Press(message, "BtnOK");
    // The port takes an empty string to mean "no picture", so this goes to the message view and
    // its close callback runs like a message's.
    port.ShowAnnouncement("News", "Season two is out.", "", [&] { ++closed; });
    ASSERT_TRUE(message->IsVisible());
    EXPECT_EQ(message->_message->text(), "Season two is out.");
    Press(message, "BtnOK");
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(loading->HasModals());

    std::vector<std::string> chosen;
    port.ShowList("Choose your language.", {"English", "Deutsch"}, [&](const std::string& c) { chosen.push_back(c); });
    ModalList* list = loading->_list.Get();
    ASSERT_TRUE(list->IsVisible());
    EXPECT_FALSE(loading->TryCloseTopmost());
    // Index 1 of the two options, so the port passes on "Deutsch" as a plain string, with no
    // optional around it.
    list->_dropDown->SetValue(1);
    Press(list, "BtnOK");
    EXPECT_EQ(chosen, (std::vector<std::string>{"Deutsch"}));
    EXPECT_FALSE(loading->HasModals());

    // With a null root the calls return without running any callback, so a caller that waits for
    // an answer gets none. The two counts below are those from before.
    LoadingModalAdapter gone(nullptr);
    gone.ShowMessage("", "lost", [&] { ++closed; });
    gone.ShowList("", {"A"}, [&](const std::string& c) { chosen.push_back(c); });
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ModalDialogsTest, ReviewStarsAnswerTheirCountAndReopenCleared) {
    std::vector<int> answers;
    auto record = [&](int n) { answers.push_back(n); };
    menu->ShowReview(record);
    ModalReview* view = menu->_review.Get();
    ASSERT_EQ(view->_stars.size(), 5u);
    // Lighting a star lights those before it too: index 2 makes a rating of 3.
    view->_stars[2]->SetIsOn(true);
    EXPECT_EQ(view->StarsLit(), 3);
    // Switching off a lit star does not clear the row; it makes that star the last one lit, so 3
    // drops to 1.
    view->_stars[0]->SetIsOn(false); // a tap on the first star lowers the rating to one
    EXPECT_EQ(view->StarsLit(), 1);
    // Index 3 makes 4, the first value in the list of answers.
    view->_stars[3]->SetIsOn(true);
    Press(view, "BtnSubmit");
    // Every show starts from zero stars. Submitting none, the back key and the close button then
    // each answer 0, so the caller cannot tell them apart.
    menu->ShowReview(record);
    EXPECT_EQ(view->StarsLit(), 0);
    Press(view, "BtnSubmit");
    menu->ShowReview(record);
    EXPECT_TRUE(menu->TryCloseTopmost());
    menu->ShowReview(record);
    Press(view, "BtnClose");
    EXPECT_EQ(answers, (std::vector<int>{4, 0, 0, 0}));
}

TEST_F(ModalDialogsTest, BonusesPickTheirKeyByCountAndFormatLiterally) {
    // These texts hold placeholders the formatter must leave alone, including an unclosed brace,
    // so a strict format function would fail on them.
    Localization::SetI18N(std::map<std::string, std::string>{{"LOGIN_BONUS_TITLE", "Bonus"},
                                                             {"LOGIN_BONUS_RUBY_MESSAGE", "one {0}"},
                                                             {"LOGIN_BONUS_RUBIES_MESSAGE", "{0} rubies {1} {"}});
    ModalPrize* view = menu->_prizeRuby.Get();
    // Only a count of exactly 1 takes the singular text, and that one is not formatted: its {0}
    // stays. All other counts, zero and negative ones too, take the plural, where only {0} is
    // replaced.
    const std::pair<int, const char*> cases[] = {
        {1, "one {0}"}, {5, "5 rubies {1} {"}, {0, "0 rubies {1} {"}, {-3, "-3 rubies {1} {"}};
    for (auto [count, text] : cases) {
        int ok = 0;
        menu->ShowLoginBonus(count, [&] { ++ok; });
        EXPECT_EQ(view->_caption->text(), "Bonus");
        EXPECT_EQ(view->_message->text(), text);
        EXPECT_TRUE(Shown(Ref<Entity>(&view->_icon->GetEntity())));
        EXPECT_FALSE(Shown(Ref<Entity>(&view->_customIcon->GetEntity())));
        // The bonus has nothing to refuse, so the back key runs the same callback as OK.
        EXPECT_TRUE(menu->TryCloseTopmost());
        EXPECT_EQ(ok, 1);
    }
}

TEST_F(ModalDialogsTest, AdAnswersOnceAndLetsItsBannerGoWhileTheBannerModalBorrowsIt) {
    // Twice as wide as high, which the size check below relies on: the image fills the frame's
    // width and gets half of it as height.
    auto banner = Texture::FromPixels32(600, 300, std::vector<Color32>(600 * 300));
    // Watches the texture without keeping it alive, so it can show when the last owner lets go.
    std::weak_ptr<Texture> watch = banner;
    std::vector<bool> answers;
    // Without a banner there is nothing to show: the answer is false, given within the call, and
    // no modal is pushed.
    menu->ShowAd(nullptr, [&](bool b) { answers.push_back(b); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(menu->HasModals());
    // Moved in, so the test holds no reference and the modal side decides the lifetime: the
    // texture must outlive the answer and be released after it.
    menu->ShowAd(std::move(banner), [&](bool b) {
        answers.push_back(b);
        EXPECT_FALSE(watch.expired()); // alive during the answer
    });
    ModalAd* view = menu->_ad.Get();
    canvas->UpdateCanvas();
    // Needs the layout pass before it, as the fitted size comes from the frame's current width.
    view->FitImage();
    float frameWidth = view->_rect->rect().width;
    EXPECT_FLOAT_EQ(view->_image->rectTransform().sizeDelta().x, frameWidth);
    EXPECT_FLOAT_EQ(view->_image->rectTransform().sizeDelta().y, frameWidth / 2);
    Press(view, "BtnOK");
    // Comes after the answer, so it must not add a false.
    Press(view, "BtnClose");
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(watch.expired());
    // The view itself outlives the ad; putting the black texture in place is what drops its hold
    // on the banner.
    EXPECT_EQ(view->_image->texture(), Texture::Black());

    auto kept = Texture::FromPixels32(64, 64, std::vector<Color32>(64 * 64));
    int ok = 0, cancel = 0;
    // Passed as a copy, unlike the ad: the caller stays an owner, and the count of 1 further down
    // shows that the modal gave its share back.
    game->ShowBannerModal(
        kept, [&] { ++ok; }, [&] { ++cancel; });
    // The back key counts as cancel; the button press after it is a second answer and is ignored.
    EXPECT_TRUE(game->TryCloseTopmost());
    Press(game->_banner.Get(), "BtnClose");
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(kept.use_count(), 1); // the caller's again
    // A missing banner runs cancel at once, which brings the count to 2 with nothing opened.
    game->ShowBannerModal(
        nullptr, [&] { ++ok; }, [&] { ++cancel; });
    EXPECT_EQ(cancel, 2);
    EXPECT_FALSE(game->HasModals());
}

TEST_F(ModalDialogsTest, ChapterEndButtonsRunOnEveryPressAndIgnoreTheBackKey) {
    int restart = 0, next = 0;
    // True selects the free restart button in place of the ticket one. A null last callback hides
    // the drama list button.
    game->ShowChapterEnd(
        true, [&] { ++restart; }, [&] { ++next; }, nullptr);
    ModalChapterEnd* view = game->_chapterEnd.Get();
    EXPECT_TRUE(Shown(view->_restartFree));
    EXPECT_FALSE(Shown(view->_restartTicket));
    EXPECT_TRUE(Shown(view->_continue));
    EXPECT_FALSE(Shown(view->_dramaList));
    // These buttons do not close the menu, so two presses run the callback twice. Closing is up to
    // the caller, here through CloseAll.
    Press(view, "Buttons/BtnContinue");
    Press(view, "Buttons/BtnContinue");
    Press(view, "Buttons/BtnRestartFree");
    EXPECT_EQ(next, 2);
    EXPECT_EQ(restart, 1);
    EXPECT_FALSE(game->TryCloseTopmost());
    EXPECT_TRUE(view->IsVisible());
    // A message above it, closed: the menu comes back as it was.
    game->ShowMessage("", "hi", nullptr);
    // Only the top modal is visible. The menu stays on the stack and must be shown again with the
    // same buttons, not with defaults.
    EXPECT_FALSE(view->IsVisible());
    EXPECT_TRUE(game->TryCloseTopmost());
    EXPECT_TRUE(view->IsVisible());
    EXPECT_TRUE(Shown(view->_restartFree));
    EXPECT_FALSE(Shown(view->_dramaList));
    game->CloseAll();
    EXPECT_FALSE(game->HasModals());

    // The reverse of the first show, on the same view: each button's state has to be set again, or
    // the free restart would remain from before.
    game->ShowChapterEnd(false, nullptr, nullptr, [] {});
    EXPECT_FALSE(Shown(view->_restartFree));
    EXPECT_TRUE(Shown(view->_restartTicket));
    EXPECT_TRUE(Shown(view->_dramaList));
    Press(view, "Buttons/BtnRestartTicket"); // no callback: nothing
    game->CloseAll();

    int season = 0;
    // Each button follows its own callback: the third is null, so the season button is hidden and
    // the other three show.
    game->ShowGameEnd([] {}, [] {}, nullptr, [] {});
    ModalGameEnd* end = game->_gameEnd.Get();
    EXPECT_FALSE(Shown(end->_selectSeason));
    EXPECT_TRUE(Shown(end->_restartChapter) && Shown(end->_restartEpisode) && Shown(end->_dramaList));
    EXPECT_FALSE(game->TryCloseTopmost());
    game->CloseAll();
    // Now only the season callback is given, so the visible set flips on the reused view.
    game->ShowGameEnd(
        nullptr, nullptr, [&] { ++season; }, nullptr);
    EXPECT_TRUE(Shown(end->_selectSeason));
    EXPECT_FALSE(Shown(end->_dramaList));
    Press(end, "Buttons/BtnSelectSeason");
    EXPECT_EQ(season, 1);
}

TEST_F(ModalDialogsTest, NotEnoughOffersUseTheDefaultTextOnlyForNone) {
    std::vector<bool> answers;
    auto record = [&](bool b) { answers.push_back(b); };
    menu->ShowNotEnoughRuby(std::nullopt, record);
    EXPECT_EQ(menu->_notEnoughRuby->_message->text(), "You do not have enough rubies.");
    Press(menu->_notEnoughRuby.Get(), "BtnOK");
    // An empty string is a text the caller chose, so it is shown as it is; only nullopt brings in
    // the default.
    menu->ShowNotEnoughRuby(std::string(), record);
    EXPECT_EQ(menu->_notEnoughRuby->_message->text(), "");
    // The back key declines an offer. In call order the four answers are OK true, back false, back
    // false, OK true.
    EXPECT_TRUE(menu->TryCloseTopmost());
    menu->ShowNotEnoughTicket(std::nullopt, record);
    EXPECT_EQ(menu->_notEnoughTicket->_message->text(), "You are out of tickets. Get more now?");
    EXPECT_EQ(menu->_notEnoughTicket->_buttonText->text(), "Get tickets");
    EXPECT_TRUE(menu->TryCloseTopmost());
    menu->ShowNotEnoughTicket(std::string("Buy a ticket?"), record);
    Press(menu->_notEnoughTicket.Get(), "BtnOK");
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, true}));
}

TEST_F(ModalDialogsTest, JapaneseMessagesAreWrappedOnlyOnTheGameRootWithAWidth) {
    // Holds markup and is longer than one line, so both the removal of tags and the wrapping show
    // in the result.
    const std::string jp = "<b>本日</b>のメンテナンスは終了しました。ご協力ありがとうございました。";
    std::string wrapped = game->MessageText(jp);
    EXPECT_EQ(wrapped.find("<b>"), std::string::npos);
    EXPECT_NE(wrapped.find('\n'), std::string::npos);
    // Walks the lines between newlines; the last one has no newline, so its end is set to the
    // text's end, and the next start then ends the loop.
    for (size_t start = 0, end; start < wrapped.size(); start = end + 1) {
        end = wrapped.find('\n', start);
        if (end == std::string::npos) end = wrapped.size();
        // Measured in UTF-16 units, since a kana takes three bytes in UTF-8 and a byte count would
        // allow far fewer characters than 16.
        EXPECT_LE(Utf8ToUtf16(wrapped.substr(start, end - start)).size(), 16u);
    }
    EXPECT_EQ(game->MessageText("Hello there, a mostly Latin text"), "Hello there, a mostly Latin text");
    // A width of zero turns the whole step off: the text comes back with its tags and without
    // added newlines.
    game->_jpCharsPerLine = 0;
    EXPECT_EQ(game->MessageText(jp), jp);
}

TEST_F(ModalDialogsTest, TheBackdropBlocksTheViewsBelowAndTheDialogTakesItsClicks) {
    auto* es = EventSystem::Current();
    ASSERT_NE(es, nullptr);
    es->Click({100, 100});
    EXPECT_EQ(belowClicks, 1); // nothing open yet
    int ok = 0;
    menu->ShowMessage("", "hello", [&] { ++ok; });
    // The dialog needs a tick and a layout before the event system can hit it.
    Frame();
    es->Click({100, 100});
    EXPECT_EQ(belowClicks, 1);
    Vector2 okPoint = CenterOf(menu->_messageView.Get(), "BtnOK");
    es->Click(okPoint);
    // With no fade the first click removes the dialog within the call, so belowClicks goes from 1
    // to 2 here and the last click makes it 3.
    es->Click(okPoint); // the dialog is gone: this one reaches the view below
    EXPECT_EQ(ok, 1);
    Frame();
    es->Click({100, 100});
    EXPECT_EQ(belowClicks, 3);
}

TEST_F(ModalDialogsTest, EscapePressesFromTheInputSourceCloseOneModalEach) {
    auto* router = canvas->GetEntity().AddComponent<ModalBackKey>();
    router->roots = {Ref<ModalUI>(loading), Ref<ModalUI>(menu), Ref<ModalUI>(game)};
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        game->ShowMessage("", "m", [&] { ++answered; });
    // The weights tell the answers apart: a refused confirm adds 10 and each message 1, so 13 is
    // the right total, while an accepted confirm would give 103.
    menu->ShowConfirm("", "c", [&](bool yes) { answered += yes ? 100 : 10; });
    Frame(); // the router starts
    ScriptedInput script;
    // Ten presses for four open modals: the six left over must do nothing.
    for (int i = 0; i < 10; ++i)
        script.Press(0, KeyCode::Escape, 0);
    // Opens the input frame before the script is applied, so all ten presses count as key-downs of
    // the frame that the next tick handles.
    Input::Current().BeginFrame();
    script.Apply(Input::Current(), 0);
    EXPECT_EQ(Input::Current().GetKeyDownCount(KeyCode::Escape), 10);
    world.Tick(1.0 / 30);
    EXPECT_EQ(answered, 13); // the confirm (false) first, then the three messages
    EXPECT_FALSE(menu->HasModals());
    EXPECT_FALSE(game->HasModals());
    // The input state is shared by the whole process; without the reset the Escape presses could
    // reach a later test.
    Input::Reset();
}

TEST_F(ModalDialogsTest, ADialogDestroyedWhileItFadesStillAnswersItsBackKeyOnce) {
    menu->_fadeSeconds = 0.2f;
    int ok = 0;
    menu->ShowMessage("", "bye", [&] { ++ok; });
    world.Tick(0.05); // half-way through the fade in
    // Destroys only the view. The entry stays on the stack with its callback, so the back key must
    // still close and answer it without touching the view that is gone.
    world.Destroy(&menu->_messageView->GetEntity());
    world.Tick(0.05);
    EXPECT_EQ(menu->_messageView.Get(), nullptr);
    EXPECT_TRUE(menu->TryCloseTopmost());
    EXPECT_TRUE(menu->TryCloseTopmost() == false);
    EXPECT_EQ(ok, 1);
}

TEST_F(ModalDialogsTest, AButtonOfADialogFadingOutCannotBePressed) {
    // The view and the root's panel fade separately, so both get a time.
    menu->_messageView->_fadeSeconds = 0.3f;
    menu->_fadeSeconds = 0.3f;
    int ok = 0;
    menu->ShowMessage("", "x", [&] { ++ok; });
    // Twelve ticks are 0.4 s, past the 0.3 s fade-in, so the first click meets a fully open
    // dialog.
    for (int i = 0; i < 12; ++i)
        world.Tick(1.0 / 30);
    Vector2 okPoint = CenterOf(menu->_messageView.Get(), "BtnOK");
    auto* es = EventSystem::Current();
    // Goes through the event system and not through Press, because it is the hit test that must
    // skip a dialog on its way out.
    es->Click(okPoint);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(menu->_messageView->GetEntity().ActiveSelf()); // still fading out
    es->Click(okPoint);
    EXPECT_EQ(ok, 1);
}

} // namespace
} // namespace narravel::player::ui
