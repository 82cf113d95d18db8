/*
 * Drives jumps on a timeline of three blocks and compares the exact list of fired entries, the
 * block and the time reached. A table covers single jumps from a prepared position; the separate
 * tests cover jumps requested by actions while another jump runs, cycles of such requests, and
 * jumps after a clear. Firings gather in one list that Take empties, so a test calls Take after
 * its setup to keep those firings out of the result.
 */
#include "engine/story_timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/log_capture.h"
#include "timeline_recorder.h"

namespace narravel::player {
namespace {

using test::Names;

// Three blocks: 0 {s@0, a@1, b@2}, 1 {c@3, d@4, d2@4}, 2 {e@5, e2@5, f@6} (seconds).
// `hooks` run after an entry of that name has been recorded.
struct ThreeBlocks : test::TimelineRecorder {
    // Looked up when an entry fires, not when it is added, so a test can install a hook after the
    // constructor has filled the timeline.
    std::map<std::string, std::function<void()>> hooks;

    // Replaces the recorder's own Event. The name is recorded before the hook runs, so whatever
    // the hook sets off is listed after it. The closure holds this, so the object must stay where
    // it was built.
    void Event(const std::string& name, float time) {
        timeline->AddEvent(name, time, [this, name](float) {
            fired.push_back(name);
            if (auto it = hooks.find(name); it != hooks.end()) it->second();
        });
    }

