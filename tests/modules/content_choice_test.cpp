// Choices (conditions, keys, premium choices through the flow handler), AI chats and the hardening around
// where a picked choice leads.
#include "modules/content_fixture.h"

#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace cmd;
namespace ui = player::commands::ui;
using player::Content;
using player::Engine;

// Four choices go in and three come out: with gold at 5 the condition of c3 fails. Choices without
// a key get one built from their place in the list, while the premium choice keeps its purchaseID.
TEST_F(ContentTest, OffersOnlyChoicesWhoseConditionHoldsWithTheirKeys) {
    auto premium = Make<ui::PremiumChoice>("c4", 0);
    premium->text = "Buy the key";
    premium->nextID = "s3";
    premium->purchaseID = "gem_pack";
    Play({{"s1",
           {Text("t", 0, "", "Which way?", true), Choice("c1", 0, "Left", "s2"),
            Choice("c2", 0, "Take <variable gold/> coins", "s3", "gold == 5"),
            Choice("c3", 0, "Hidden", "s2", "gold == 1"), premium}},
          {"s2", {Text("t2", 0, "", "Left it is")}},
          {"s3", {Text("t3", 0, "", "Rich")}}},
         [] { Engine::GetVariablesForWrite()["gold"] = "5"; });
    ASSERT_EQ(ui.questions.size(), 3u);
    EXPECT_EQ(ui.Calls().find("AddQuestion(Left|choice_chapter_0_0)") != std::string::npos, true) << ui.Calls();
    EXPECT_TRUE(ui.Has("AddQuestion(Take 5 coins|choice_chapter_0_1)"));
    EXPECT_TRUE(ui.Has("AddQuestion(Buy the key|gem_pack)")); // a key from the file stays
    EXPECT_TRUE(content->ChoicesShown());

    // Taps on the story are dropped while the list is up.
    Tap();
    // Two taps, because the first may only finish revealing the line and the second would advance.
    // One tap alone would not prove that input is dropped.
    Tap();
    EXPECT_TRUE(flow.calls.empty());

    ui.Pick(1);
    // The handler is called once, with the command id, the target and the key.
    EXPECT_EQ(flow.Calls(), "OnChoice(c2|s3|choice_chapter_0_1)");
    Frames(3);
    EXPECT_EQ(ui.text, "Rich");
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(content->ChoicesShown());
    EXPECT_FALSE(content->IsInputBlocked());
}

// gold is never set, so the only condition fails. Choices that put up no button must not block
// input, or the player would have no way on.
TEST_F(ContentTest, AListWhoseChoicesAreAllHiddenBlocksNothing) {
    Play({{"s1", {Choice("c1", 0, "A", "s2", "gold == 1"), Text("t", 0, "", "Hi"), Wait("w", 0, "s2")}},
          {"s2", {Text("t2", 0, "", "Next")}}});
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(content->ChoicesShown());
    Tap();
    Tap();
    EXPECT_EQ(flow.Calls(), "OnInput(s2)");
}

// When the handler returns false there is no jump, and the list stays with its button still
// working, so a refused pick must not use the list up.
TEST_F(ContentTest, ARefusedChoiceLeavesTheStoryWhereItIs) {
    flow.choiceResult = false;
    Play({{"s1", {Choice("c1", 0, "Premium", "s2")}}, {"s2", {Text("t2", 0, "", "Paid")}}});
    ui.Pick(0);
    Frames(3);
    EXPECT_TRUE(flow.Has("OnChoice(c1|s2|choice_chapter_0_0)"));
    EXPECT_NE(ui.text, "Paid");
    EXPECT_EQ(ui.questions.size(), 1u);
    // Once paid, the same button goes on.
    flow.choiceResult = true;
    ui.Pick(0);
    Frames(3);
    EXPECT_EQ(ui.text, "Paid");
}

// The target t2 lies in the same state as the choice, so no new state is loaded that could clear
// the list. The pick has to remove the list and lift the input block itself.
TEST_F(ContentTest, AChoiceAimedAtACommandDoesNotLeaveTheListUp) {
    Play({{"s1",
           {Choice("c1", 0, "Jump ahead", "t2"), Wait("w", 0, ""), Text("t2", 1, "", "There"), Wait("w2", 1, "s2")}},
          {"s2", {Text("t3", 0, "", "Later")}}});
    ui.Pick(0);
    Frames(3);
    EXPECT_EQ(ui.text, "There");
    EXPECT_FALSE(content->ChoicesShown());
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(content->IsInputBlocked());
    Tap();
    Tap();
    Frames(3);
    EXPECT_EQ(ui.text, "Later");
}

TEST_F(ContentTest, AChoiceAimedAtNothingKeepsTheListSoAnotherCanBePicked) {
    LogCapture log;
    Play({{"s1", {Choice("c1", 0, "Broken", "nowhere"), Choice("c2", 0, "Fine", "s2")}},
          {"s2", {Text("t2", 0, "", "Fine")}}});
    ui.Pick(0);
    // The target is checked before the handler is asked, so a choice that leads nowhere never
    // reaches it.
    EXPECT_FALSE(flow.Has("OnChoice("));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "target nowhere is not in the chapter"));
    EXPECT_EQ(ui.questions.size(), 2u);
    ui.Pick(1);
    Frames(3);
    EXPECT_EQ(ui.text, "Fine");
}

