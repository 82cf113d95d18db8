// The story-flow controller: the road from a chapter's end to the end menus and the next chapter, the
// ticket checks and confirmations, the completion reports, premium choices, what the menu bar and the
// engine do while the story shows things, jumps, restarts and the back key.
#include <gtest/gtest.h>

#include "api/client/http_transport.h"
#include "story_flow_fixture.h"

namespace narravel::test {
namespace {

using app::StoryFlowController;

// A suite of its own over the shared fixture, which StoryFlowGoneTest also derives from so that it
// can add a parameter.
class StoryFlowTest : public StoryFlowFixture {};

// C4 opens E2 and C2 is the second chapter of E1, so the same end menu must swap its two restart
// buttons.
TEST_F(StoryFlowTest, FirstChapterOfAnEpisodeRestartsFreeItsSecondForATicket) {
    PlayAt("E2", "C4");
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(ChapterEndShown());
    EXPECT_TRUE(Shown(ChapterEndView()._restartFree));
    EXPECT_FALSE(Shown(ChapterEndView()._restartTicket));
    EXPECT_TRUE(flow->chapterEndVisible());

    // The first end menu has to go before the next ending. EndChapter stops waiting as soon as an
    // end menu is shown, so one left over would satisfy it and the checks below would read the old
    // buttons.
    gameModals->CloseAll();
    PlayAt("E1", "C2");
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(ChapterEndShown());
    EXPECT_FALSE(Shown(ChapterEndView()._restartFree));
    EXPECT_TRUE(Shown(ChapterEndView()._restartTicket));
}

TEST_F(StoryFlowTest, TheFreeRestartNeedsNoTicketAndTheOtherAsksForOne) {
    PlayAt("E2", "C4");
    ASSERT_TRUE(EndChapter());
    // Set after the ending, because a status the flow reports reaches mainMenu through the
    // callback given to Init and would replace this balance.
    SetBalance(0, 0);
    ChapterEndView().OnRestart();
    world.Tick(1.0 / 30);
    // The confirmation, not the ticket offer.
    EXPECT_TRUE(Shown(menu->Modal()->_confirm));
    EXPECT_FALSE(Shown(menu->Modal()->_notEnoughTicket));
    EXPECT_EQ(menu->Modal()->_confirm->_message->text(), "text of RESTART_CONFIRM_MESSAGE");
    // A chapter restart shows on the server as one copied save slot; the episode restart tested
    // further down shows as one deleted slot. Counting from here leaves out earlier calls.
    const size_t copies = CallCount("SaveSlotCopyEndpoint");
    menu->Modal()->_confirm->OnOK();
    ASSERT_TRUE(WaitForPlay(1));
    EXPECT_EQ(CallCount("SaveSlotCopyEndpoint"), copies + 1);
    EXPECT_FALSE(ChapterEndShown()); // the game modals closed on success
    EXPECT_FALSE(flow->chapterEndVisible());
}

TEST_F(StoryFlowTest, ContinueWithoutTicketsOffersTicketsAndCallsNoServer) {
    PlayAt("E1", "C1");
    ASSERT_TRUE(EndChapter());
    // Five rubies and no ticket: rubies do not stand in for the missing ticket.
    SetBalance(5, 0);
    // Counts calls to every endpoint, so the check below rules out a status query as well as a
    // purchase or a move.
    const size_t calls = op.Calls().size();
    ChapterEndView().OnContinue();
    world.Tick(1.0 / 30);
    EXPECT_TRUE(Shown(menu->Modal()->_notEnoughTicket));
    EXPECT_EQ(op.Calls().size(), calls);
    menu->Modal()->_notEnoughTicket->OnOK();
    world.Tick(1.0 / 30);
    EXPECT_TRUE(menu->_shop->IsVisible());
    EXPECT_EQ(menu->_shop->CurrentTab(), player::ui::ShopTab::Tickets);
    EXPECT_TRUE(ChapterEndShown()); // the menu stays for another try
    EXPECT_EQ(plays, 0);
}

TEST_F(StoryFlowTest, ContinueMovesToTheNextChapterAndPlaysFromTheNewSave) {
    PlayAt("E1", "C1");
    ASSERT_TRUE(EndChapter());
    ChapterEndView().OnContinue();
    // WaitForPlay also stops at the first reported error and then returns false, so a failed move
    // ends here with its message and not after the full wait.
    ASSERT_TRUE(WaitForPlay(1)) << (errors.empty() ? "" : errors.front());
    ASSERT_NE(saves.GetData(), nullptr);
    EXPECT_EQ(saves.GetData()->chapterId, "C2");
    EXPECT_FALSE(ChapterEndShown());
    EXPECT_FALSE(statuses.empty());
}

TEST_F(StoryFlowTest, LastChapterOfAnEpisodeShowsTheEpisodeEndWithSeasonsAndTheLastEpisodeTheGameEnd) {
    // C3 is the last chapter of E1, but E2 follows, so the end menu offers the season selection.
    // C5 further down ends the last episode, where there is no season left to offer.
    PlayAt("E1", "C3");
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(GameEndShown());
    EXPECT_TRUE(Shown(GameEndView()._selectSeason));
    GameEndView().OnSelectSeason();
    world.Tick(1.0 / 30);
    EXPECT_TRUE(menu->_seasonSelection->IsVisible());

    gameModals->CloseAll();
    PlayAt("E2", "C5");
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(GameEndShown());
    EXPECT_FALSE(Shown(GameEndView()._selectSeason));
    EXPECT_FALSE(Shown(GameEndView()._dramaList)); // no more-stories link
}

TEST_F(StoryFlowTest, EndMenuRestartsCostATicketEachAndAskFirst) {
    // A one-chapter episode: its end is the episode end, whose restarts both cost a ticket.
    PlayAt("E2", "C4", DramaOf({{"E1", {"C1", "C2", "C3"}}, {"E2", {"C4"}}, {"E3", {"C5"}}}));
    // The E3 entry keeps E2 from being the last episode, so the season selection is offered. C4 is
    // both the first and the last chapter of E2 here, and the episode end wins over the free
    // restart that a first chapter gets.
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(GameEndShown());
    EXPECT_TRUE(Shown(GameEndView()._selectSeason));
    SetBalance(5, 0);
    GameEndView().OnRestartChapter();
    world.Tick(1.0 / 30);
    EXPECT_TRUE(Shown(menu->Modal()->_notEnoughTicket));
    // This also runs 30 frames for the fade. An offer still on screen from the chapter restart
    // would satisfy the same check for the episode restart.
    CloseMenuModals();
    GameEndView().OnRestartEpisode();
    world.Tick(1.0 / 30);
    EXPECT_TRUE(Shown(menu->Modal()->_notEnoughTicket));
    CloseMenuModals();

    // One ticket is exactly enough, so the same button now leads to the question and not to the
    // offer.
    SetBalance(5, 1);
    GameEndView().OnRestartEpisode();
    world.Tick(1.0 / 30);
    ASSERT_TRUE(Shown(menu->Modal()->_confirm));
    EXPECT_EQ(menu->Modal()->_confirm->_message->text(), "text of RESTART_FROM_FIRST");
    // Cancelling starts nothing and leaves the end menu usable, which is why the same button can
    // be pressed again below.
    menu->Modal()->_confirm->OnCancel();
    EXPECT_EQ(plays, 0);
    GameEndView().OnRestartEpisode();
    world.Tick(1.0 / 30);
    const size_t deletes = CallCount("SaveSlotDeleteEndpoint");
    menu->Modal()->_confirm->OnOK();
    ASSERT_TRUE(WaitForPlay(1)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(CallCount("SaveSlotDeleteEndpoint"), deletes + 1);
}

TEST_F(StoryFlowTest, ASaveOfAnUnknownEpisodeCountsAsTheLastChapterOfAnEpisodeThatIsNotTheLast) {
    PlayAt("E1", "C2", DramaOf({{"X1", {"C1", "C2", "C3"}}, {"X2", {"C4", "C5"}}}));
    // The save names E1, which this layout lacks. C2 stands in the middle of X1, yet the ending is
    // an episode's end, because the chapter is looked for through the save's episode.
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(GameEndShown());
    EXPECT_TRUE(Shown(GameEndView()._selectSeason));
}

TEST_F(StoryFlowTest, AChapterNumberIsReportedOnceInARowAndEpisodeOneChaptersFiveAndTenExtra) {
    // The same chapters, laid out so that C1 is episode 1's fifth, C2 its tenth and C4 episode 2's fifth.
    auto layout = DramaOf({{"E1", {"a1", "a2", "a3", "a4", "C1", "a6", "a7", "a8", "a9", "C2", "C3"}},
                           {"E2", {"b1", "b2", "b3", "b4", "C4", "C5"}}});
    PlayAt("E1", "C1", layout);
    ASSERT_TRUE(EndChapter());
    // The default of -1 is no chapter number, so a key that was never written cannot pass for a 5.
    EXPECT_EQ(platform::Preferences::GetInt(StoryFlowController::kLastChapterKey, -1), 5);
    gameModals->CloseAll();
    // The number is 5 again, equal to the stored one, so this ending adds no event.
    PlayAt("E1", "C1", layout);
    ASSERT_TRUE(EndChapter());
    gameModals->CloseAll();
    PlayAt("E1", "C2", layout);
    ASSERT_TRUE(EndChapter());
    gameModals->CloseAll();
    // C4 is number 5 as well, but the last number reported was 10, so it counts as new. In all: 5
    // gives two events, the repeated 5 none, 10 two, and episode 2's 5 one, without the extra
    // event that belongs to episode 1.
    PlayAt("E2", "C4", layout);
    ASSERT_TRUE(EndChapter());
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"g_chapter_completed", "g_chapter5_completed", "g_chapter_completed",
                                        "g_chapter10_completed", "g_chapter_completed"}));
    EXPECT_EQ(attribution->events.front().values.at("chapterid"), "5");
    EXPECT_EQ(attribution->events.back().values.at("chapterid"), "5");