    // Entries go into the newest block, so the order of Event and PushBlock calls decides the
    // layout. Times must not fall below the end of the block before, because such events are
    // dropped when added.
    ThreeBlocks() {
        Event("s", 0);
        Event("a", 1);
        Event("b", 2);
        timeline->PushBlock();
        Event("c", 3);
        Event("d", 4);
        Event("d2", 4);
        timeline->PushBlock();
        Event("e", 5);
        Event("e2", 5);
        Event("f", 6);
    }
};

struct JumpCase {
    const char* name;
    std::function<void(StoryTimeline&)> before; // brings playback where the case starts
    // nullopt asks for the start of the timeline, while an id that matches no entry leaves
    // playback untouched.
    StoryTimeline::EventId target;
    bool isPlaying;
    Names fired;
    int block;
    float time; // seconds, converted as the timeline does
};

class Jumps : public testing::TestWithParam<JumpCase> {};

TEST_P(Jumps, FireAndMoveAsExpected) {
    const JumpCase& c = GetParam();
    ThreeBlocks t;
    if (c.before) c.before(*t.timeline);
    // Drops what the setup fired, so that the next Take holds the firings of the tested jump
    // alone.
    t.Take();
    t.timeline->Jump(c.target, c.isPlaying);
    EXPECT_EQ(t.Take(), c.fired);
    EXPECT_EQ(t.timeline->CurrentBlock(), c.block);
    // Both sides are in whole milliseconds: a row with time 3 expects 2999, not 3000.
    EXPECT_EQ(t.timeline->Time(), StoryTimeline::ToMilliseconds(c.time));
    EXPECT_FALSE(t.timeline->IsJumping());
}

// Leaves playback in block 1 at 2999 ms, with d and d2 still ahead in that block.
void PlayToC(StoryTimeline& tl) { tl.Jump("c", false); }

INSTANTIATE_TEST_SUITE_P(
    StoryTimeline, Jumps,
    testing::Values(
        JumpCase{"StartNotPlayingFiresOnlyTheFirstEntry", nullptr, std::nullopt, false, {"s"}, 0, 0},
        JumpCase{"StartPlayingFiresBlockZeroUpToTimeZero", nullptr, std::nullopt, true, {"s"}, 0, 0},
        JumpCase{"StartKeepsThePosition", PlayToC, std::nullopt, false, {"s"}, 0, 3},
        JumpCase{"ForwardOverBlocksStopsAtTheTarget", nullptr, "e", false, {"s", "a", "b", "c", "d", "d2", "e"}, 2, 5},
        JumpCase{"ForwardWhilePlayingAlsoFiresSameTimeEntries",
                 nullptr,
                 "e",
                 true,
                 {"s", "a", "b", "c", "d", "d2", "e", "e2"},
                 2,
                 5},
        JumpCase{"ForwardFinishesOnlyWhatIsLeftOfTheBlock",
                 [](StoryTimeline& tl) {
                     // The zero advance fires s on the fresh timeline, and the next one fires a
                     // and stops at 1499 ms. That leaves b as the rest of block 0 for the jump to
                     // finish.
                     tl.Advance(0);
                     tl.Advance(1.5f);
                 },
                 "c",
                 false,
                 {"b", "c"},
                 1,
                 3},
        JumpCase{"BackReplaysFromBlockZero",
                 [](StoryTimeline& tl) { tl.Jump("e", false); },
                 "c",
                 false,
                 {"s", "a", "b", "c"},
                 1,
                 3},
        JumpCase{"SameBlockWhilePlayingDoesNothing", PlayToC, "d", true, {}, 1, 3},
        JumpCase{"SameBlockNotPlayingReplaysFromTheStart",
                 [](StoryTimeline& tl) { tl.Jump("d2", false); },
                 "c",
                 false,
                 {"s", "a", "b", "c"},
                 1,
                 3},
        JumpCase{"SameTimeNotPlayingStopsAtTheTargetEntry", nullptr, "d", false, {"s", "a", "b", "c", "d"}, 1, 4},
        JumpCase{"UnknownIdDoesNothing", PlayToC, "nowhere", false, {}, 1, 3},
        JumpCase{"IdsAreCaseSensitive", PlayToC, "E", false, {}, 1, 3}),
    [](const testing::TestParamInfo<JumpCase>& p) { return std::string(p.param.name); });

TEST(StoryTimelineJump, AfterAJumpAdvanceGoesOnInTheNewBlock) {
    ThreeBlocks t;
    t.timeline->Jump("c", false);
    t.Take();
    // Ten seconds would reach past e and f, but an advance stops at the end of its block, here
    // 3999 ms.
    t.timeline->Advance(10);
    EXPECT_EQ(t.Take(), (Names{"d", "d2"}));
    EXPECT_EQ(t.timeline->Time(), StoryTimeline::ToMilliseconds(4));
}

TEST(StoryTimelineJump, DuplicateIdsResolveToTheFirstInBlockOrder) {
    test::TimelineRecorder t;
    t.Event("x", 1);
    t.timeline->PushBlock();
    // Same id, but a different recorded name, so the list shows which of the two entries was
    // reached.
    t.timeline->AddEvent("x", 2, t.Rec("second x"));
    t.timeline->Jump("x", false);
    EXPECT_EQ(t.Take(), (Names{"x"}));
    EXPECT_EQ(t.timeline->CurrentBlock(), 0);
}

// An action that asks for a jump while a jump replays is deferred until that jump is done.
TEST(StoryTimelineJump, NestedJumpsAreDeferredAndOnlyTheLastCounts) {
    ThreeBlocks t;
    // Both requests come while the jump to d is still replaying block 0 and c, so they wait, and f
    // replaces e as the pending target. Once d is reached, the jump to f plays e and e2 on its
    // way. d2 is not in the list: it shares d's time, and block 1 holds nothing later.
    t.hooks["c"] = [&] {
        t.timeline->Jump("e", false);
        t.timeline->Jump("f", false);
        EXPECT_EQ(t.timeline->CurrentBlock(), 0); // nothing moved yet
    };
    t.timeline->Jump("d", false);
    EXPECT_EQ(t.Take(), (Names{"s", "a", "b", "c", "d", "e", "e2", "f"}));
    EXPECT_EQ(t.timeline->CurrentBlock(), 2);
    EXPECT_EQ(t.timeline->Time(), StoryTimeline::ToMilliseconds(6));
}

TEST(StoryTimelineJump, DeferredJumpToTheRunningTargetIsDropped) {
    ThreeBlocks t;
    int replays = 0;
    t.hooks["d"] = [&] {
        ++replays;
        t.timeline->Jump("d", false);
    };
    t.timeline->Jump("d", true);
    // If the deferred request ran, it would replay d and count 2, and d would then ask again.
    EXPECT_EQ(replays, 1);
}

TEST(StoryTimelineJump, DeferredJumpToTheStartIsLikeNoRequest) {
    // "No pending jump" and "pending jump to the start" are the same null value; content relies on the
    // running jump winning.
    ThreeBlocks t;
    t.hooks["c"] = [&] { t.timeline->Jump(std::nullopt, false); };
    // Obeying the request for the start would end in block 0 instead of 1.
    t.timeline->Jump("d", false);
    EXPECT_EQ(t.timeline->CurrentBlock(), 1);
}

TEST(StoryTimelineJump, JumpCyclesStopWithAnError) {
    narravel::test::LogCapture log;
    test::TimelineRecorder t;
    // Reaching A passes toB, which asks for B; reaching B passes toA, which asks for A. Each
    // finished jump therefore leaves another pending, and without a limit on the chain the first
    // call would not return.
    t.timeline->AddEvent("toB", 1, [&](float) { t.timeline->Jump("B", false); });
    t.Event("A", 2);
    t.timeline->PushBlock();
    t.timeline->AddEvent("toA", 3, [&](float) { t.timeline->Jump("A", false); });
    t.Event("B", 4);
    t.timeline->Jump("A", false);
    EXPECT_TRUE(log.ContainsError("chained jumps"));
    EXPECT_FALSE(t.timeline->IsJumping());
    // The jump state is clean: the next jump runs (into the same cycle) and stops again.
    t.Take();
    t.timeline->Jump("B", false);
    EXPECT_FALSE(t.Take().empty());
    // One error for each of the two outer Jump calls, however many jumps were chained inside them.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
}

// The jump to e leaves playback in block 2. Clear must reset that position too, or the jump to m
// would not start from block 0 and fire n first.
TEST(StoryTimelineJump, ForwardJumpAfterClearPlaysTheNewContent) {
    ThreeBlocks t;
    t.timeline->Jump("e", false);
    t.timeline->Clear();
    t.Take();
    t.Event("n", 1);
    t.timeline->PushBlock();
    t.Event("m", 2);
    t.timeline->Jump("m", false);
    EXPECT_EQ(t.Take(), (Names{"n", "m"}));
}

} // namespace
} // namespace narravel::player