// A pick made during a pause is dropped, not kept for later. The test after this one covers a
// pause that begins once the pick is under way.
TEST_F(ContentTest, AChoicePickedWhileTheEngineIsNotReadyIsIgnored) {
    Play({{"s1", {Choice("c1", 0, "A", "s2")}}, {"s2", {Text("t2", 0, "", "Next")}}});
    Engine::SetPaused(true);
    ui.Pick(0);
    EXPECT_TRUE(flow.calls.empty());
    Engine::SetPaused(false);
    // The engine is running again by now, so the empty target is the only reason left for ignoring
    // this call.
    content->MakeChoice("c1", "", "k"); // empty target
    EXPECT_TRUE(flow.calls.empty());
}

TEST_F(ContentTest, AChoiceAcceptedWhileTheFlowPausedIsTakenWhenReady) {
    Play({{"s1", {Choice("c1", 0, "A", "s2")}}, {"s2", {Text("t2", 0, "", "Next")}}});
    // The pause starts inside the handler call, so the choice is accepted but the jump cannot run
    // yet. The target is held as the deferred jump and input stays blocked until the engine
    // resumes.
    flow.onChoice = [] { Engine::SetPaused(true); };
    ui.Pick(0);
    EXPECT_EQ(content->DeferredJumpId(), std::optional<std::string>("s2"));
    EXPECT_TRUE(content->IsInputBlocked());
    Frames(2);
    EXPECT_NE(ui.text, "Next");
    Engine::SetPaused(false);
    Frames(4);
    EXPECT_EQ(ui.text, "Next");
    EXPECT_FALSE(content->DeferredJumpId());
}

TEST_F(ContentTest, ButtonsOfAClearedListDoNothing) {
    Play({{"s1", {Choice("c1", 0, "A", "s2"), Choice("c2", 0, "B", "s3")}},
          {"s2", {Choice("c3", 0, "C", "s3")}},
          {"s3", {Text("t3", 0, "", "End")}}});
    // Copies the callback, since picking a choice clears the list that holds it. It belongs to c2,
    // whose target s3 exists, so only its cleared list can stop it from jumping.
    auto stale = ui.questions.at(1).onChoice;
    ui.Pick(0);
    Frames(3);
    ASSERT_EQ(ui.questions.size(), 1u) << ui.Calls(); // s2's list
    stale();
    Frames(3);
    EXPECT_EQ(flow.Count("OnChoice("), 1u);
    EXPECT_NE(ui.text, "End");
}

TEST_F(ContentTest, WithoutAFlowHandlerChoicesJumpAndChatsGoOn) {
    // With no handler to ask, a choice jumps straight to its target and a chat counts as done at
    // once, so the text after it appears without any callback.
    Content::SetFlowHandler(nullptr);
    auto chat = Make<ui::AIChat>("chat", 0);
    Play({{"s1", {Choice("c1", 0, "A", "s2")}},
          {"s2", {chat, Text("after", 0, "", "After chat"), Wait("w", 0, "s3")}},
          {"s3", {Make<ui::ChapterEnd>("end", 0), Text("t", 0, "", "Beyond the end")}}});
    ui.Pick(0);
    Frames(4);
    EXPECT_EQ(ui.text, "After chat");
    Tap();
    Frames(3);
    EXPECT_NE(ui.text, "Beyond the end"); // a chapter end without a handler is only scheduled
}

// The affection expression is evaluated when the chat starts: trust is 40, so "trust + 2" arrives
// as 42. The 2 before it is the YesNo type. The text behind the chat waits for chatDone.
TEST_F(ContentTest, AnAIChatStartsOncePerPreparationAndContinuesAfterIt) {
    auto chat = Make<ui::AIChat>("chat", 0);
    chat->profile = "mira";
    chat->type = ui::AIChat::ChatType::YesNo;
    chat->affection = "trust + 2";
    const States chapter = {{"s1", {chat, Text("after", 0, "", "After"), Wait("w", 0, "")}}};
    Play(chapter, [] { Engine::GetVariablesForWrite()["trust"] = "40"; });
    EXPECT_EQ(flow.Calls(), "StartAIChat(chat|mira|2|42)");
    EXPECT_NE(ui.text, "After");
    ASSERT_TRUE(flow.chatDone);
    flow.chatDone();
    flow.chatDone(); // a second call is ignored
    Frames(3);
    EXPECT_EQ(ui.text, "After");

    // Seeking back over the chat does not start it again.
    Engine::Jump(Id("chat"), true);
    Frames(3);
    // No chatDone is called this time, so the story must get past the chat by itself.
    EXPECT_EQ(flow.Count("StartAIChat("), 1u);
    EXPECT_EQ(ui.text, "After");
}

// The inner quotes make the expression a string, not a number. The chat still starts, with
// affection 0, an empty profile and the default type 0.
TEST_F(ContentTest, AffectionThatIsNotAnIntegerIsZero) {
    auto chat = Make<ui::AIChat>("chat", 0);
    chat->affection = "\"lots\"";
    Play({{"s1", {chat}}});
    EXPECT_EQ(flow.Calls(), "StartAIChat(chat||0|0)");
}

} // namespace
} // namespace narravel::test