    // An episode's end reports the episode, also once in a row.
    gameModals->CloseAll();
    // Dropping the chapter events leaves the list to what the two episode ends below add.
    attribution->events.clear();
    PlayAt("E2", "C5", layout);
    ASSERT_TRUE(EndChapter());
    gameModals->CloseAll();
    PlayAt("E2", "C5", layout);
    ASSERT_TRUE(EndChapter());
    // C5 is the sixth chapter of E2 but also its last, so no chapter event appears, and the second
    // ending of the same episode adds nothing. The reported id is the episode's position, 2, not
    // the string E2.
    ASSERT_EQ(EventNames(), std::vector<std::string>{"g_episode_completed"});
    EXPECT_EQ(attribution->events.front().values.at("episodeid"), "2");
    EXPECT_EQ(platform::Preferences::GetInt(StoryFlowController::kLastEpisodeKey, -1), 2);
}

TEST_F(StoryFlowTest, AFailedChapterEndShowsTheErrorAndRetriesWhenItIsClosed) {
    PlayAt("E1", "C1");
    OperatorFault fault;
    fault.httpStatus = 500;
    fault.remaining = 3; // the first call and its two retries
    op.Inject("ChapterBonusEndpoint", fault);
    // EndChapter returns true for a reported error too, so the next line has to tell the failure
    // from a menu that opened.
    ASSERT_TRUE(EndChapter());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(ChapterEndShown());
    EXPECT_TRUE(player::ui::LoadingUI::IsBusy()); // stays on until the call succeeds
    ASSERT_TRUE(errorClosed);
    // The wait below ends on any error, so the old one must be gone before the retry starts.
    errors.clear();
    errorClosed();
    // The waiting part of EndChapter is repeated here because calling EndChapter would send a
    // second chapter end, and the retry under test has to come from closing the error alone. The
    // bonus modal still needs its OK before the end menu can show.
    ASSERT_TRUE(Pump([&] {
        if (Shown(menu->Modal()->_prizeRuby)) menu->Modal()->_prizeRuby->OnOK();
        return ChapterEndShown() || !errors.empty();
    }));
    EXPECT_TRUE(ChapterEndShown());
    EXPECT_FALSE(player::ui::LoadingUI::IsBusy());
}

