// The game's modal root on the in-game view: the in-game controller's popups and end menus reach the real
// dialogs, each end menu answers once however often its buttons are pressed, and Escape closes the top
// dialog where it may.
#include <gtest/gtest.h>

#include "drama/chapter.h"
#include "drama/chapter_preparation.h"
#include "drama/commands/ui_commands.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/selectable.h"
#include "support/chapter_builder.h"
#include "support/ingame_ui_fixture.h"
#include "support/recording_content_ui.h"
#include "ui/game_modal_root.h"
#include "ui/localization.h"
#include "ui/modals/modal_back_key.h"
#include "ui/modals/modal_scene.h"

namespace narravel::test {
namespace {

using namespace player::ui;
using platform::Button;

// Puts a real modal root on the in-game view that the base fixture provides. Tests open dialogs
// through the controller, then answer them by pressing buttons directly or by sending keys through
// one world tick.
class GameModalRootTest : public InGameUiTest {
protected:
    // The order matters: the base is set up first, the texts are in place before the root is
    // attached, and Attach needs the view to exist. The fade is set to zero so that dialogs need
    // no extra frames to appear or go.
    void SetUp() override {
        InGameUiTest::SetUp();
        Localization::SetI18N(ModalTexts::English());
        Build();
        modals = GameModalRoot::Attach(*view);
        modals->Root()->_fadeSeconds = 0;
        Frames(1);
    }
    // The texts were set through a static call and would otherwise carry over into the next test.
    void TearDown() override {
        Localization::Reset();
        InGameUiTest::TearDown();
    }
    // Gives null for an empty reference as well as for an entity without a Button.
    Button* ButtonIn(const platform::Ref<platform::Entity>& e) { return e ? e->GetComponent<Button>() : nullptr; }
    void PressEscape(int times) { Press(platform::KeyCode::Escape, times); }
    // Puts all `times` presses into one script and lets a single tick see them, so they land in
    // the same frame. Call it repeatedly to spread presses over frames. The tick has to come
    // between Apply and Reset, while the input still holds the keys.
    void Press(platform::KeyCode key, int times) {
        platform::ScriptedInput script;
        for (int i = 0; i < times; ++i)
            script.Press(0, key, 0);
        platform::Input::Current().BeginFrame();
        script.Apply(platform::Input::Current(), 0);
        world.Tick(1.0 / 30);
        platform::Input::Reset();
    }

