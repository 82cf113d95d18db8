/*
 * Checks expression evaluation at two levels. VariableStore::Calculate turns any text into an
 * int32, whereas ArithmeticExpression::Evaluate gives an optional double, empty for a syntax error
 * and NaN for a valid expression without a number. Calculate maps both of those to 0, so the table
 * cannot tell them apart and the separate tests call Evaluate directly.
 */
#include "engine/arithmetic_expression.h"
#include "engine/numeric.h"
#include "engine/variable_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace narravel::player {
namespace {

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct CalcCase {
    const char* name;
    const char* text;
    int32_t expected;
};

class Calculate : public testing::TestWithParam<CalcCase> {};

// `Calculate` rewrites / and % into div and mod, then evaluates the closed subset.
TEST_P(Calculate, EvaluatesTheSubset) { EXPECT_EQ(VariableStore::Calculate(GetParam().text), GetParam().expected); }

// Several rows pin down an order of evaluation. "10 - 4 - 3" is 3 from the left but would be 9
// from the right, and "7/2*2" is 7 because 3.5 is kept until the end, where whole-number division
// would give 6. "1 < 2 = 2 < 3" compares first and then finds two equal truth values. Finite
// results out of range saturate, but infinity of either sign becomes the minimum.
INSTANTIATE_TEST_SUITE_P(
    VariableStore, Calculate,
    testing::Values(
        CalcCase{"LeftAssociativeMinus", "10 - 4 - 3", 3}, CalcCase{"LeftAssociativeDivision", "8 / 2 / 2", 2},
        CalcCase{"DoublesUntilTheEnd", "7/2*2", 7}, CalcCase{"ModuloTakesTheDividendSign", "-7 % 3", -1},
        CalcCase{"ModuloOfFractions", "5.5 % 2", 1}, CalcCase{"RepeatedUnaryMinus", "- - 3", 3},
        CalcCase{"UnaryMinusBindsTighterThanTimes", "-2 * 3", -6}, CalcCase{"Fraction", "1.5 * 2", 3},
        CalcCase{"LeadingDotFraction", ".5 * 4", 2}, CalcCase{"TrailingDot", "3. + 1", 4},
        CalcCase{"TruthValueIsOne", "2 > 1", 1}, CalcCase{"ComparisonChain", "2 > 1 > 0", 1},
        CalcCase{"TruthEqualsNumberAsTruth", "(1 < 2) = 5", 1}, CalcCase{"NaNIsFalseAsTruth", "(1 < 2) = (0 div 0)", 0},
        CalcCase{"NumbersEqual", "3 = 3.0", 1}, CalcCase{"NotEqual", "3 != 4", 1}, CalcCase{"LessOrEqual", "4 <= 4", 1},
        CalcCase{"EqualityBelowComparison", "1 < 2 = 2 < 3", 1}, CalcCase{"PlusInfinityIsMinimum", "1 / 0", kInt32Min},
        CalcCase{"MinusInfinityIsMinimum", "-1 / 0", kInt32Min}, CalcCase{"SaturatesHigh", "99999999999", kInt32Max},
        CalcCase{"SaturatesLow", "-99999999999", kInt32Min}, CalcCase{"EmptyIsNaN", "", 0},
        CalcCase{"BlankIsNaN", "   ", 0}, CalcCase{"NonAsciiNameIsNaN", "\xc3\xa9 + 1", 0},
        CalcCase{"NonAsciiNameNeverEqual", "\xc3\xa9 = \xc3\xa9", 0},
        CalcCase{"NonAsciiNameNeverUnequal", "\xc3\xa9 != 1", 0}, CalcCase{"NonAsciiNameNeverLess", "\xc3\xa9 < 1", 0},
        CalcCase{"BangAlone", "!1", 0}, CalcCase{"Ampersand", "1 & 1", 0}, CalcCase{"Bar", "1 | 1", 0},
        CalcCase{"DoubleAmpersand", "1 && 1", 0}, CalcCase{"DoubleBar", "1 || 1", 0},
        CalcCase{"DoubleEquals", "1 == 1", 0}, CalcCase{"DoubleSlash", "4 // 2", 0},
        CalcCase{"UnbalancedOpen", "(1 + 2", 0}, CalcCase{"UnbalancedClose", "1 + 2)", 0},
        CalcCase{"DanglingOperator", "1 +", 0}, CalcCase{"UnaryPlus", "+1", 0}, CalcCase{"TwoNumbers", "1 2", 0},
        CalcCase{"EmptyParentheses", "()", 0}, CalcCase{"Quote", "\"1\"", 0}, CalcCase{"Exponent", "1e3", 0}),
    [](const testing::TestParamInfo<CalcCase>& p) { return std::string(p.param.name); });

TEST(ArithmeticExpression, KeepsRealDivisionAndNaN) {
    EXPECT_TRUE(std::isnan(*ArithmeticExpression::Evaluate("0 div 0")));
    EXPECT_DOUBLE_EQ(*ArithmeticExpression::Evaluate("7 div 2"), 3.5);
    // The remainder takes the sign of the dividend, so 7 mod -2 is 1 and not -1.
    EXPECT_DOUBLE_EQ(*ArithmeticExpression::Evaluate("7 mod -2"), 1.0);
    EXPECT_FALSE(ArithmeticExpression::Evaluate("div 2").has_value()); // "div" is an operator only after an operand
    EXPECT_TRUE(std::isnan(*ArithmeticExpression::Evaluate("abc")));   // a name denotes nothing
}

TEST(ArithmeticExpression, DeepNestingIsASyntaxErrorNotACrash) {
    // Each open parenthesis nests one level deeper, and so does each unary minus, so both need the
    // depth limit to keep the stack from overflowing. The limit may lie anywhere from 50 up to
    // below 5000, as 50 levels must still work.
    std::string open(5000, '('), close(5000, ')');
    EXPECT_FALSE(ArithmeticExpression::Evaluate(open + "1" + close).has_value());
    EXPECT_FALSE(ArithmeticExpression::Evaluate(std::string(5000, '-') + "1").has_value());
    EXPECT_DOUBLE_EQ(*ArithmeticExpression::Evaluate(std::string(50, '(') + "1" + std::string(50, ')')), 1.0);
}

} // namespace
} // namespace narravel::player
