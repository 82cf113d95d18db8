/*
 * Checks the easing functions looked up by name, each called with elapsed time, start value,
 * change and duration. One test runs all listed names through their two ends, one pins the
 * fallback to linear, and one checks the shapes that overshoot, bounce or swing.
 */
#include <gtest/gtest.h>

#include <string>

#include "particles/easing_table.h"

namespace narravel::test {
namespace {

using player::particles::EasingTable;

const char* const kNames[] = {
    "linear",           "easeInQuad",  "easeOutQuad",  "easeInOutQuad",  "easeInCubic",   "easeOutCubic",
    "easeInOutCubic",   "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint",   "easeOutQuint",
    "easeInOutQuint",   "easeInSine",  "easeOutSine",  "easeInOutSine",  "easeInExpo",    "easeOutExpo",
    "easeInOutExpo",    "easeInCirc",  "easeOutCirc",  "easeInOutCirc",  "easeInElastic", "easeOutElastic",
    "easeInOutElastic", "easeInBack",  "easeOutBack",  "easeInOutBack",  "easeOutBounce", "easeInBounce",
    "easeInOutBounce"};

TEST(EasingTableTest, EveryEaseStartsAtTheStartAndEndsAtTheEnd) {
    for (const char* name : kNames) {
        auto ease = EasingTable::Get(name);
        // With start 3, change 5 and duration 2, time 0 gives 3 and time 2 gives 3 + 5 = 8.
        EXPECT_NEAR(ease(0, 3, 5, 2), 3, 1e-4f) << name;
        EXPECT_NEAR(ease(2, 3, 5, 2), 8, 1e-4f) << name;
    }
}

TEST(EasingTableTest, UnknownEmptyAndMiscasedNamesAreLinear) {
    for (const char* name : {"", "EaseOutQuad", "easeoutquad", "bogus", "linear"})
        EXPECT_EQ(EasingTable::Get(name), &EasingTable::Linear) << name;
    EXPECT_NE(EasingTable::Get("easeOutQuad"), &EasingTable::Linear);
}

TEST(EasingTableTest, ShapesOfTheSpecialEases) {
    // Halfway through, the ease is already past its target of 1, as an overshoot should be.
    EXPECT_NEAR(EasingTable::Get("easeOutBack")(0.5f, 0, 1, 1), 1.0876975f, 1e-5f);
    auto bounce = EasingTable::Get("easeOutBounce");
    // The knots are where one arc of the bounce ends, each time touching the target; between them
    // the curve stays below it.
    for (float knot : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f, 1.0f})
        EXPECT_NEAR(bounce(knot, 0, 1, 1), 1, 1e-4f) << knot;
    for (float p = 0.01f; p < 1; p += 0.01f)
        EXPECT_LE(bounce(p, 0, 1, 1), 1.0001f) << p;
    // With a change of 0 the swing has no height, so the value stays at the start of 4 throughout.
    for (const char* name : {"easeInElastic", "easeOutElastic", "easeInOutElastic"})
        for (float t : {0.0f, 0.3f, 0.7f, 1.0f})
            EXPECT_FLOAT_EQ(EasingTable::Get(name)(t, 4, 0, 1), 4) << name;
    EXPECT_NEAR(EasingTable::Get("easeInOutQuad")(0.5f, 0, 1, 1), 0.5f, 1e-6f);
}

} // namespace
} // namespace narravel::test
