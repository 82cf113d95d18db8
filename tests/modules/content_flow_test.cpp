// Lines, wait points, popups, chapter ends and pause, played by the real engine.
#include "modules/content_fixture.h"

#include "drama/playback_settings.h"
#include "support/fake_engine_module.h"

namespace narravel::test {
namespace {

using namespace cmd;
namespace ui = player::commands::ui;
using player::Content;
using player::Engine;
using test::FakeEngineModule;

// The line is still being typed when the first tap comes, so that tap is spent on completing it.
// The second finds a complete line and passes the wait point to s2.
TEST_F(ContentTest, FirstTapCompletesTheLineSecondMovesOn) {
    Play({{"s1", {Text("t1", 0, "Ann", "Hello"), Wait("w1", 0, "s2")}},
          {"s2", {Text("t2", 0, "Bob", "Bye"), Wait("w2", 0, "")}}});
    EXPECT_EQ(ui.speaker, "Ann");
    EXPECT_EQ(ui.text, "Hello");
    EXPECT_TRUE(ui.textBoxVisible);
    EXPECT_FALSE(ui.readyIcon); // still typing

    Tap();
    EXPECT_TRUE(ui.textComplete);
    EXPECT_EQ(ui.text, "Hello");
    // The flow handler hears of a tap only when it passes a wait point, not when it completes a
    // line.
    EXPECT_FALSE(flow.Has("OnInput("));
    // The ready icon follows one frame after the line is complete.
    Frame();
    EXPECT_TRUE(ui.readyIcon);

    Tap();
    EXPECT_EQ(flow.Calls(), "OnInput(s2)");
    Frames(3);
    EXPECT_EQ(ui.text, "Bye");

    // The last wait point leads nowhere: the tap is not used and the chapter does not restart.
    Tap();
    Tap();
    Frames(3);
    EXPECT_EQ(ui.text, "Bye");
    // The one call is the step from s1 to s2; the two taps at the empty target added none.
    EXPECT_EQ(flow.Count("OnInput("), 1u);
}

// The line needs no typing but the wait point lies at 3 s, and Play has run only three frames of
// 0.1 s. The first tap therefore covers the rest of the block, and the second passes the wait
// point.
TEST_F(ContentTest, FirstTapPlaysTheBlockToItsEnd) {
    Play({{"s1", {Text("t1", 0, "", "Hello", true), Wait("w1", 3, "s2")}}, {"s2", {Text("t2", 0, "", "Bye")}}});
    // Empty until the wait point has been reached.
    EXPECT_FALSE(content->PendingNextId());
    Tap(); // skips to the wait point, which is reached but not yet passed
    EXPECT_EQ(content->PendingNextId(), std::optional<std::string>("s2"));
    EXPECT_TRUE(flow.calls.empty());
    Tap();
    EXPECT_EQ(flow.Calls(), "OnInput(s2)");
}

TEST_F(ContentTest, InstallingAUiHidesItsTextBoxAndReadyIcon) {
    RecordingContentUI other;
    Content::SetUI(&other);
    EXPECT_EQ(other.Calls(), "SetTextBoxVisible(0), ShowReadyIcon(0)");
    // The local UI is about to go out of scope, so the fixture's own is put back before the static
    // pointer would dangle.
    Content::SetUI(&ui);
}

TEST_F(ContentTest, SubstitutesVariablesAndRedrawsAChangedLineWithoutTyping) {
    // The variable is set through the beforeLoad callback, so the first drawing of the line
    // already has the name in it.
    Play({{"s1", {Text("t1", 0, "<variable name/>", "Hi <variable name/>!"), Wait("w1", 0, "")}}},
         [] { Engine::GetVariablesForWrite()["name"] = "Mia"; });
    EXPECT_EQ(ui.speaker, "Mia");
    EXPECT_EQ(ui.text, "Hi Mia!");
    ui.ClearCalls();
    Engine::GetVariablesForWrite()["name"] = "Leo";
    Frame();
    // CompleteText comes straight after SetText, so a reader who has the line on screen does not
    // watch it being typed again. Only the start is compared, since other calls may follow in the
    // same frame.
    EXPECT_TRUE(ui.Calls().starts_with("SetText(Leo|Hi Leo!), CompleteText()")) << ui.Calls();
    // An unchanged write tells nobody.
    ui.ClearCalls();
    Engine::GetVariablesForWrite()["name"] = "Leo";
    Frame();
    EXPECT_FALSE(ui.Has("SetText("));
}

TEST_F(ContentTest, HideTextHidesTheBox) {
    // Play leaves the timeline short of 0.5 s, so the box is still up. Eight more frames carry it
    // past the hide command.
    Play({{"s1", {Text("t1", 0, "", "Hello"), Make<ui::HideText>("h", 0.5f), Wait("w1", 1, "")}}});
    EXPECT_TRUE(ui.textBoxVisible);
    Frames(8);
    EXPECT_FALSE(ui.textBoxVisible);
}

// Popup and text share time 0, yet the text must stay back until the popup is answered: the popup
// closes its block, and the story continues in the next one.
TEST_F(ContentTest, PopupContinuesAtItsMarker) {
    Play({{"s1", {Popup("p", 0, "Note", "Read me"), Text("after", 0, "", "Next line"), Wait("w", 0, "")}}});
    EXPECT_EQ(ui.Calls().find("ShowMessage(Note|Read me)") != std::string::npos, true);
    EXPECT_NE(ui.text, "Next line");
    EXPECT_TRUE(content->IsInputBlocked());
    ui.PressFirst();
    // The press only asks for the jump; the frames after it carry the story to the next line.
    Frames(3);
    EXPECT_EQ(ui.text, "Next line");
    EXPECT_EQ(content->OpenPopups(), 0);
    EXPECT_FALSE(content->IsInputBlocked());
}

// An animation in the interaction's block that runs past the command's time makes the next block start
// later than the command; the story goes on there once the popup, banner or chat is done.
TEST_F(ContentTest, AfterAnInteractionWhoseBlockEndsLaterTheStoryGoesOn) {
    // One way to open an interaction and one way to end it. The command is built anew for each
    // case. The banner needs no finishing step, because without its picture it is skipped.
    struct Case {
        const char* name;
        std::function<player::CommandPtr()> make;
        std::function<void()> finish;
    };
    const std::vector<Case> cases = {
        {"popup", [] { return Popup("i", 0, "Note", "Read me"); }, [this] { ui.PressFirst(); }},
        {"banner without picture", [] { return Banner("i", 0, "missing.png", "https://example.com"); }, [] {}},
        {"AI chat", [] { return Make<ui::AIChat>("i", 0); },
         [this] {
             // Inside a lambda a failed ASSERT leaves only the lambda, which keeps an empty
             // function from being called while the loop goes on.
             ASSERT_TRUE(flow.chatDone);
             flow.chatDone();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Schedules a 2-second animation in the interaction's block, before the content module closes it.
        FakeEngineModule animation("animation");
        animation.onApply = [](player::StoryTimeline& t, const player::CommandPtr& command, player::AssetSource&) {
            // The animation lasts from 0 to 2 s, so the block of command "i" ends at 2 although
            // the command itself sits at 0. The following text at 2.5 lies behind that end.
            if (command->id == "i") t.AddLerp("anim", 0, 2, {}, 0);
        };
        // The low order number puts this module ahead of the content module when commands are
        // applied.
        Engine::RegisterModule(&animation, false, -200);
        Play({{"s1", {c.make(), Text("after", 2.5f, "", "Next line"), Wait("w", 2.5f, "")}}});
        c.finish();
        // 40 frames are 4 s, enough to get past the text at 2.5 s.
        Frames(40);
        EXPECT_EQ(ui.text, "Next line");
        EXPECT_EQ(content->OpenPopups(), 0);
        // The module is local to this round of the loop, so the engine must forget it before it is
        // destroyed.
        Engine::UnregisterModule(&animation);
    }
}

TEST_F(ContentTest, YesNoGoesToTheAnsweredTargetAndAnEmptyTargetStays) {
    const States chapter = {{"s1", {YesNo("q", 0, "yes", ""), Text("yes", 1, "", "Yes!"), Wait("w", 1, "")}}};
    Play(chapter);
    ASSERT_EQ(ui.popups.size(), 1u);
    ui.PressSecond(); // no: empty target, no jump
    Frames(3);
    EXPECT_EQ(content->OpenPopups(), 0);
    // The text sits at 1 s behind the question. After an answer with an empty target the popup is
    // closed but the story has not moved on to it.
    EXPECT_NE(ui.text, "Yes!");

    // The first question has been answered, so the chapter is played again to get a fresh popup
    // for the other answer.
    Play(chapter);
    ui.PressFirst();
    Frames(3);
    EXPECT_EQ(ui.text, "Yes!");
}

// No reader action is needed here: the banner lets go by itself, and the text with the same start
// time is reached.
TEST_F(ContentTest, BannerWithoutPictureIsSkipped) {
    Play({{"s1",
           {Banner("b", 0, "missing.png", "https://example.com"), Text("after", 0, "", "After"), Wait("w", 0, "")}}});
    Frames(3);
    EXPECT_FALSE(ui.Has("ShowBanner()"));
    EXPECT_EQ(ui.text, "After");
    EXPECT_EQ(content->OpenPopups(), 0);
}

// Each kind of end has a state of its own, because an end stops the story there. The later two are
// reached by jumps.
TEST_F(ContentTest, EndsGoToTheFlowHandlerAndSwitchAutoOff) {
    auto jump = Make<ui::JumpToChapter>("j", 0);
    jump->chapterId = "chapter-2";
    Play({{"s1", {Make<ui::ChapterEnd>("end", 0)}}, {"s2", {jump}}, {"s3", {Make<ui::EpisodeEnd>("ep", 0)}}});
    EXPECT_EQ(flow.Calls(), "OnChapterEnd(end)");
    // The mode flags go on before the jump, so the check of auto mode below tells that the chapter
    // end switched it off.
    Engine::SetContentMode(true, true, true);
    Engine::Jump(Id("s2"), true);
    Frames(3);
    // From here on the recorded calls pile up, so the test asks whether a call is there and does
    // not compare the whole list.
    EXPECT_TRUE(flow.Has("OnJumpToChapter(j|chapter-2)"));
    EXPECT_FALSE(content->GetAutoMode());
    Engine::Jump(Id("s3"), true);
    Frames(3);
    EXPECT_TRUE(flow.Has("OnEpisodeEnd(ep)"));
}

// Pausing takes effect on the engine at once, while the text box follows in the next frame, both
// on pausing and on resuming. The same line comes back afterwards.
TEST_F(ContentTest, PauseHidesTheBoxAndTheNextTapOnlyResumes) {
    Play({{"s1", {Text("t1", 0, "", "Hello", true), Wait("w1", 0, "s2")}}, {"s2", {Text("t2", 0, "", "Bye")}}});
    content->PauseIfReady();
    EXPECT_TRUE(Engine::IsPaused());
    Frame();
    EXPECT_FALSE(ui.textBoxVisible);
    Tap();
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_EQ(flow.Calls(), "OnPauseChanged(1), OnPauseChanged(0)");
    Frame();
    EXPECT_TRUE(ui.textBoxVisible);
    EXPECT_EQ(ui.text, "Hello");

    content->PauseIfReady();
    // Escape ends a pause just as a tap does.
    Escape();
    EXPECT_FALSE(content->IsPaused());
    EXPECT_FALSE(Engine::IsPaused());

    // The resuming tap moves the story no further, and the handlers after the content module (clickable
    // scene objects) still get it.
    FakeEngineModule later("later");
    // The high order number puts this module behind the content module, where it sees only input
    // that was passed on.
    Engine::RegisterModule(&later, false, 100);
    content->PauseIfReady();
    Tap();
    EXPECT_FALSE(content->IsPaused());
    EXPECT_EQ(later.inputCalls, 1);
    // Three pauses and three resumes make six calls; a seventh or an OnInput would mean that a
    // resuming tap also moved the story.
    EXPECT_TRUE(flow.calls.size() == 6u && !flow.Has("OnInput(s2)")) << flow.Calls();
    Engine::UnregisterModule(&later);
}

// The delays run in a straight line with the speed: 0 gives 3 s and 0.05 per character, 0.5 gives
// 2 and 0.03, 1 gives 1 and 0.01. A speed of 7 is held at 1, and one that is not a number counts
// as 0.5.
TEST_F(ContentTest, SettingsSetAlphaDelaysAndTyping) {
    struct Case {
        float speed;
        float minDelay;
        float perChar;
    };
    for (const Case& c : {Case{0.5f, 2, 0.03f}, Case{1, 1, 0.01f}, Case{0, 3, 0.05f}, Case{7, 1, 0.01f},
                          Case{std::nanf(""), 2, 0.03f}}) {
        player::PlaybackSettings settings;
        settings.autoModeSpeed = c.speed;
        settings.textBackgroundAlpha = 0.25f;
        settings.typeAnimation = false;
        content->ApplySettings(settings);
        EXPECT_FLOAT_EQ(content->autoMinDelay, c.minDelay) << c.speed;
        EXPECT_NEAR(content->autoDelayPerChar, c.perChar, 1e-6) << c.speed;
    }
    EXPECT_FLOAT_EQ(ui.alpha, 0.25f);
    EXPECT_FALSE(content->TypeAnimation());
    // Without type animation each line is shown whole at once.
    Play({{"s1", {Text("t1", 0, "", "Hello"), Wait("w1", 0, "")}}});
    EXPECT_TRUE(ui.textComplete);
}

// The recording UI still exists but is not installed, so it must see no line. The wait point stays
// in the timeline as an event to jump to, and since nobody claimed it, it did not close the block.
TEST_F(ContentTest, WithoutUiNothingIsClaimedAndCommandsStayJumpTargets) {
    Content::SetUI(nullptr);
    Play({{"s1", {Text("t1", 0, "", "Hello"), Wait("w1", 0, "")}}});
    EXPECT_FALSE(ui.Has("SetText("));
    EXPECT_TRUE(engine->CurrentTimeline()->HasEvent(std::string("w1")));
    EXPECT_EQ(engine->CurrentTimeline()->BlockCount(), 1u); // no block was pushed
}

TEST_F(ContentTest, CloneCopiesTheModuleWithItsReadingSettings) {
    // 4 lies outside the 1 to 3 s that the speed setting gives, so the copy can only have it from
    // this module.
    content->autoMinDelay = 4;
    content->stopAutoOnInput = false;
    auto* parent = world.CreateEntity("Copies");
    auto* copy = dynamic_cast<Content*>(content->Clone(parent->GetTransform()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, content);
    EXPECT_EQ(copy->GetEntity().Parent(), parent);
    EXPECT_FLOAT_EQ(copy->autoMinDelay, 4);
    EXPECT_FALSE(copy->stopAutoOnInput);
    EXPECT_FALSE(copy->ChoicesShown());
    EXPECT_EQ(Content::Current(), content); // the original stays the registered one
}

// The recording UI has no drawing layer, so the module answers with depth 0.
TEST_F(ContentTest, RenderLayerAnswersDefaultsWithoutADrawingUi) {
    EXPECT_EQ(content->GetRenderDepth(), 0);
    content->SetVisible(false); // does nothing, does not fail
}

} // namespace
} // namespace narravel::test
