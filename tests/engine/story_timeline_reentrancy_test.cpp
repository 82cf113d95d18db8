// Actions run inside the pass that fires them and may call back into their own timeline. These cases run
// under AddressSanitizer in CI: any use of a freed entry, block or closure fails them.
#include "engine/story_timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "timeline_recorder.h"

namespace narravel::player {
namespace {

using test::Names;

TEST(StoryTimelineReentrancy, ClearFromAnActionAbandonsTheRestOfThePass) {
    test::TimelineRecorder t;
    std::vector<float> ordered;
    t.timeline->AddLerp(
        "ordered", 0, 2, [&](float p) { ordered.push_back(p); }, 1);
    t.Event("a", 0.5f);
    t.timeline->AddEvent("clears", 1, [&](float) {
        t.fired.push_back("clears");
        t.timeline->Clear();
    });
    t.Event("b", 1);
    t.Event("c", 1.5f);
    t.timeline->Advance(0);
    ordered.clear();
    t.timeline->Advance(5);
    EXPECT_EQ(t.Take(), (Names{"a", "clears"}));
    EXPECT_EQ(ordered.size(), 1u); // its place in the pass, not the re-application at the end
    EXPECT_TRUE(t.timeline->IsFresh());
    EXPECT_EQ(t.timeline->Time(), 0);
    EXPECT_EQ(t.timeline->BlockCount(), 1u);
    EXPECT_TRUE(t.timeline->GetBlock(0).events.empty());

    t.Event("new", 0.5f);
    t.timeline->Advance(1);
    EXPECT_EQ(t.Take(), (Names{"new"}));
}

TEST(StoryTimelineReentrancy, ClearAndRefillFromAnActionPlaysOnlyTheNewContentNextPass) {
    test::TimelineRecorder t;
    t.timeline->AddEvent("reload", 1, [&](float) {
        t.timeline->Clear();
        t.Event("fresh start", 0);
        t.Event("fresh later", 1);
    });
    t.Event("old", 1.5f);
    t.timeline->Advance(0);
    t.timeline->Advance(5);
    EXPECT_TRUE(t.Take().empty());
    t.timeline->Advance(0); // fresh again: fires the new time-0 entry
    EXPECT_EQ(t.Take(), (Names{"fresh start"}));
}

TEST(StoryTimelineReentrancy, ActionMayDropTheLastOwnerOfItsTimeline) {
    auto owner = std::make_shared<StoryTimeline>();
    std::weak_ptr<StoryTimeline> watch = owner;
    int after = 0;
    owner->AddEvent("drop", 1, [&](float) {
        owner->Clear(); // frees this very closure's block, apart from the pass's own hold on it
        owner.reset();  // and the timeline itself, apart from the call's own hold on it
    });
    owner->AddEvent("after", 1, [&](float) { ++after; });
    StoryTimeline* raw = owner.get();
    raw->SkipToBlockEnd();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(after, 0);
}

TEST(StoryTimelineReentrancy, ClearDuringAJumpReplayStopsTheJump) {
    test::TimelineRecorder t;
    t.Event("a", 1);
    t.timeline->AddEvent("clears", 2, [&](float) { t.timeline->Clear(); });
    t.Event("b", 3);
    t.timeline->PushBlock();
    t.Event("target", 4);
    t.timeline->Jump("target", false);
    EXPECT_EQ(t.Take(), (Names{"a"}));
    EXPECT_FALSE(t.timeline->IsJumping());
    EXPECT_EQ(t.timeline->CurrentBlock(), 0);
    EXPECT_EQ(t.timeline->Time(), 0);
    // Jumps run normally afterwards.
    t.Event("x", 1);
    t.timeline->Jump("x", false);
    EXPECT_EQ(t.Take(), (Names{"x"}));
}

TEST(StoryTimelineReentrancy, EntriesAddedDuringAPassFireInItWhenTheySortAfterTheCurrentOne) {
    test::TimelineRecorder t;
    t.timeline->AddEvent("adds", 1, [&](float) {
        t.fired.push_back("adds");
        t.Event("same time", 1);  // sorts after "adds": fires in this pass
        t.Event("later", 1.2f);   // due in this pass: fires
        t.Event("before", 0.5f);  // sorts before "adds": already passed, waits for a replay
        t.Event("next frame", 3); // not due yet
        for (int i = 0; i < 100; ++i)
            t.timeline->AddEvent("filler", 2.5f, nullptr); // forces reallocation
    });
    t.Event("b", 1.5f);
    t.timeline->Advance(0);
    t.timeline->Advance(2);
    EXPECT_EQ(t.Take(), (Names{"adds", "same time", "later", "b"}));
    t.timeline->Advance(2);
    EXPECT_EQ(t.Take(), (Names{"next frame"}));
    t.timeline->Seek(0.7f);
    EXPECT_EQ(t.Take(), (Names{"before"}));
}

TEST(StoryTimelineReentrancy, LerpAddedDuringTheOrderedReapplicationIsSafe) {
    test::TimelineRecorder t;
    int added = 0;
    t.timeline->AddLerp(
        "grows", 0, 2,
        [&](float) {
            if (added++ < 50)
                t.timeline->AddLerp(
                    "child", 0, 2, [](float) {}, 1);
        },
        1);
    t.timeline->Advance(0);
    t.timeline->Advance(0.5f);
    t.timeline->Advance(0.5f);
    // Each pass calls it twice (in time order, then re-applied), and each call added a lerp.
    EXPECT_EQ(added, 6);
    EXPECT_EQ(t.timeline->GetBlock(0).events.size(), 7u);
}

TEST(StoryTimelineReentrancy, PushBlockDuringAPassLeavesThePassInItsBlock) {
    test::TimelineRecorder t;
    t.timeline->AddEvent("pushes", 1, [&](float) {
        t.timeline->PushBlock();
        t.Event("in new block", 5);
    });
    t.Event("b", 1.5f);
    t.timeline->Advance(0);
    t.timeline->Advance(10);
    EXPECT_EQ(t.Take(), (Names{"b"}));
    EXPECT_EQ(t.timeline->CurrentBlock(), 0);
    EXPECT_EQ(t.timeline->Time(), StoryTimeline::ToMilliseconds(1.5f));
    t.timeline->Jump("in new block", true);
    EXPECT_EQ(t.Take(), (Names{"in new block"}));
}

// A jump from an action moves playback; the rest of the pass that fired it is abandoned and the jump's
// position stands. A forward jump first finishes the current block from the position before the pass,
// so entries of the pass up to the jumping one fire again there (its own nested request is dropped).
TEST(StoryTimelineReentrancy, JumpFromAnActionEndsThePassAtTheJumpTarget) {
    test::TimelineRecorder t;
    std::vector<float> ordered;
    t.timeline->AddLerp(
        "ordered", 0, 1.8f, [&](float p) { ordered.push_back(p); }, 1);
    t.Event("a", 0.5f);
    t.timeline->AddEvent("jumps", 1, [&](float) {
        t.fired.push_back("jumps");
        t.timeline->Jump("target", false);
    });
    t.Event("b", 1.5f);
    t.timeline->PushBlock();
    t.Event("target", 3);
    t.Event("after target", 3.5f);
    t.timeline->Advance(0);
    ordered.clear();
    t.timeline->Advance(2);
    EXPECT_EQ(t.Take(), (Names{"a", "jumps", "a", "jumps", "b", "target"}));
    EXPECT_EQ(t.timeline->CurrentBlock(), 1);
    EXPECT_EQ(t.timeline->Time(), StoryTimeline::ToMilliseconds(3));
    // Once in the pass, once in the block-finishing step and once in that step's re-application; the
    // abandoned outer pass does not re-apply it with a stale position.
    EXPECT_EQ(ordered.size(), 3u);
    t.timeline->Advance(1);
    EXPECT_EQ(t.Take(), (Names{"after target"}));
}

TEST(StoryTimelineReentrancy, BackJumpFromAnActionIsNotOverwrittenByThePass) {
    test::TimelineRecorder t;
    t.Event("loop start", 0.5f);
    t.timeline->PushBlock();
    t.Event("enter", 1);
    t.timeline->AddEvent("back", 2, [&](float) { t.timeline->Jump("loop start", false); });
    t.Event("b", 2.5f);
    t.timeline->Jump("enter", false);
    t.Take();
    t.timeline->Advance(5);
    EXPECT_EQ(t.Take(), (Names{"loop start"}));
    EXPECT_EQ(t.timeline->CurrentBlock(), 0);
    EXPECT_EQ(t.timeline->Time(), StoryTimeline::ToMilliseconds(0.5f));
}

TEST(StoryTimelineReentrancy, JumpThatDoesNotMoveLetsThePassGoOn) {
    test::TimelineRecorder t;
    t.timeline->AddEvent("same block", 1, [&](float) {
        t.fired.push_back("same block");
        t.timeline->Jump("b", true);
        t.timeline->Jump("unknown", false);
    });
    t.Event("b", 1.5f);
    t.timeline->Advance(0);
    t.timeline->Advance(2);
    EXPECT_EQ(t.Take(), (Names{"same block", "b"}));
}

TEST(StoryTimelineReentrancy, NestedAdvanceFromAnActionWinsOverTheOuterPass) {
    test::TimelineRecorder t;
    bool skipped = false;
    t.timeline->AddEvent("skips", 1, [&](float) {
        t.fired.push_back("skips");
        if (!std::exchange(skipped, true)) t.timeline->SkipToBlockEnd(); // fires this entry again
    });
    t.Event("b", 1.5f);
    t.Event("end", 4);
    t.timeline->Advance(0);
    t.timeline->Advance(2);
    EXPECT_EQ(t.Take(), (Names{"skips", "skips", "b", "end"}));
    EXPECT_EQ(t.timeline->Time(), StoryTimeline::ToMilliseconds(4));
}

} // namespace
} // namespace narravel::player