    // Destroyed with the fixture object, so it is still there while TearDown runs.
    std::unique_ptr<GameModalRoot> modals;
};

// Opens a message and then a confirm over it, and answers them from the top down. Each answer must
// reach its own callback and take its dialog off the root.
TEST_F(GameModalRootTest, TheControllersPopupsOpenTheRootOnTheViewsCanvas) {
    EXPECT_EQ(view->_modal, modals.get());
    EXPECT_EQ(&modals->Root()->GetEntity().GetTransform().Parent()->GetEntity(), &view->GetEntity());
    int ok = 0, yes = 0, no = 0;
    controller->ShowMessage("Note", "Saved.", [&] { ++ok; });
    controller->ShowYesNo(
        "Skip?", "Skip this scene?", [&] { ++yes; }, [&] { ++no; });
    Frames(1);
    EXPECT_EQ(modals->Root()->Count(), 2u);
    // The default button is that of the top dialog, so it has to be fetched again after each
    // answer.
    Button* answer = modals->DefaultButton();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetEntity().Name(), "BtnOK");
    answer->Press(); // Yes, on top
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    Frames(1);
    ASSERT_NE(modals->DefaultButton(), nullptr);
    modals->DefaultButton()->Press();
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(modals->HasModals());
    EXPECT_EQ(modals->DefaultButton(), nullptr);
}

// Covers both end menus: the first press uses up the answer for the whole menu, not just for the
// button pressed.
TEST_F(GameModalRootTest, EndMenusAnswerOnceAndIgnoreEscape) {
    int restart = 0, next = 0;
    controller->ShowChapterEnd(
        true, [&] { ++restart; }, [&] { ++next; }, nullptr);
    Frames(1);
    ASSERT_TRUE(modals->ChapterEndShown());
    auto& menu = *modals->Root()->_chapterEnd.Get();
    EXPECT_FALSE(menu._dramaList->ActiveSelf()) << "a missing callback hides its button";
    EXPECT_EQ(modals->DefaultButton(), ButtonIn(menu._continue));
    PressEscape(3);
    EXPECT_TRUE(modals->ChapterEndShown()) << "the back key does nothing on an end menu";
    // A double tap on continue, then restart in the same frame: only the first press counts.
    ButtonIn(menu._continue)->Press();
    ButtonIn(menu._continue)->Press();
    ButtonIn(menu._restartFree)->Press();
    EXPECT_EQ(next, 1);
    EXPECT_EQ(restart, 0);
    // Empties the root so that the game end menu is checked on its own.
    modals->CloseAll();
    EXPECT_FALSE(modals->HasModals());

    int chapter = 0, episode = 0;
    controller->ShowGameEnd([&] { ++chapter; }, [&] { ++episode; }, nullptr, nullptr);
    Frames(1);
    ASSERT_TRUE(modals->GameEndShown());
    EXPECT_EQ(modals->DefaultButton(), nullptr) << "nobody answers the end of the story for the reader";
    auto& end = *modals->Root()->_gameEnd.Get();
    // The third press repeats the button already answered, after another one was tried in between;
    // the count must still be 1.
    ButtonIn(end._restartEpisode)->Press();
    ButtonIn(end._restartChapter)->Press();
    ButtonIn(end._restartEpisode)->Press();
    EXPECT_EQ(episode, 1);
    EXPECT_EQ(chapter, 0);
}

// The counterpart of the test above: with `answerOnce` off, two presses of continue and one of
// restart give 2 and 1, and the menu stays open throughout.
TEST_F(GameModalRootTest, WithoutAnsweringOnceEveryPressOfAnEndMenuCounts) {
    modals->answerOnce = false;
    int restart = 0, next = 0;
    controller->ShowChapterEnd(
        false, [&] { ++restart; }, [&] { ++next; }, nullptr);
    Frames(1);
    auto& menu = *modals->Root()->_chapterEnd.Get();
    ButtonIn(menu._continue)->Press();
    ButtonIn(menu._continue)->Press();
    ButtonIn(menu._restartTicket)->Press();
    EXPECT_EQ(next, 2);
    EXPECT_EQ(restart, 1);
    EXPECT_TRUE(modals->ChapterEndShown());
}

TEST_F(GameModalRootTest, EscapeClosesTheTopMessageButNotTheMenuBelowIt) {
    int ok = 0, next = 0;
    controller->ShowChapterEnd(
        true, nullptr, [&] { ++next; }, nullptr);
    controller->ShowMessage("", "One more thing.", [&] { ++ok; });
    Frames(1);
    // Five presses in one frame against two dialogs: one closes the message, and the other four
    // must neither repeat its answer nor reach the menu below.
    PressEscape(5);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(modals->Root()->Count(), 1u);
    EXPECT_TRUE(modals->ChapterEndShown());
}

TEST_F(GameModalRootTest, SpaceReadsOnOnlyWhileNoDialogCoversTheStory) {
    RecordingFlowHandler flow;
    // Declared after `flow`, so the token is released before the handler it was given for is
    // destroyed.
    const platform::SinkToken flowToken = player::Content::InstallFlowHandler(flow);
    world.CreateEntity("Engine")->AddComponent<player::Engine>();
    world.CreateEntity("Content")->AddComponent<player::Content>();
    // Two states, each a line of text followed by a wait. The wait in s1 leads to s2 and the one
    // in s2 leads nowhere, so reading on can report s2 only.
    StateList states;
    for (const char* id : {"s1", "s2"}) {
        auto line = std::make_shared<player::commands::ui::Text>();
        line->id = std::string(id) + "-line";
        line->text = "Hello";
        line->disableTyping = true;
        auto wait = std::make_shared<player::commands::ui::WaitInput>();
        wait->id = std::string(id) + "-wait";
        wait->nextID = std::string(id) == "s1" ? "s2" : "";
        states.emplace_back(id, player::CommandList{line, wait});
    }
    PlayChapter(BuildChapter(states, {.prepared = true}));
    Frames(4);

    controller->ShowMessage("Note", "Saved.", [] {});
    Frames(1);
    // Two calls, so the presses fall in separate frames.
    Press(platform::KeyCode::Space, 1);
    Press(platform::KeyCode::Space, 1);
    EXPECT_FALSE(flow.Has("OnInput(")) << flow.Calls();

    modals->CloseAll();
    Frames(1);
    // The same two presses as under the dialog, so the closed dialog is the only difference.
    Press(platform::KeyCode::Space, 1);
    Press(platform::KeyCode::Space, 1);
    // The log is never cleared, so this exact match covers the whole run: one call in total, from
    // after the dialog closed.
    EXPECT_EQ(flow.Calls(), "OnInput(s2)");
}

} // namespace
} // namespace narravel::test
