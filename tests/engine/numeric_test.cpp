/*
 * Checks how seconds become int32 milliseconds and back, how doubles are cut to int32, how int32
 * sums wrap or saturate, and which texts parse as integers. Conversions and parsing run from
 * tables, where a lambda turns each row's name into its test name, so names must be unique within
 * a table.
 */
#include "engine/numeric.h"
#include "engine/story_timeline.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace narravel::player {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct MsCase {
    const char* name;
    float seconds;
    int32_t ms;
};

class Milliseconds : public testing::TestWithParam<MsCase> {};

// Results are cut, not rounded, and often fall just under the round number: 1.0 gives 999, yet
// 0.001 gives 1. Finite values out of range saturate by sign (3.0e6 s would be about 3.0e9 ms,
// above 2147483647), while both infinities give the minimum.
TEST_P(Milliseconds, TruncateTheSinglePrecisionProduct) {
    EXPECT_EQ(StoryTimeline::ToMilliseconds(GetParam().seconds), GetParam().ms);
}

INSTANTIATE_TEST_SUITE_P(
    StoryTimeline, Milliseconds,
    testing::Values(MsCase{"OneSecondIs999", 1.0f, 999}, MsCase{"Half", 0.5f, 499}, MsCase{"Tenth", 0.1f, 99},
                    MsCase{"OneMillisecond", 0.001f, 1}, MsCase{"TwoSeconds", 2.0f, 1999}, MsCase{"Zero", 0.0f, 0},
                    MsCase{"BelowAMillisecond", 0.0005f, 0}, MsCase{"NegativeTruncatesTowardZero", -1.0f, -999},
                    MsCase{"NaNIsZero", kNaN, 0}, MsCase{"PlusInfinityIsMinimum", kInf, kInt32Min},
                    MsCase{"MinusInfinityIsMinimum", -kInf, kInt32Min}, MsCase{"HugeSaturatesHigh", 3.0e6f, kInt32Max},
                    MsCase{"HugeNegativeSaturatesLow", -3.0e6f, kInt32Min}),
    [](const testing::TestParamInfo<MsCase>& p) { return std::string(p.param.name); });

// The round trip is not exact: 1.0 s becomes 999 ms, which reads back as 0.999 s.
TEST(Milliseconds, BackToSecondsMultipliesByAThousandth) {
    EXPECT_FLOAT_EQ(StoryTimeline::ToSeconds(1999), 1.999f);
    EXPECT_FLOAT_EQ(StoryTimeline::ToSeconds(-5), -0.005f);
}

TEST(TruncateToInt32, DefinedForEveryDouble) {
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    // An infinity gives the minimum whatever its sign, unlike 1e300, which saturates towards its
    // own sign.
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::infinity()), kInt32Min);
    EXPECT_EQ(TruncateToInt32(-std::numeric_limits<double>::infinity()), kInt32Min);
    EXPECT_EQ(TruncateToInt32(1e300), kInt32Max);
    EXPECT_EQ(TruncateToInt32(-1e300), kInt32Min);
    EXPECT_EQ(TruncateToInt32(2147483647.9), kInt32Max);
    EXPECT_EQ(TruncateToInt32(-2147483648.9), kInt32Min);
    EXPECT_EQ(TruncateToInt32(-1.5), -1);
    EXPECT_EQ(TruncateToInt32(3.99), 3);
}

// Plain int32 addition past a limit is undefined in C++, so the function called picks the outcome:
// 2147483647 + 1 becomes -2147483648 when wrapping and stays 2147483647 when saturating.
TEST(IntegerArithmetic, WrapsOrSaturatesAsAsked) {
    EXPECT_EQ(WrappingAdd(kInt32Max, 1), kInt32Min);
    EXPECT_EQ(WrappingAdd(kInt32Min, -1), kInt32Max);
    EXPECT_EQ(SaturatingAdd(kInt32Max, 1), kInt32Max);
    EXPECT_EQ(SaturatingAdd(kInt32Min, -1), kInt32Min);
    EXPECT_EQ(SaturatingSub(kInt32Min, 1), kInt32Min);
}

struct ParseCase {
    const char* name;
    const char* text;
    // nullopt means the text must be refused, which keeps a refusal apart from a parsed 0.
    std::optional<int32_t> value;
};

class ParseInt : public testing::TestWithParam<ParseCase> {};

// Outer whitespace, one sign and leading zeros are accepted. 2147483648, one above the maximum, is
// refused rather than saturated.
TEST_P(ParseInt, ReadsWholeDecimalIntegersOnly) { EXPECT_EQ(ParseInt32(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Numeric, ParseInt,
    testing::Values(ParseCase{"Plain", "42", 42}, ParseCase{"Spaces", " \t-7 \n", -7}, ParseCase{"PlusSign", "+5", 5},
                    ParseCase{"LeadingZeros", "007", 7}, ParseCase{"Max", "2147483647", kInt32Max},
                    ParseCase{"Min", "-2147483648", kInt32Min}, ParseCase{"AboveMax", "2147483648", std::nullopt},
                    ParseCase{"VeryLong", "99999999999999999999999", std::nullopt},
                    ParseCase{"Empty", "", std::nullopt}, ParseCase{"SignOnly", "-", std::nullopt},
                    ParseCase{"TwoSigns", "--1", std::nullopt}, ParseCase{"Fraction", "1.5", std::nullopt},
                    ParseCase{"Word", "hero", std::nullopt}, ParseCase{"InnerSpace", "1 2", std::nullopt}),
    [](const testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace narravel::player