TEST_F(StoryFlowTest, AnUnboughtRubyChoiceIsRefusedUntilItIsBought) {
    // The premium items arrive with the episode's progress, so it is loaded before play; the price
    // of 3 expected for P1 comes from them.
    ASSERT_NE(LoadProgress("E1"), nullptr);
    PlayAt("E1", "C2");
    ASSERT_TRUE(flow->localProducts());
    // A refused choice returns false and uploads nothing, and it leaves the ruby balance on show
    // until the choice is accepted.
    EXPECT_FALSE(Content().OnChoice("q1", "next1", "P1"));
    EXPECT_EQ(uploads, 0);
    EXPECT_EQ(GameUI().GetChoicePrice("P1"), 3);
    EXPECT_TRUE(menu->rubiesShown());

    bool bought = false;
    GameUI().PurchaseChoice("P1", [&] { bought = true; });
    // The wait ends on success or on an error; the check after it tells the two apart.
    ASSERT_TRUE(Pump([&] { return bought || !errors.empty(); }));
    EXPECT_TRUE(bought);
    // Ownership is an account variable named after the item with the value "1". From then on the
    // price reads 0 and the same choice goes through.
    EXPECT_EQ(player::Engine::GetAccountVariables().at("P1"), "1");
    EXPECT_EQ(GameUI().GetChoicePrice("P1"), 0);
    EXPECT_TRUE(Content().OnChoice("q1", "next1", "P1"));
    EXPECT_FALSE(menu->rubiesShown());
    // One upload over both tries: the refused one added none. The accepted one moves the save to
    // the next command and puts the question's id in the analytics payload.
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(saves.GetData()->commandId, "next1");
    EXPECT_NE(analytics->GetPayload().find("q1"), std::string::npos);
}

