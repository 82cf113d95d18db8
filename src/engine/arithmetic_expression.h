#pragma once
// ArithmeticExpression: the closed arithmetic language of story variables, evaluated without any general
// expression engine (script text is downloaded content). It is the subset of XPath 1.0 `number(...)` that
// `VariableStore::Calculate` can produce, over a document holding one empty element:
//
//   precedence (lowest first)  1: = !=   2: < <= > >=   3: + -   4: * div mod   5: unary - (repeatable)
//   6: number literal (ASCII digits with an optional fraction, or .digits), ( ... )
//
// - Binary operators associate to the left; every value is an IEEE double; `div` is real division and
//   `mod` the truncating remainder (sign of the dividend).
// - Comparisons yield truth values; in arithmetic a truth value is 1 or 0. `=`/`!=` with a truth value on
//   either side compare truth values (a number is true when neither 0 nor NaN).
// - A name (a letter, "_" or any non-ASCII character, then those, digits or ".") denotes nothing, as a
//   path matching no node would: arithmetic with it is NaN and every comparison with it is false, "!="
//   included. An empty text is NaN.
// - Anything else ("!", "&", "|", "==", "//", unbalanced parentheses, a dangling operator, two operands side
//   by side, an unknown character) is a syntax error: no value.
// Nesting is limited so hostile input cannot exhaust the stack; too deep is a syntax error.
#include <optional>
#include <string_view>

namespace narravel::player {

class ArithmeticExpression {
public:
    // The number the whole text evaluates to, or no value on a syntax error.
    static std::optional<double> Evaluate(std::string_view text);
};

} // namespace narravel::player
