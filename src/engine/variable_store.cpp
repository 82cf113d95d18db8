#include "engine/variable_store.h"

#include <string>
#include <vector>

#include "engine/arithmetic_expression.h"
#include "engine/numeric.h"
#include "engine/script_text.h"

namespace narravel::player {
namespace {

using script_text::Trim;

constexpr std::string_view kArithmeticChars = "*+-/%|&()";

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Replaces every occurrence, left to right without rescanning the replacements, in linear time.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    size_t at = text.find(from);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    for (; at != std::string::npos; at = text.find(from, done)) {
        out.append(text, done, at - done);
        out.append(to);
        done = at + from.size();
    }
    out.append(text, done, std::string::npos);
    text = std::move(out);
}

// Position of `what` in `text` as a signed index (-1 when absent), so "at position 1 or later" reads plainly.
long long Find(std::string_view text, std::string_view what) {
    size_t at = text.find(what);
    return at == std::string_view::npos ? -1 : static_cast<long long>(at);
}

// The next occurrence of `what` at or after an offset that only grows; searched again only when passed.
struct NextMatch {
    std::string_view text;
    std::string_view what;
    size_t cached = 0;
    bool valid = false;

    size_t From(size_t offset) {
        if (!valid || (cached != std::string_view::npos && cached < offset)) {
            cached = text.find(what, offset);
            valid = true;
        }
        return cached;
    }
};

} // namespace

std::string VariableStore::GetValue(std::string_view name) const {
    if (name == "true" || name == "True" || name == "TRUE") return "1";
    if (name.empty()) return {};
    std::string key(name);
    if (auto it = accountVariables.find(key); it != accountVariables.end()) return it->second;
    if (auto it = variables.find(key); it != variables.end()) return it->second;
    return {};
}

int32_t VariableStore::IntValue(std::string_view name) const { return ParseInt32(GetValue(name)).value_or(0); }

std::string VariableStore::Eval(std::string_view expression) const {
    if (expression.empty()) return {};
    // Concatenation: each ".." outside a string literal splits the text. The part before the first such
    // ".." holds none itself, so the parts are evaluated in a loop rather than by recursion (content may
    // hold thousands of them).
    std::string result;
    std::string_view text = Trim(expression);
    for (size_t split = FindConcatenation(text); split != std::string_view::npos; split = FindConcatenation(text)) {
        result += EvalTerm(Trim(text.substr(0, split)));
        text = Trim(text.substr(split + 2));
    }
    result += EvalTerm(text);
    return result;
}

size_t VariableStore::FindConcatenation(std::string_view text) {
    // A ".." lies inside a literal when an odd count of quotes comes before it, escaped quotes (backslash +
    // quote, taken out left to right) not counted. After a ".." inside a literal the search goes on two
    // characters after its start.
    size_t scanned = 0;
    bool inside = false;
    for (size_t at = text.find(".."); at != std::string_view::npos; at = text.find("..", at + 2)) {
        while (scanned < at) {
            if (text[scanned] == '\\' && scanned + 1 < at && text[scanned + 1] == '"') {
                scanned += 2;
                continue;
            }
            inside ^= text[scanned] == '"';
            ++scanned;
        }
        if (!inside) return at;
    }
    return std::string_view::npos;
}

std::string VariableStore::EvalTerm(std::string_view text) const {
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        if (text.size() == 1) return {};
        std::string literal(text.substr(1, text.size() - 2));
        ReplaceAll(literal, "\\\"", "\"");
        return literal;
    }
    if (text.find_first_of(kArithmeticChars) != std::string_view::npos) return std::to_string(EvalInt(text));
    if (script_text::IsAllNumeric(text)) return std::string(text); // "007" stays "007"
    // Anything else is a name; comparisons such as `gold > 3` and fractions such as 1.5 land here too.
    return GetValue(text);
}

int32_t VariableStore::EvalInt(std::string_view expression) const {
    // Every ASCII name is replaced by its integer value, purely textually: in "2x" the x follows the digit
    // ("25" for x = 5) and words such as "div" or "and" are names like any other.
    std::string replaced;
    replaced.reserve(expression.size());
    for (size_t i = 0; i < expression.size();) {
        if (!IsNameStart(expression[i])) {
            replaced.push_back(expression[i++]);
            continue;
        }
        size_t start = i;
        while (i < expression.size() && IsNameChar(expression[i]))
            ++i;
        replaced += std::to_string(IntValue(expression.substr(start, i - start)));
    }
    return Calculate(replaced);
}

int32_t VariableStore::Calculate(std::string_view arithmetic) {
    std::string text;
    text.reserve(arithmetic.size() * 2);
    for (char c : arithmetic) {
        switch (c) {
        case '+':
            text += " + ";
            break;
        case '-':
            text += " - ";
            break;
        case '*':
            text += " * ";
            break;
        case '/':
            text += " div ";
            break;
        case '%':
            text += " mod ";
            break;
        default:
            text.push_back(c);
        }
    }
    std::optional<double> value = ArithmeticExpression::Evaluate(text);
    return value ? TruncateToInt32(*value) : 0; // a syntax error is 0
}