TEST_F(StoryFlowTest, APurchaseWithoutTheRubiesShowsTheOfferAndCallsNoServer) {
    ASSERT_NE(LoadProgress("E1"), nullptr);
    PlayAt("E1", "C2");
    // One ruby is below the price of 3, and the five tickets do not help.
    SetBalance(1, 5);
    const size_t purchases = CallCount("PurchaseEndpoint");
    bool bought = false;
    GameUI().PurchaseChoice("P1", [&] { bought = true; });
    world.Tick(1.0 / 30);
    EXPECT_TRUE(Shown(menu->Modal()->_notEnoughRuby));
    EXPECT_EQ(menu->Modal()->_notEnoughRuby->_message->text(), "text of NOT_ENOUGH_RUBY_TO_CHOICE");
    EXPECT_EQ(CallCount("PurchaseEndpoint"), purchases);
    EXPECT_FALSE(bought);
}

TEST_F(StoryFlowTest, TicketOnlyItemsAndFreeChoicesCostNothing) {
    ASSERT_NE(LoadProgress("E1"), nullptr);
    PlayAt("E1", "C2");
    ASSERT_TRUE(flow->localProducts());
    // A ticket-only item, an empty id and an id that is not among the items all read as 0 rubies.
    // The first two are then accepted below with no purchase.
    EXPECT_EQ(GameUI().GetChoicePrice("P2"), 0);
    EXPECT_EQ(GameUI().GetChoicePrice(""), 0);
    EXPECT_EQ(GameUI().GetChoicePrice("unknown"), 0);
    EXPECT_TRUE(Content().OnChoice("q2", "n2", "P2"));
    EXPECT_TRUE(Content().OnChoice("q3", "n3", ""));
}

TEST_F(StoryFlowTest, TheBacklogHidesTheMenuBarAndPausesTheStory) {
    PlayAt("E1", "C1");
    // The bar stays hidden until a text box or choices are on screen.
    EXPECT_FALSE(menu->_buttons->ActiveSelf());
    GameUI().OnTextBoxVisible(true);
    EXPECT_TRUE(menu->_buttons->ActiveSelf());
    GameUI().OnBacklogVisible(true);
    // An open backlog wins over the text box, which is still visible. That is why closing the
    // backlog brings the bar back without another text box call.
    EXPECT_FALSE(menu->_buttons->ActiveSelf());
    EXPECT_TRUE(player::Engine::IsPaused());
    GameUI().OnBacklogVisible(false);
    EXPECT_TRUE(menu->_buttons->ActiveSelf());
    EXPECT_FALSE(player::Engine::IsPaused());
    GameUI().OnTextBoxVisible(false);
    // With the text box gone, visible choices are enough by themselves to keep the bar.
    GameUI().OnChoicesVisible(true);
    EXPECT_TRUE(menu->_buttons->ActiveSelf());
}

