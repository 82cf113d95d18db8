#pragma once
// VariableStore: the story's named text variables and the three small languages written over them.
//
// Manual
// - `variables` holds every write the story makes; `accountVariables` holds values the app supplies (an
//   owned in-story product's id maps to "1") and is read first; the store never writes it. Both keep
//   insertion order and are handed out by reference. Absent names read as "".
// - `Eval` (value expressions: literals, "..", arithmetic, numbers, names), `EvalInt`/`Calculate` (integer
//   arithmetic), `Compare` (conditions), `Execute` (assignment, ++, --), `SubstituteVariables` (the
//   "<variable name/>" tags of displayed text).
// - Script text is downloaded content: the arithmetic is a closed subset (arithmetic_expression.h) with no
//   functions and no access to anything but the variables. No operation throws or logs; malformed text
//   degrades to a value ("" or 0, false for conditions and statements).
//
// Behaviours content relies on, kept on purpose (see the functions for details):
// - "true", "True", "TRUE" always read as "1"; "false" is an ordinary (normally absent) name.
// - Conditions are split by plain text search, "||" looser than "&&", "==" / "!=" comparing texts with ""
//   equal to "0"; with a "(" and no quote the whole condition is arithmetic instead, where "||" and "&&"
//   become "+" and "*" and so bind tighter than comparisons.
// - "!" is no negation: `!flag` is a syntax error and so always false.
// - The first "=" makes a statement an assignment: `a == 1` stores "" in a.
// - ++ and -- wrap around at the 32-bit limits.
//
// Main thread only; no locking.
#include <cstdint>
#include <string>
#include <string_view>

#include <tsl/ordered_map.h>

namespace narravel::player {

using VariableMap = tsl::ordered_map<std::string, std::string>;

class VariableStore {
public:
    VariableMap variables;
    VariableMap accountVariables;

    std::string GetValue(std::string_view name) const;
    std::string Eval(std::string_view expression) const;
    int32_t EvalInt(std::string_view expression) const;
    static int32_t Calculate(std::string_view arithmetic);
    bool Compare(std::string_view condition) const;
    bool Execute(std::string_view statement);
    // Replaces "<variable name/>" tags with the values in `variables` (account values and the reserved
    // true names do not apply here).
    std::string SubstituteVariables(std::string_view text) const;

    static bool IsEquals(std::string_view a, std::string_view b);

private:
    static size_t FindConcatenation(std::string_view text);
    std::string EvalTerm(std::string_view text) const;
    bool MathCompare(std::string_view condition) const;
    int32_t IntValue(std::string_view name) const;
};

} // namespace narravel::player