bool VariableStore::IsEquals(std::string_view a, std::string_view b) {
    return a == b || (a.empty() && b == "0") || (b.empty() && a == "0");
}

bool VariableStore::MathCompare(std::string_view condition) const {
    std::string text(condition);
    ReplaceAll(text, "||", "+");
    ReplaceAll(text, "&&", "*");
    ReplaceAll(text, "==", "=");
    return EvalInt(text) > 0;
}

bool VariableStore::Compare(std::string_view condition) const {
    if (condition.empty()) return false;
    // Positions of the next operators are cached and only searched again once the text has moved past
    // them, so a long chain of "&&" or "||" costs linear time.
    const size_t lastParen = condition.rfind('(');
    const size_t lastQuote = condition.rfind('"');
    NextMatch nextOr{condition, "||"}, nextAnd{condition, "&&"};
    size_t offset = 0;
    for (;;) {
        std::string_view text = condition.substr(offset);
        if (text.empty()) return false;
        // With a "(" and no string literal the whole (remaining) condition is arithmetic.
        auto within = [offset](size_t at) { return at != std::string_view::npos && at >= offset; };
        if (within(lastParen) && !within(lastQuote)) return MathCompare(text);

        // Operators are found by plain search and count only at position 1 or later.
        if (size_t at = nextOr.From(offset); at != std::string_view::npos && at >= offset + 1) {
            if (Compare(condition.substr(offset, at - offset))) return true;
            offset = at + 2;
            continue;
        }
        if (size_t at = nextAnd.From(offset); at != std::string_view::npos && at >= offset + 1) {
            if (!Compare(condition.substr(offset, at - offset))) return false;
            offset = at + 2;
            continue;
        }
        long long e = Find(text, "=="), n = Find(text, "!=");
        if (e < 1 && n < 1) return MathCompare(text);
        if (e >= 1 && (n == -1 || e < n)) {
            size_t at = static_cast<size_t>(e);
            return IsEquals(Eval(text.substr(0, at)), Eval(text.substr(at + 2)));
        }
        // Also a "!=" at position 0 before a later "==": the empty text against the rest.
        size_t at = static_cast<size_t>(n);
        return !IsEquals(Eval(text.substr(0, at)), Eval(text.substr(at + 2)));
    }
}

bool VariableStore::Execute(std::string_view statement) {
    if (statement.empty()) return false;
    // The first "=" decides: `a == 1` assigns the value of "= 1", a name that reads as "".
    if (long long eq = Find(statement, "="); eq >= 1) {
        std::string_view name = Trim(statement.substr(0, static_cast<size_t>(eq)));
        if (name.empty()) return false;
        std::string value = Eval(statement.substr(static_cast<size_t>(eq) + 1));
        variables[std::string(name)] = std::move(value);
        return true;
    }
    std::string_view text = Trim(statement);
    bool increment = text.ends_with("++");
    if (!increment && !text.ends_with("--")) return false;
    std::string_view name = script_text::TrimEnd(text.substr(0, text.size() - 2));
    if (name.empty()) return false;
    int32_t value = WrappingAdd(IntValue(name), increment ? 1 : -1);
    variables[std::string(name)] = std::to_string(value);
    return true;
}

std::string VariableStore::SubstituteVariables(std::string_view input) const {
    if (input.empty()) return std::string(input);
    static constexpr std::string_view kOpen = "<variable";
    static constexpr std::string_view kClose = "/>";
    // Tags are replaced from the last one backwards. Each tag's "/>" is looked for only before the tag
    // handled last, so an inserted value is never scanned again (not even for the "/>" of an earlier tag)
    // and the positions in `input` left of the current tag stay valid: pieces are collected right to left.
    std::vector<std::string_view> pieces;
    size_t limit = input.size();
    size_t open = input.rfind(kOpen);
    while (open != std::string_view::npos) {
        size_t close = input.substr(0, limit).find(kClose, open + kOpen.size());
        if (close == std::string_view::npos) break; // this tag and every one before it stay
        std::string_view name = input.substr(open + kOpen.size(), close - open - kOpen.size());
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.front() == '=')
            name.remove_prefix(1);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        pieces.push_back(input.substr(close + kClose.size(), limit - close - kClose.size()));
        if (auto it = variables.find(std::string(name)); it != variables.end()) pieces.push_back(it->second);
        limit = open;
        // The next tag must lie wholly before this one.
        open = open >= kOpen.size() ? input.rfind(kOpen, open - kOpen.size()) : std::string_view::npos;
    }
    std::string text(input.substr(0, limit));
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        text += *it;
    return text;
}

} // namespace narravel::player
