/*
 * Checks how a timeline stores entries and plays them: order of firing, lerp progress, block ends,
 * spans, seeking, conditions and actions that throw. Entries go into the newest block, sorted by
 * time in milliseconds. An advance fires those after the old position up to the new one, then
 * applies ordered lerps again. A fresh timeline starts its pass before time 0, so entries at 0
 * fire too, which is why many tests call Advance(0) first. Each test gets its own timeline and
 * firing list.
 */
#include "engine/story_timeline.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <utility>

#include "timeline_recorder.h"

namespace narravel::player {
namespace {

using test::Names;

class StoryTimelineTest : public testing::Test, protected test::TimelineRecorder {
protected:
    StoryTimeline& tl() { return *timeline; }
};

// Entries are kept sorted by time, not in the order added, so tiny comes first. The end time is
// the last entry's 1999 ms turned back into seconds.
TEST_F(StoryTimelineTest, StoresMillisecondsAndReportsTheBlockEnd) {
    Event("one", 1.0f);
    Event("tiny", 0.001f);
    Event("two", 2.0f);
    const auto& events = tl().GetBlock(0).events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->time, 1);
    EXPECT_EQ(events[1]->time, 999);
    EXPECT_EQ(events[2]->time, 1999);
    EXPECT_FLOAT_EQ(tl().GetEndTime(), 1.999f);
}

// Entries of equal time keep the order they were added in, even when an earlier one is inserted
// between the calls.
TEST_F(StoryTimelineTest, EqualTimesFireInTheOrderAdded) {
    Event("a", 1.0f);
    Event("b", 1.0f);
    Event("early", 0.5f);
    Event("c", 1.0f);
    tl().Advance(5);
    EXPECT_EQ(Take(), (Names{"early", "a", "b", "c"}));
}

TEST_F(StoryTimelineTest, EventsBeforeTheLastBlockAreDroppedButLerpsAreKept) {
    Event("a", 1.0f);
    tl().PushBlock();
    Event("late", 0.5f);
    // Infinity converts to the smallest int32, so this counts as long before the block and is
    // dropped like late.
    tl().AddEvent("infinite", std::numeric_limits<float>::infinity(), Rec("infinite"));
    float last = -1;
    tl().AddLerp(
        "lerp", 0.5f, 1.0f, [&](float p) { last = p; }, 0);
    EXPECT_FALSE(tl().HasEvent("late"));
    EXPECT_FALSE(tl().HasEvent("infinite"));
    EXPECT_TRUE(tl().HasEvent("lerp"));
    EXPECT_EQ(tl().GetBlock(1).start, 999);
    // The end comes from the lerp's own start plus its duration, 499 + 999 = 1498, although that
    // start lies before the block's start at 999.
    EXPECT_EQ(tl().GetBlock(1).end, 499 + 999);
    tl().Jump("lerp", false);
    // last begins at -1, so any progress value proves that the jump ran the lerp.
    EXPECT_GE(last, 0.0f);
}

TEST_F(StoryTimelineTest, ZeroDurationLerpSetsTheTargetAtOnce) {
    std::vector<float> linear, eased;
    tl().AddLerp(
        "l", 0.5f, 0.0f, [&](float p) { linear.push_back(p); }, 0);
    // 0.0005 s is cut to 0 ms, so this counts as a zero duration as well. It fires once, with the
    // curve's value at 1.
    tl().AddLerp(
        "e", 0.5f, 0.0005f, static_cast<int32_t>(Easing::OutElastic), [&](float p) { eased.push_back(p); }, 0);
    EXPECT_EQ(tl().GetBlock(0).events.size(), 2u);
    tl().Advance(1);
    EXPECT_EQ(linear, std::vector<float>{1.0f});
    ASSERT_EQ(eased.size(), 1u);
    EXPECT_FLOAT_EQ(eased[0], Ease(static_cast<int32_t>(Easing::OutElastic), 1.0f));
}

TEST_F(StoryTimelineTest, LerpProgressFollowsTheClockAndEndsWithOne) {
    std::vector<float> values;
    tl().AddLerp(
        "l", 0.0f, 1.0f, [&](float p) { values.push_back(p); }, 0);
    // Keeps the block running to 2999 ms, well past the lerp's end at 999. That is what lets the
    // lerp receive a final 1.
    Event("blockEnd", 3.0f);
    tl().Advance(0);    // fresh: fires at 0
    tl().Advance(0.5f); // 499 ms
    tl().Advance(2.0f); // past the end: one last call with 1, then rests
    tl().Advance(1.0f);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_NEAR(values[1], 0.499f, 1e-5f);
    EXPECT_FLOAT_EQ(values[2], 1.0f);
}

// 1.0 s is 999 ms and the rate 0.001 per ms, so a lerp that ends with its block stops at 0.999; content
// was authored with this, so the final call is not forced to 1.
TEST_F(StoryTimelineTest, LerpEndingWithItsBlockStopsJustShortOfOne) {
    float last = -1;
    tl().AddLerp(
        "l", 0.0f, 1.0f, [&](float p) { last = p; }, 0);
    tl().Advance(0);
    // Playback stops at the block end, 999 ms, and 999 times 0.001 is 0.999.
    tl().Advance(5.0f);
    EXPECT_NEAR(last, 0.999f, 1e-6f);
}

TEST_F(StoryTimelineTest, EasedLerpReceivesTheCurveValue) {
    std::vector<float> values;
    tl().AddLerp(
        "l", 0.0f, 1.0f, static_cast<int32_t>(Easing::InQuad), [&](float p) { values.push_back(p); }, 0);
    tl().Advance(0);
    tl().Advance(0.5f);
    ASSERT_EQ(values.size(), 2u);
    // The linear progress of 0.499 goes through the curve before the callback sees it, so it
    // receives about 0.249.
    EXPECT_NEAR(values[1], 0.499f * 0.499f, 1e-5f);
}

TEST_F(StoryTimelineTest, OrderedLerpsAreReappliedAfterEventsInAscendingOrder) {
    std::vector<std::string> calls;
    auto rec = [&](std::string name) { return [&calls, name](float) { calls.push_back(name); }; };
    tl().AddLerp("two", 0.0f, 2.0f, rec("order2"), 2);
    tl().AddLerp("one", 0.0f, 2.0f, rec("order1"), 1);
    tl().AddLerp("zero", 0.0f, 2.0f, rec("order0"), 0);
    tl().AddEvent("e", 0.5f, rec("event"));
    tl().Advance(0);
    // The zero advance has already called the three lerps, so the list is emptied to hold one
    // pass.
    calls.clear();
    tl().Advance(1.0f);
    // The first four calls follow time, with equal times in the order added. Then the lerps with
    // an order above 0 run again, lowest first, so that the highest order has the last word; order
    // 0 is not repeated.
    EXPECT_EQ(calls, (Names{"order2", "order1", "order0", "event", "order1", "order2"}));
}

TEST_F(StoryTimelineTest, PlaybackRestsAtTheBlockEndUntilAJump) {
    Event("a", 1.0f);
    tl().PushBlock();
    Event("b", 2.0f);
    tl().Advance(0);
    tl().Advance(10.0f);
    EXPECT_EQ(Take(), (Names{"a"}));
    EXPECT_EQ(tl().Time(), 999);
    tl().Advance(10.0f);
    // False reports that the position was already at the block end and nothing moved.
    EXPECT_FALSE(tl().SkipToBlockEnd());
    EXPECT_TRUE(Take().empty());
    EXPECT_FLOAT_EQ(tl().GetRemainingTime(), 0.0f);
    tl().Jump("b", true);
    EXPECT_EQ(Take(), (Names{"b"}));
    EXPECT_EQ(tl().CurrentBlock(), 1);
}

TEST_F(StoryTimelineTest, FreshTimelineFiresTimeZeroEntriesOnAZeroAdvance) {
    Event("start", 0.0f);
    Event("later", 0.1f);
    tl().Advance(0);
    EXPECT_EQ(Take(), (Names{"start"}));
    EXPECT_FALSE(tl().IsFresh());
    // The position is still 0, but the timeline is no longer fresh, so an entry at exactly 0 is
    // not due again.
    tl().Advance(0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(StoryTimelineTest, SkipToBlockEndFiresEverythingLeft) {
    Event("a", 1.0f);
    Event("b", 2.0f);
    // Works on a fresh timeline without a first Advance(0), and returns true because the position
    // moved.
    EXPECT_TRUE(tl().SkipToBlockEnd());
    EXPECT_EQ(Take(), (Names{"a", "b"}));
    EXPECT_EQ(tl().Time(), 1999);
    EXPECT_FALSE(tl().SkipToBlockEnd());
}

TEST_F(StoryTimelineTest, RemainingTimeIsTheDistanceToTheBlockEnd) {
    Event("a", 2.0f);
    EXPECT_FLOAT_EQ(tl().GetRemainingTime(), 1.999f);
    tl().Advance(0);
    tl().Advance(0.5f);
    // 1999 - 499 leaves 1500 ms.
    EXPECT_NEAR(tl().GetRemainingTime(), 1.5f, 1e-5f);
}

TEST_F(StoryTimelineTest, HasEventMatchesExactIdsAndNullIds) {
    Event("Intro", 1.0f);
    EXPECT_TRUE(tl().HasEvent("Intro"));
    EXPECT_FALSE(tl().HasEvent("intro"));
    // nullopt is matched like an id: it is found once an entry without an id exists, and not
    // before.
    EXPECT_FALSE(tl().HasEvent(std::nullopt));
    tl().AddEvent(std::nullopt, 1.0f, Rec("anonymous"));
    EXPECT_TRUE(tl().HasEvent(std::nullopt));
}

TEST_F(StoryTimelineTest, LoopingSpanReplaysFromTheStartOnEachWrap) {
    Event("zero", 0.0f);
    Event("mid", 0.5f);
    // Its time, 999 ms, equals the span end. The step that wraps, from 699 to 1198, passes this
    // entry without firing it.
    Event("end", 1.0f);
    tl().SetSpan(0.0f, 1.0f, true); // 0..999 ms; Seek replays up to the current position 0
    EXPECT_EQ(Take(), (Names{"zero"}));
    tl().Advance(0.7f); // 699; still fresh after a seek, so the pass starts from -1 again
    EXPECT_EQ(Take(), (Names{"zero", "mid"}));
    tl().Advance(0.5f); // 1198 wraps to 199: replay from -1
    EXPECT_EQ(Take(), (Names{"zero"}));
    EXPECT_EQ(tl().Time(), 199);
}

TEST_F(StoryTimelineTest, SeekClampsIntoTheSpanAndReplays) {
    Event("a", 1.0f);
    Event("b", 2.0f);
    Event("c", 3.0f);
    tl().Seek(2.5f);
    EXPECT_EQ(Take(), (Names{"a", "b"}));
    // Clamped to 2999 ms, the time of the last entry. Every seek replays from the start, so a and
    // b fire again before c.
    tl().Seek(100.0f);
    EXPECT_EQ(Take(), (Names{"a", "b", "c"}));
    EXPECT_EQ(tl().Time(), 2999);
    tl().Seek(-4.0f);
    EXPECT_EQ(tl().Time(), 0);
}

TEST_F(StoryTimelineTest, ClearLeavesOneEmptyFreshBlock) {
    Event("a", 1.0f);
    tl().PushBlock();
    // Gives the span an end other than 0, so the check of SpanEnd below proves that Clear resets
    // it.
    tl().SetSpan(0, 1, true);
    tl().Clear();
    EXPECT_EQ(tl().BlockCount(), 1u);
    EXPECT_TRUE(tl().GetBlock(0).events.empty());
    EXPECT_TRUE(tl().IsFresh());
    EXPECT_EQ(tl().Time(), 0);
    EXPECT_EQ(tl().CurrentBlock(), 0);
    EXPECT_EQ(tl().SpanEnd(), 0);
}

TEST_F(StoryTimelineTest, ExceptionsInActionsAreDroppedAndThePassGoesOn) {
    tl().AddEvent("throws", 0.5f, [](float) { throw std::runtime_error("broken action"); });
    // An int is not derived from std::exception, so a handler for that type alone would let it
    // escape from Advance.
    tl().AddEvent("throwsAnything", 0.5f, [](float) { throw 42; });
    // Order 3 comes before order 5 when lerps are applied again, so this throws there too and must
    // not keep the later lerp from its value.
    tl().AddLerp(
        "lerpThrows", 0.0f, 1.0f, [](float) { throw std::runtime_error("broken lerp"); }, 3);
    Event("after", 0.6f);
    float ordered = -1;
    tl().AddLerp(
        "ordered", 0.0f, 1.0f, [&](float p) { ordered = p; }, 5);
    tl().Advance(0);
    tl().Advance(1.0f);
    EXPECT_EQ(Take(), (Names{"after"}));
    EXPECT_NEAR(ordered, 0.999f, 1e-6f);
}

TEST_F(StoryTimelineTest, ConditionalEventsTestTheConditionWhenTheyFire) {
    bool open = false;
    // The evaluator is set on the class, not on one timeline, and it captures the local open by
    // reference.
    StoryTimeline::SetConditionEvaluator([&](const std::string& condition) { return condition == "door" && open; });
    tl().AddEvent("guarded", "door", 1.0f, Rec("guarded"));
    tl().AddEvent("plain", "", 1.0f, Rec("plain"));
    open = true; // after adding, before firing
    tl().Advance(0);
    tl().Advance(2.0f);
    EXPECT_EQ(Take(), (Names{"guarded", "plain"}));
    // The seek fires the entries again and tests the condition anew, so guarded now stays silent.
    open = false;
    tl().Seek(2.0f);
    EXPECT_EQ(Take(), (Names{"plain"}));
    // Must run before the test ends: the evaluator would otherwise outlive open and be called by
    // later tests.
    StoryTimeline::SetConditionEvaluator({});
}

// An absent variable equals 0 in a comparison, so the first condition holds, while an absent name
// on its own counts as false.
TEST_F(StoryTimelineTest, WithoutAnEngineConditionsSeeNoVariables) {
    StoryTimeline::SetConditionEvaluator({});
    tl().AddEvent("missingIsZero", "missing == 0", 0.5f, Rec("missingIsZero"));
    tl().AddEvent("flag", "flag", 0.5f, Rec("flag"));
    tl().SkipToBlockEnd();
    EXPECT_EQ(Take(), (Names{"missingIsZero"}));
}

TEST_F(StoryTimelineTest, HugeFrameTimesSaturateInsteadOfOverflowing) {
    Event("a", 1.0f);
    tl().Advance(0);
    tl().SetSpan(0.0f, 3.0e6f, false); // span end near the int32 limit
    tl().Advance(3.0e6f);
    // The position is already at the largest int32, so adding as much again would wrap to a
    // negative time without saturation.
    tl().Advance(3.0e6f);
    EXPECT_EQ(Take(), (Names{"a"}));
    EXPECT_EQ(tl().Time(), tl().SpanEnd());
}

} // namespace
} // namespace narravel::player
