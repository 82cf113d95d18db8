/*
 * Checks the small expression language that works on named text variables: evaluating, comparing,
 * executing a statement and filling tags in text. A table runs one call per row against gold 5,
 * flag 1 and name hero; the later tests use the same three values for cases that need several
 * calls or more variables. Values are stored as text and become numbers just for arithmetic, where
 * a missing name or a word counts as 0. Broken input yields an empty text, 0 or false instead of
 * an exception, and many expectations record such results exactly.
 */
#include "engine/variable_store.h"

#include <gtest/gtest.h>

#include <string>

namespace narravel::player {
namespace {

// Selects the method under test, and with it how a row's expected text is read.
enum class Op { Eval, Compare, Execute, Substitute };

struct WorkedCase {
    const char* name;
    Op op;
    const char* text;
    const char* expected;      // Eval/Substitute: the result; Compare: "true"/"false"; Execute: the variable's value
    const char* variable = ""; // Execute: the variable written
};

class WorkedExamples : public testing::TestWithParam<WorkedCase> {
protected:
    // Runs anew for every row, so an assignment made by one Execute row is not seen by the next.
    WorkedExamples() {
        store.variables["gold"] = "5";
        store.variables["flag"] = "1";
        store.variables["name"] = "hero";
    }
    VariableStore store;
};

TEST_P(WorkedExamples, EvaluateCompareSubstituteAndExecuteAsTabled) {
    const WorkedCase& c = GetParam();
    switch (c.op) {
    case Op::Eval:
        // Arithmetic runs on real numbers and is cut once at the end: 7 / 2 * 2 is 3.5 * 2 = 7,
        // and (5 - 8) / 2 is -1.5, cut to -1. Dividing 5 by 0 gives infinity, which becomes the
        // smallest int32, while 0 / 0 becomes 0.
        EXPECT_EQ(store.Eval(c.text), c.expected);
        break;
    case Op::Compare:
        // The bool is turned into a word so that it can share the expected column. One side must
        // be a std::string, since two const char* would be compared by address.
        EXPECT_EQ(store.Compare(c.text) ? "true" : "false", std::string(c.expected));
        break;
    case Op::Execute:
        // The return value tells whether the text was a valid statement; the effect is read back
        // from the store.
        EXPECT_TRUE(store.Execute(c.text));
        EXPECT_EQ(store.variables[c.variable], c.expected);
        break;
    case Op::Substitute:
        EXPECT_EQ(store.SubstituteVariables(c.text), c.expected);
        break;
    }
}

// Variables: gold 5, flag 1, name hero; missing and count are absent.
INSTANTIATE_TEST_SUITE_P(
    VariableStore, WorkedExamples,
    testing::Values(
        WorkedCase{"EvalPrecedence", Op::Eval, "gold + 2 * 3", "11"},
        WorkedCase{"EvalNegativeFractionTruncates", Op::Eval, "(gold - 8) / 2", "-1"},
        WorkedCase{"EvalRealDivision", Op::Eval, "7 / 2 * 2", "7"}, WorkedCase{"EvalModulo", Op::Eval, "gold % 3", "2"},
        WorkedCase{"EvalDivisionByZero", Op::Eval, "gold / 0", "-2147483648"},
        WorkedCase{"EvalZeroOverZero", Op::Eval, "0 / 0", "0"}, WorkedCase{"EvalUnaryMinus", Op::Eval, "-gold", "-5"},
        WorkedCase{"EvalMissingIsZero", Op::Eval, "missing + 1", "1"},
        WorkedCase{"EvalTextIsZero", Op::Eval, "name + 1", "1"}, WorkedCase{"EvalTrueIsOne", Op::Eval, "true + 1", "2"},
        WorkedCase{"EvalConcatenation", Op::Eval, "\"Hello, \" .. name", "Hello, hero"},
        WorkedCase{"EvalDotsInsideALiteral", Op::Eval, "\"a..b\" .. gold", "a..b5"},
        WorkedCase{"EvalNumberTextUnchanged", Op::Eval, "007", "007"},
        WorkedCase{"EvalComparisonIsAName", Op::Eval, "gold > 3", ""},
        WorkedCase{"CompareEqual", Op::Compare, "gold == 5", "true"},
        WorkedCase{"CompareIsTextual", Op::Compare, "gold == 05", "false"},
        WorkedCase{"CompareEmptyEqualsZero", Op::Compare, "missing == 0", "true"},
        WorkedCase{"CompareNotEqualLiteral", Op::Compare, "name != \"hero\"", "false"},
        WorkedCase{"CompareGreater", Op::Compare, "gold > 3", "true"},
        WorkedCase{"CompareAnd", Op::Compare, "gold >= 5 && flag", "true"},
        WorkedCase{"CompareOr", Op::Compare, "missing == 1 || flag", "true"},
        WorkedCase{"CompareArithmetic", Op::Compare, "(gold + 1) * 2 > 10", "true"},
        WorkedCase{"CompareArithmeticAnd", Op::Compare, "(gold == 5) && (flag == 0)", "false"},
        WorkedCase{"CompareArithmeticOr", Op::Compare, "(gold == 5) || (flag == 0)", "true"},
        WorkedCase{"CompareTextVariableIsFalse", Op::Compare, "name", "false"},
        WorkedCase{"ExecuteAssignExpression", Op::Execute, "gold = gold + 10", "15", "gold"},
        WorkedCase{"ExecuteAssignConcatenation", Op::Execute, "title = \"Sir \" .. name", "Sir hero", "title"},
        WorkedCase{"ExecuteIncrementAbsent", Op::Execute, "count++", "1", "count"},
        WorkedCase{"ExecuteDecrement", Op::Execute, "gold--", "4", "gold"},
        WorkedCase{"SubstituteTag", Op::Substitute, "Hi <variable name/>!", "Hi hero!"},
        WorkedCase{"SubstituteMissingWithEquals", Op::Substitute, "Hi <variable = missing />!", "Hi !"}),
    [](const testing::TestParamInfo<WorkedCase>& p) { return std::string(p.param.name); });

class VariableStoreTest : public testing::Test {
protected:
    VariableStoreTest() {
        store.variables["gold"] = "5";
        store.variables["flag"] = "1";
        store.variables["name"] = "hero";
    }
    VariableStore store;
};

TEST_F(VariableStoreTest, EmptyInputDegradesToNothing) {
    EXPECT_EQ(store.Eval(""), "");
    EXPECT_EQ(store.Eval("   "), "");
    EXPECT_FALSE(store.Compare(""));
    EXPECT_FALSE(store.Execute(""));
    EXPECT_EQ(store.SubstituteVariables(""), "");
    // Nothing was added, so neither the refused statement nor the lookups created a variable.
    EXPECT_EQ(store.variables.size(), 3u);
}

// Reading tries the three spellings of true first, then the account values, then the variables.
// Writing goes to the variables, so a statement can succeed and yet leave what GetValue returns
// unchanged.
TEST_F(VariableStoreTest, ReservedTrueNamesAndAccountValuesReadFirst) {
    store.variables["true"] = "7";
    EXPECT_EQ(store.GetValue("true"), "1");
    EXPECT_EQ(store.GetValue("True"), "1");
    EXPECT_EQ(store.GetValue("TRUE"), "1");
    EXPECT_EQ(store.GetValue("tRUE"), "");
    EXPECT_EQ(store.GetValue("false"), "");
    EXPECT_TRUE(store.Execute("true = 9"));
    EXPECT_EQ(store.GetValue("true"), "1");
    EXPECT_EQ(store.SubstituteVariables("<variable true/>"), "9"); // substitution reads the variables as stored

    store.accountVariables["gold"] = "100";
    EXPECT_EQ(store.GetValue("gold"), "100");
    EXPECT_TRUE(store.Execute("gold = 1"));
    EXPECT_EQ(store.variables["gold"], "1");
    EXPECT_EQ(store.GetValue("gold"), "100"); // writes never reach the account values
    // Tags skip the account values as well: GetValue gives 100 here, but the text gets the stored
    // 1.
    EXPECT_EQ(store.SubstituteVariables("<variable gold/>"), "1");
}

TEST_F(VariableStoreTest, NamesAreCaseSensitive) {
    EXPECT_EQ(store.GetValue("Gold"), "");
    EXPECT_EQ(store.GetValue("gold"), "5");
}

// One step past a limit lands on the opposite limit: 2147483647 + 1 is stored as -2147483648.
// Spaces around the name and the operator are ignored.
TEST_F(VariableStoreTest, IncrementAndDecrementWrapAtTheInt32Limits) {
    store.variables["big"] = "2147483647";
    store.variables["small"] = "-2147483648";
    EXPECT_TRUE(store.Execute("big++"));
    EXPECT_TRUE(store.Execute("  small --  "));
    EXPECT_EQ(store.variables["big"], "-2147483648");
    EXPECT_EQ(store.variables["small"], "2147483647");
    store.variables["text"] = "hero";
    // A word counts as 0, so the increment replaces hero with 1 instead of failing.
    EXPECT_TRUE(store.Execute("text++"));
    EXPECT_EQ(store.variables["text"], "1");
    // Without a name before the operator, or without any operator, the text is not a statement and
    // Execute returns false.
    EXPECT_FALSE(store.Execute("++"));
    EXPECT_FALSE(store.Execute("gold"));
    EXPECT_FALSE(store.Execute("= 5"));
    EXPECT_FALSE(store.Execute(" = 5")); // the name before the first "=" is empty
}

// `a == 1` is an assignment of the text "= 1", which reads as an (absent) name: content relies on it.
TEST_F(VariableStoreTest, DoubleEqualsAsAStatementStoresEmptyText) {
    EXPECT_TRUE(store.Execute("gold == 1"));
    // The old value 5 is overwritten, so a comparison used as a statement does change the
    // variable.
    EXPECT_EQ(store.variables["gold"], "");
}

// "!" is not a negation: `!flag` is an arithmetic syntax error, so it is false whatever flag holds.
TEST_F(VariableStoreTest, BangIsNeverANegation) {
    EXPECT_FALSE(store.Compare("!flag"));
    EXPECT_FALSE(store.Compare("!missing"));
    EXPECT_FALSE(store.Compare("(!flag)"));
}

// Splitting at position 0 would leave flag, which holds 1, as the right side, and the first text
// would be true.
TEST_F(VariableStoreTest, LeadingOperatorsAreNotSplitOn) {
    EXPECT_FALSE(store.Compare("||flag"));
    EXPECT_FALSE(store.Compare("&&flag"));
    EXPECT_FALSE(store.Compare("||flag || flag")); // the first "||" is at 0: no split, arithmetic error
}

TEST_F(VariableStoreTest, InequalityAtTheStartWithALaterEquality) {
    // "!=" at 0: the empty text against the value of the rest (here the literal `a" == "b`).
    EXPECT_TRUE(store.Compare("!=\"a\" == \"b\""));
}

TEST_F(VariableStoreTest, ParenthesesWithAQuoteAreSplitTextually) {
    // Both sides are arithmetic syntax errors, "0" each, so they compare equal.
    EXPECT_TRUE(store.Compare("(gold == \"7\")"));
    // The same two zeros are equal, so the inequality is false, whatever gold holds.
    EXPECT_FALSE(store.Compare("(gold != \"7\")"));
}

TEST_F(VariableStoreTest, ArithmeticModeOrBindsTighterThanComparisons) {
    store.variables["a"] = "5";
    store.variables["b"] = "0";
    // Inside one pair of parentheses || acts as an addition: 1 + 0 is 1, 5 > 1 gives 1, and 1 > 2
    // gives 0, which is false.
    EXPECT_FALSE(store.Compare("(a > 1 || b > 2)")); // (a > (1 + b)) > 2
    // With each comparison in its own parentheses, the first gives 1 and the second 0, so the
    // whole is true.
    EXPECT_TRUE(store.Compare("(a > 1) || (b > 2)"));
}

TEST_F(VariableStoreTest, TextualAndOrShortCircuitLeftToRight) {
    // && groups more tightly than ||. Read strictly from the left, this would end with missing ==
    // 2 and be false.
    EXPECT_TRUE(store.Compare("flag || missing == 1 && missing == 2"));
    EXPECT_FALSE(store.Compare("missing == 1 && flag || missing == 2")); // (missing == 1 && flag) || missing == 2
    EXPECT_TRUE(store.Compare("missing == 1 && flag || flag == 1"));
    EXPECT_TRUE(store.Compare("gold != 4"));
    // villain has no quotes, so it is read as an absent variable and not as the word.
    EXPECT_FALSE(store.Compare("gold == 5 && name == villain"));
}

TEST_F(VariableStoreTest, EvalLiteralsAndEscapes) {
    EXPECT_EQ(store.Eval("\"say \\\"hi\\\"\""), "say \"hi\"");
    EXPECT_EQ(store.Eval("\""), "");
    // The escaped quote keeps the literal open, so the two dots after it are text and the later
    // pair joins the parts.
    EXPECT_EQ(store.Eval("\"a\\\"..b\" .. gold"), "a\"..b5");
    EXPECT_EQ(store.Eval("  name  "), "hero");
    EXPECT_EQ(store.Eval("1.5"), ""); // a fraction is a (normally absent) name
    EXPECT_EQ(store.Eval("\xef\xbc\x91\xef\xbc\x92"), "\xef\xbc\x91\xef\xbc\x92"); // full-width digits are numeric
    // Joining works on text, so 5 and 1 are set side by side instead of being added.
    EXPECT_EQ(store.Eval("name .. gold .. flag"), "hero51");
    EXPECT_EQ(store.Eval(".."), "");
}

TEST_F(VariableStoreTest, EvalIntReplacesNamesTextually) {
    store.variables["x"] = "5";
    // The name is replaced by its text before the arithmetic is read, so 2x becomes 25 and not 2
    // times 5.
    EXPECT_EQ(store.EvalInt("2x"), 25);
    EXPECT_EQ(store.EvalInt("gold div 2"), 0); // "div" is a name like any other (0): "5 0 2"
    EXPECT_EQ(store.EvalInt(" gold "), 5);
    // Outer spaces and a plus sign in stored values still read as numbers: 12 + 3 is 15.
    store.variables["spaced"] = " 12 ";
    store.variables["signed"] = "+3";
    EXPECT_EQ(store.EvalInt("spaced + signed"), 15);
}

TEST_F(VariableStoreTest, SubstitutionEdgeCases) {
    // The last tag has no end, and the whole text is returned as it was, including the complete
    // tag before it.
    EXPECT_EQ(store.SubstituteVariables("a <variable name/> b <variable gold"), "a <variable name/> b <variable gold");
    EXPECT_EQ(store.SubstituteVariables("<variable name/><variable gold/>"), "hero5");
    // Extra equals signs before the name and spaces after it are ignored.
    EXPECT_EQ(store.SubstituteVariables("<variable==name />"), "hero");
    store.variables["empty"] = "";
    EXPECT_EQ(store.SubstituteVariables("[<variable empty/>]"), "[]");
    store.accountVariables["owned"] = "1";
    // The name exists just as an account value, which tags do not read, so the tag vanishes.
    EXPECT_EQ(store.SubstituteVariables("[<variable owned/>]"), "[]");
    store.variables["nested"] = "<variable name/>";
    EXPECT_EQ(store.SubstituteVariables("x <variable nested/>"), "x <variable name/>"); // never rescanned
    // An earlier unclosed tag does not borrow the "/>" of an inserted value.
    store.variables["closer"] = "/>";
    // The inner tag is replaced by its value, which makes the text before it look like a complete
    // tag. It must stay as it is, because inserted text may not close a tag.
    EXPECT_EQ(store.SubstituteVariables("<variable name <variable closer/>"), "<variable name />");
}

// Very long or deeply nested text must return a result without exhausting the stack.
TEST_F(VariableStoreTest, HostileTextStaysLinearAndBounded) {
    std::string chain;
    for (int i = 0; i < 50000; ++i)
        chain += "flag && ";
    chain += "flag";
    EXPECT_TRUE(store.Compare(chain));
    std::string concat;
    for (int i = 0; i < 50000; ++i)
        concat += "gold .. ";
    concat += "flag";
    // 50000 times the one character of gold, plus one for flag.
    EXPECT_EQ(store.Eval(concat).size(), 50001u);
    std::string deep(100000, '(');
    // Balanced parentheses around 1 would normally give 1. At 100000 levels the nesting is
    // refused, and the result is 0, as for a syntax error.
    EXPECT_EQ(store.EvalInt(deep + "1" + std::string(100000, ')')), 0);
    std::string tags;
    for (int i = 0; i < 20000; ++i)
        tags += "<variable name/>";
    // 20000 tags, each replaced by the four letters of hero.
    EXPECT_EQ(store.SubstituteVariables(tags).size(), 80000u);
}

TEST_F(VariableStoreTest, VariablesKeepInsertionOrder) {
    store.Execute("zeta = 1");
    store.Execute("alpha = 2");
    std::vector<std::string> names;
    for (const auto& [key, value] : store.variables)
        names.push_back(key);
    // The first three names come from the fixture's constructor. A container sorted by key would
    // put alpha first and fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"gold", "flag", "name", "zeta", "alpha"}));
}

} // namespace
} // namespace narravel::player