TEST_F(StoryFlowTest, BackKeyClosesTheBacklogFirstAndLeavesTheEndMenuOpen) {
    PlayAt("E1", "C1");
    GameUI().OnBacklogVisible(true);
    ASSERT_TRUE(menu->BackHandler);
    // True means the key was used up, here by closing the backlog. False, as with the end menu
    // below, leaves the key to the caller.
    EXPECT_TRUE(menu->BackHandler());
    EXPECT_FALSE(flow->backlogVisible());
    ASSERT_TRUE(EndChapter());
    EXPECT_FALSE(menu->BackHandler()); // the end menu refuses the back key; the exit question follows
    EXPECT_TRUE(ChapterEndShown());
}

TEST_F(StoryFlowTest, PausedStoryHidesTheMenuAndChatsEndAtOnce) {
    PlayAt("E1", "C1");
    // A pause hides the whole menu entity, while the backlog hides just its button bar.
    Content().OnPauseChanged(true);
    EXPECT_FALSE(menu->GetEntity().ActiveSelf());
    Content().OnPauseChanged(false);
    EXPECT_TRUE(menu->GetEntity().ActiveSelf());
    bool done = false;
    // No frame is run before the check, so the callback has to be called inside StartAIChat
    // itself; the story waits for it to go on.
    Content().StartAIChat("c", "profile", player::ContentFlowHandler::ChatType::General, 0, [&] { done = true; });
    EXPECT_TRUE(done);
    // An episode's end menu comes from OnChapterEnd on the last chapter, so this call opens none.
    Content().OnEpisodeEnd("e");
    EXPECT_FALSE(GameEndShown());
}

