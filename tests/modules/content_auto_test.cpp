// Auto mode against the manual clock (0.1 s frames): delays by line length, counting only while the
// engine runs, advancing only at the block end, and its interplay with taps and interactions.
#include "modules/content_fixture.h"

#include "drama/playback_settings.h"

namespace narravel::test {
namespace {

using namespace cmd;
using player::Engine;

class ContentAutoTest : public ContentTest {
protected:
    ContentAutoTest() { ui.typing = false; }

    // Frames from the line's appearance until the auto advance (the load itself counts as frame 0).
    int FramesUntilAdvance(int limit = 200) {
        for (int n = 3; n <= limit; ++n) {
            Frame();
            if (flow.Has("OnInput(s2)")) return n + 1;
        }
        return -1;
    }
    void PlayLine(size_t length, float waitAt = 0) {
        Play({{"s1", {Text("t", 0, "", std::string(length, 'x')), Wait("w", waitAt, "s2")}},
              {"s2", {Text("t2", 0, "", "next")}}});
    }
};

TEST_F(ContentAutoTest, DelayGrowsWithTheLineAboveTheMinimum) {
    struct Case {
        size_t length;
        float speed;
        float delay;
    };
    // Default speed: 100 units -> 3 s, 10 units -> the 2 s minimum; speed 1: 1 s minimum, 0.01 s a unit;
    // speed 0: 3 s minimum, 0.05 s a unit.
    for (const Case& c :
         {Case{100, 0.5f, 3}, Case{10, 0.5f, 2}, Case{50, 1, 1}, Case{300, 1, 3}, Case{10, 0, 3}, Case{100, 0, 5}}) {
        flow.calls.clear();
        player::PlaybackSettings settings;
        settings.autoModeSpeed = c.speed;
        content->ApplySettings(settings);
        Engine::SetContentMode(true, true, true);
        PlayLine(c.length);
        EXPECT_NEAR(content->AutoTimer(), c.delay - 0.3f, 1e-4) << c.length << " at " << c.speed;
        const int frames = FramesUntilAdvance();
        EXPECT_NEAR(frames, int(c.delay * 10), 1) << c.length << " at " << c.speed;
    }
}

TEST_F(ContentAutoTest, SurrogatePairsCountTwoUnits) {
    Engine::SetContentMode(true, true, true);
    std::string line;
    for (int i = 0; i < 50; ++i)
        line += "\xF0\x9F\x98\x80"; // 50 emoji = 100 UTF-16 units
    Play({{"s1", {Text("t", 0, "", line), Wait("w", 0, "s2")}}, {"s2", {}}});
    EXPECT_NEAR(content->AutoTimer(), 3.0f - 0.3f, 1e-4);
}

TEST_F(ContentAutoTest, TimerCountsOnlyWhileTheEngineRuns) {
    Engine::SetContentMode(true, true, true);
    PlayLine(10);
    Engine::SetPaused(true);
    const float before = content->AutoTimer();
    Frames(50);
    EXPECT_FLOAT_EQ(content->AutoTimer(), before);
    EXPECT_FALSE(flow.Has("OnInput(s2)"));
    Engine::SetPaused(false);
    Frames(19);
    EXPECT_TRUE(flow.Has("OnInput(s2)"));
}

TEST_F(ContentAutoTest, AdvancesOnlyOnceTheBlockHasPlayedAndTheLineIsShown) {
    Engine::SetContentMode(true, true, true);
    PlayLine(10, 5);
    Frames(40); // past the 2 s delay, but the block runs to 5 s
    EXPECT_FALSE(flow.Has("OnInput(s2)"));
    Frames(20);
    EXPECT_TRUE(flow.Has("OnInput(s2)"));

    // A line still being revealed holds the advance.
    flow.calls.clear();
    ui.typing = true;
    PlayLine(10);
    Frames(60);
    EXPECT_FALSE(flow.Has("OnInput(s2)"));
    ui.CompleteText();
    Frames(2);
    EXPECT_TRUE(flow.Has("OnInput(s2)"));
}

TEST_F(ContentAutoTest, ATapSwitchesAutoOffAndIsConsumed) {
    Engine::SetContentMode(true, true, true);
    PlayLine(10);
    ui.ClearCalls();
    Tap();
    EXPECT_FALSE(content->GetAutoMode());
    EXPECT_EQ(ui.Calls().find("ShowAutoMode(0)") != std::string::npos, true);
    EXPECT_FALSE(flow.Has("OnInput(s2)"));

    // Without stopAutoOnInput the tap advances as usual and auto mode stays on.
    Engine::SetContentMode(true, false, true);
    Tap();
    EXPECT_TRUE(flow.Has("OnInput(s2)"));
    EXPECT_TRUE(content->GetAutoMode());
}

TEST_F(ContentAutoTest, InteractionsSwitchAutoOffAndMayBringItBack) {
    const States chapter = {{"s1", {Popup("p", 0, "T", "Msg"), Text("after", 0, "", "After"), Wait("w", 0, "")}}};
    Engine::SetContentMode(true, true, true);
    Play(chapter);
    EXPECT_FALSE(content->GetAutoMode());
    ui.PressFirst();
    EXPECT_FALSE(content->GetAutoMode()); // kept off

    Engine::SetContentMode(true, true, false);
    Play(chapter);
    EXPECT_FALSE(content->GetAutoMode());
    ui.PressFirst();
    EXPECT_TRUE(content->GetAutoMode());
}

TEST_F(ContentAutoTest, AutoComesBackAfterAChoiceThatLedToANewState) {
    Engine::SetContentMode(true, true, false);
    Play({{"s1", {Choice("c", 0, "Go", "s2")}}, {"s2", {Text("t2", 0, "", "Gone")}}});
    EXPECT_FALSE(content->GetAutoMode());
    ui.Pick(0);
    Frames(3);
    EXPECT_EQ(ui.text, "Gone");
    EXPECT_TRUE(content->GetAutoMode());
}

} // namespace
} // namespace narravel::test
