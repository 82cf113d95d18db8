/*
 * Compares the easing function with known points of each curve, selected by a number. One set of
 * rows checks values along the curves, a second runs every code at both ends, and a last test
 * looks at the joins between the arcs of the bounce curve.
 */
#include "engine/easing.h"

#include <gtest/gtest.h>

#include <string>

namespace narravel::player {
namespace {

// For example, code 3 at p = 0.75 is in its second half, where 1 - 2 * 0.25 * 0.25 gives 0.875.
// Codes without a curve return p unchanged, and linear does not clamp, so 1.5 stays 1.5.
struct EaseCase {
    const char* name;
    int32_t code;
    float p;
    float expected;
};

class EaseValues : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchTheCurve) {
    const EaseCase& c = GetParam();
    // The tolerance is absolute and leaves room for a few float rounding steps, but not for a
    // different constant in a curve.
    EXPECT_NEAR(Ease(c.code, c.p), c.expected, 2e-6f);
}

// Values worked out by hand (or in double precision) from the curve definitions.
INSTANTIATE_TEST_SUITE_P(
    Easing, EaseValues,
    testing::Values(EaseCase{"LinearHalf", 0, 0.5f, 0.5f}, EaseCase{"NegativeCodeIsLinear", -1, 0.3f, 0.3f},
                    EaseCase{"Code23IsLinear", 23, 0.3f, 0.3f}, EaseCase{"LinearKeepsOutOfRange", 0, 1.5f, 1.5f},
                    EaseCase{"InQuad", 1, 0.5f, 0.25f}, EaseCase{"OutQuad", 2, 0.5f, 0.75f},
                    EaseCase{"InOutQuadFirstHalf", 3, 0.25f, 0.125f}, EaseCase{"InOutQuadSecondHalf", 3, 0.75f, 0.875f},
                    EaseCase{"InCubic", 4, 0.5f, 0.125f}, EaseCase{"OutCubic", 5, 0.5f, 0.875f},
                    EaseCase{"InOutCubic", 6, 0.25f, 0.0625f}, EaseCase{"InExpo", 7, 0.5f, 0.03125f},
                    EaseCase{"OutExpo", 8, 0.5f, 0.96875f}, EaseCase{"InOutExpo", 9, 0.25f, 0.015625f},
                    EaseCase{"InBack", 10, 0.5f, -0.0876975f}, EaseCase{"OutBack", 11, 0.5f, 1.0876975f},
                    EaseCase{"InOutBackFirstHalf", 12, 0.25f, -0.0996818f},
                    EaseCase{"InOutBackSecondHalf", 12, 0.75f, 1.0996818f}, EaseCase{"InSine", 13, 0.5f, 0.29289323f},
                    EaseCase{"OutSine", 14, 0.5f, 0.70710677f}, EaseCase{"InOutSine", 15, 0.5f, 0.5f},
                    EaseCase{"InElastic", 16, 0.5f, -0.015625f}, EaseCase{"OutElastic", 17, 0.5f, 1.015625f},
                    EaseCase{"InOutElastic", 18, 0.25f, -0.0078125f},
                    EaseCase{"InOutElasticSecondHalf", 18, 0.75f, 1.0078125f},
                    EaseCase{"InBounce", 19, 0.5f, 0.234375f}, EaseCase{"OutBounceSecondArc", 20, 0.5f, 0.765625f},
                    EaseCase{"OutBounceFirstArc", 20, 0.25f, 0.47265625f},
                    EaseCase{"InOutBounce", 21, 0.25f, 0.1171875f}, EaseCase{"Spring", 22, 0.5f, 1.0510158f},
                    EaseCase{"SpringClampsBelow", 22, -1.0f, 0.0f}, EaseCase{"SpringClampsAbove", 22, 2.0f, 1.0f}),
    [](const testing::TestParamInfo<EaseCase>& p) { return std::string(p.param.name); });

class EaseEndpoints : public testing::TestWithParam<int32_t> {};

// Every code starts at 0 and ends at 1; the exponential and elastic curves only come within 2^-10.
TEST_P(EaseEndpoints, MapZeroToZeroAndOneToOne) {
    // 2^-10 is about 0.00098, so a tolerance of 0.001 just lets those curves through.
    EXPECT_NEAR(Ease(GetParam(), 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(Ease(GetParam(), 1.0f), 1.0f, 1e-3f);
}

// Range leaves out its end, so this runs -1 to 23. The first and last have no curve of their own
// and test the linear fallback.
INSTANTIATE_TEST_SUITE_P(Easing, EaseEndpoints, testing::Range(-1, 24));

TEST(EaseOutBounce, ArcsMeetWithoutJumps) {
    // These are 4/11, 8/11 and 10/11, where one arc ends and the next begins. The first arc is
    // steepest at its end, with a slope of about 5.5, so a step of 1e-6 moves the value by some
    // 5.5e-6. A difference above 1e-4 would therefore be a real jump.
    for (float x : {0.36363637f, 0.72727275f, 0.90909094f}) {
        EXPECT_NEAR(EaseOutBounce(x - 1e-6f), EaseOutBounce(x), 1e-4f) << x;
    }
}

} // namespace
} // namespace narravel::player