TEST_F(StoryFlowTest, AJumpToAnotherChapterPlaysFromTheServersSave) {
    PlayAt("E1", "C1");
    Content().OnJumpToChapter("j", "C3");
    // No modal is answered on the way: a jump made by the story goes through without a
    // confirmation.
    ASSERT_TRUE(WaitForPlay(1)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(saves.GetData()->chapterId, "C3");
    EXPECT_FALSE(player::ui::LoadingUI::IsBusy());
}

TEST_F(StoryFlowTest, AFailedJumpShowsTheErrorOnceAndKeepsTheSave) {
    PlayAt("E1", "C1");
    OperatorFault fault;
    fault.httpStatus = 500;
    op.Inject("SaveSlotLoadEndpoint", fault);
    Content().OnJumpToChapter("j", "C3");
    ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
    EXPECT_EQ(saves.GetData()->chapterId, "C1");
    EXPECT_EQ(plays, 0);
    // Unlike a failed chapter end, a failed jump hands over no closing callback, so closing the
    // error does not try again. The reader stays at C1 with the busy indicator off.
    EXPECT_FALSE(errorClosed);
    EXPECT_FALSE(player::ui::LoadingUI::IsBusy());
}

TEST_F(StoryFlowTest, TheMenusRestartButtonResetsTheProgress) {
    PlayAt("E1", "C2");
    ASSERT_TRUE(mainMenu->OnRestartGame);
    // This handler restarts at once with no question to answer, and C2 goes back to C1, the first
    // chapter.
    mainMenu->OnRestartGame();
    ASSERT_TRUE(WaitForPlay(1)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(saves.GetData()->chapterId, "C1");
}

TEST_F(StoryFlowTest, TheDramaListButtonReportsItsClickAndOpensMoreStories) {
    api::SocialLinks links;
    links.moreStoriesUrl = "https://stories.example/list";
    // The link is set before the chapter ends. With no link the button stays hidden, as the game
    // end in the last-chapter test shows.
    mainMenu->SetLinks(links);
    PlayAt("E1", "C1");
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(Shown(ChapterEndView()._dramaList));
    ChapterEndView().OnDramaList();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://stories.example/list"});
    EXPECT_NE(analytics->GetPayload().find("ch_end_url"), std::string::npos);
}

TEST_F(StoryFlowTest, TheGameEndsDramaListReportsItsOwnClick) {
    api::SocialLinks links;
    links.moreStoriesUrl = "https://stories.example/list";
    mainMenu->SetLinks(links);
    PlayAt("E2", "C5");
    ASSERT_TRUE(EndChapter());
    ASSERT_TRUE(Shown(GameEndView()._dramaList));
    GameEndView().OnDramaList();
    // The game end reports its click under another key than the chapter end's ch_end_url, so the
    // two can be told apart.
    EXPECT_NE(analytics->GetPayload().find("dr_end_url"), std::string::npos);
    EXPECT_EQ(opener->opened.size(), 1u);
}

TEST_F(StoryFlowTest, JapaneseTextModeFollowsTheLanguage) {
    // The language is given by its name in that language, not by a code.
    flow->SetLanguage("日本語");
    EXPECT_TRUE(flow->IsJpTextShown());
    flow->SetLanguage("English");
    EXPECT_FALSE(flow->IsJpTextShown());
}

TEST_F(StoryFlowTest, InputSavesTheNextCommandLater) {
    PlayAt("E1", "C1");
    Content().OnInput("cmd2");
    // The command changes in memory at once, while the write to storage is still pending.
    EXPECT_EQ(saves.GetData()->commandId, "cmd2");
    EXPECT_TRUE(saves.IsWritePending());
}

// A move still waiting for the server when the controller goes: its reply plays nothing and shows no
// error, and the busy indicator does not stay on.
enum class Move { Jump, Restart, ChapterEnd };
// The name becomes the suffix of the test's name, so gtest needs it unique and made of letters,
// digits or underscores. The endpoint is the one whose call must be seen for the move to count as
// sent.
struct GoneCase {
    const char* name;
    Move move;
    const char* endpoint;
};

class StoryFlowGoneTest : public StoryFlowFixture, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(StoryFlowGoneTest, AMoveWaitingWhenTheControllerGoesEndsQuietly) {
    // C2 is neither the jump's target, C3, nor the restart's, C1, so a reply that still changed
    // the save would show in the last check.
    PlayAt("E1", "C2");
    const size_t calls = CallCount(GetParam().endpoint);
    switch (GetParam().move) {
    case Move::Jump:
        Content().OnJumpToChapter("j", "C3");
        break;
    case Move::Restart:
        mainMenu->OnRestartGame();
        break;
    case Move::ChapterEnd:
        // Called directly, because EndChapter would keep running frames until the reply had been
        // handled, and the controller has to go before that.
        Content().OnChapterEnd("end");
        break;
    }
    EXPECT_TRUE(player::ui::LoadingUI::IsBusy());
    // The controller goes while the request is still open. The busy indicator must go off with it,
    // before any further frame, since no later reply will clear it.
    flow.reset();
    EXPECT_FALSE(player::ui::LoadingUI::IsBusy());
    // The higher count shows that the request reached the server, and no active request shows that
    // it has finished. Without both, the checks below could pass before there was a reply to
    // ignore.
    ASSERT_TRUE(Pump([&] { return CallCount(GetParam().endpoint) > calls && api::RequestSender::Active() == 0; }));
    // Ten more frames give a callback queued by the reply the chance to run and be caught.
    for (int i = 0; i < 10; ++i)
        world.Tick(1.0 / 30);
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(player::ui::LoadingUI::IsBusy());
    EXPECT_EQ(saves.GetData()->chapterId, "C2");
}

INSTANTIATE_TEST_SUITE_P(Moves, StoryFlowGoneTest,
                         ::testing::Values(GoneCase{"Jump", Move::Jump, "SaveSlotLoadEndpoint"},
                                           GoneCase{"Restart", Move::Restart, "SaveSlotDeleteEndpoint"},
                                           GoneCase{"ChapterEnd", Move::ChapterEnd, "ChapterBonusEndpoint"}),
                         [](const ::testing::TestParamInfo<GoneCase>& c) { return std::string(c.param.name); });

} // namespace
} // namespace narravel::test
