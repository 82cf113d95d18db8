/*
 * Evaluates a text as arithmetic in two passes: Tokenize turns the characters into a token list
 * closed by End, and a recursive-descent parser walks that list once, computing values as it goes
 * without building a tree. Each precedence level is a method that calls the next tighter one, and
 * parentheses lead back to the loosest. Names lose their spelling in the first pass and become a
 * value of kind Nothing. Both passes report bad input by throwing SyntaxError, which Evaluate
 * turns into an empty optional.
 */
#include "engine/arithmetic_expression.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace narravel::player {
namespace {

// Counts nested Unary calls: 199 parentheses around a number still pass, 200 do not.
constexpr int kMaxDepth = 200;

enum class Tok { Number, Name, LParen, RParen, Plus, Minus, Star, Div, Mod, Eq, NotEq, Lt, Le, Gt, Ge, End };

struct Token {
    Tok kind;
    double number = 0;
};

// Taking an unsigned char matters: as a signed char, a non-ASCII byte would be negative and fail
// the last test.
bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
// Because `-` continues a name, `a-1` is one Name, while `a - 1` is three tokens.
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct SyntaxError {};

// Splits the text into tokens. `div` and `mod` are operators only after an operand, as XPath reads them.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    // False at the start and after an operator, so `div div div` reads as Name, Div, Name.
    auto afterOperand = [&out] {
        return !out.empty() &&
               (out.back().kind == Tok::Number || out.back().kind == Tok::Name || out.back().kind == Tok::RParen);
    };
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
            size_t start = i;
            while (i < s.size() && IsDigit(s[i]))
                ++i;
            // No exponent or second point is taken: `1.2.3` gives 1.2 and .3, two adjacent numbers
            // that the parser rejects.
            if (i < s.size() && s[i] == '.') {
                ++i;
                while (i < s.size() && IsDigit(s[i]))
                    ++i;
            }
            std::string literal(s.substr(start, i - start));
            if (literal.front() == '.') literal.insert(literal.begin(), '0');
            if (literal.back() == '.') literal.pop_back();
            double value = 0;
            auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
            if (ec == std::errc::result_out_of_range)
                value = std::numeric_limits<double>::infinity();
            else if (ec != std::errc() || ptr != literal.data() + literal.size())
                throw SyntaxError{};
            out.push_back({Tok::Number, value});
        } else if (IsNameStart(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < s.size() && IsNameChar(static_cast<unsigned char>(s[i])))
                ++i;
            // The whole run is compared, so `8 div2` holds a Name and no operator.
            std::string_view name = s.substr(start, i - start);
            if (afterOperand() && name == "div")
                out.push_back({Tok::Div});
            else if (afterOperand() && name == "mod")
                out.push_back({Tok::Mod});
            else
                out.push_back({Tok::Name});
        } else {
            auto next = [&](char n) { return i + 1 < s.size() && s[i + 1] == n; };
            Tok kind;
            size_t length = 1;
            switch (c) {
            case '(':
                kind = Tok::LParen;
                break;
            case ')':
                kind = Tok::RParen;
                break;
            case '+':
                kind = Tok::Plus;
                break;
            case '-':
                kind = Tok::Minus;
                break;
            case '*':
                kind = Tok::Star;
                break;
            case '=':
                kind = Tok::Eq;
                break;
            case '!':
                if (!next('=')) throw SyntaxError{};
                kind = Tok::NotEq;
                length = 2;
                break;
            case '<':
                // The two-character form is tried first, or `<=` would fall apart into Lt and Eq.
                kind = next('=') ? Tok::Le : Tok::Lt;
                length = next('=') ? 2 : 1;
                break;
            case '>':
                kind = next('=') ? Tok::Ge : Tok::Gt;
                length = next('=') ? 2 : 1;
                break;
            default:
                throw SyntaxError{}; // "&", "|", "/", "%", "\"", ...
            }
            out.push_back({kind});
            i += length;
        }
    }
    // A path that takes End throws at once, so Peek never reads beyond the vector.
    out.push_back({Tok::End});
    return out;
}

// A value of the subset: a number, a truth value, or nothing (a name).
struct Value {
    enum Kind { Number, Boolean, Nothing } kind = Number;
    double number = 0;
    bool boolean = false;

    static Value Num(double v) { return {Number, v, false}; }
    static Value Bool(bool b) { return {Boolean, 0, b}; }
    static Value None() { return {Nothing, 0, false}; }

    double ToNumber() const {
        if (kind == Boolean) return boolean ? 1.0 : 0.0;
        if (kind == Nothing) return std::numeric_limits<double>::quiet_NaN();
        return number;
    }
    // Nothing carries number 0 and would count as false here, but CompareEqual filters it out
    // first.
    bool ToBoolean() const { return kind == Boolean ? boolean : (number != 0 && !std::isnan(number)); }
};

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    Value Parse() {
        Value v = Equality();
        // Leftover tokens mean a second operand or a stray `)`, as in `1 2`.
        if (Peek() != Tok::End) throw SyntaxError{};
        return v;
    }

private:
    Tok Peek() const { return tokens_[pos_].kind; }
    const Token& Take() { return tokens_[pos_++]; }

    struct DepthGuard {
        explicit DepthGuard(int& depth) : depth_(depth) {
            if (++depth_ > kMaxDepth) throw SyntaxError{};
        }
        ~DepthGuard() { --depth_; }
        int& depth_;
    };

    Value Equality() {
        Value left = Relational();
        while (Peek() == Tok::Eq || Peek() == Tok::NotEq) {
            bool equal = Take().kind == Tok::Eq;
            Value right = Relational();
            // The truth value is the left side of the next round: `3 = 3 = 1` becomes true = 1,
            // which is true.
            left = Value::Bool(CompareEqual(left, right, equal));
        }
        return left;
    }

    static bool CompareEqual(const Value& a, const Value& b, bool equal) {
        // Tested before anything else, so `x != 1` is false; `x + 1 != 1` is true, since the
        // addition has already turned the name into a NaN number.
        if (a.kind == Value::Nothing || b.kind == Value::Nothing) return false;
        if (a.kind == Value::Boolean || b.kind == Value::Boolean)
            return equal ? a.ToBoolean() == b.ToBoolean() : a.ToBoolean() != b.ToBoolean();
        return equal ? a.number == b.number : a.number != b.number;
    }

    Value Relational() {
        Value left = Additive();
        while (Peek() == Tok::Lt || Peek() == Tok::Le || Peek() == Tok::Gt || Peek() == Tok::Ge) {
            Tok op = Take().kind;
            Value right = Additive();
            if (left.kind == Value::Nothing || right.kind == Value::Nothing) {
                left = Value::Bool(false);
                continue;
            }
            double a = left.ToNumber(), b = right.ToNumber();
            bool r = op == Tok::Lt ? a < b : op == Tok::Le ? a <= b : op == Tok::Gt ? a > b : a >= b;
            // Chained comparisons go on with 1 or 0: `3 > 2 > 1` becomes 1 > 1, which is false.
            left = Value::Bool(r);
        }
        return left;
    }

    Value Additive() {
        Value left = Multiplicative();
        while (Peek() == Tok::Plus || Peek() == Tok::Minus) {
            bool plus = Take().kind == Tok::Plus;
            // The right side is read one level tighter and folded at once, which makes `10 - 4 -
            // 3` equal 3, not 9.
            double b = Multiplicative().ToNumber();
            double a = left.ToNumber();
            left = Value::Num(plus ? a + b : a - b);
        }
        return left;
    }

    Value Multiplicative() {
        Value left = Unary();
        while (Peek() == Tok::Star || Peek() == Tok::Div || Peek() == Tok::Mod) {
            Tok op = Take().kind;
            double b = Unary().ToNumber();
            double a = left.ToNumber();
            // Division by zero follows IEEE rules: `1 div 0` is infinity and `1 mod 0` is NaN; `-7
            // mod 3` is -1.
            left = Value::Num(op == Tok::Star ? a * b : op == Tok::Div ? a / b : std::fmod(a, b));
        }
        return left;
    }

    Value Unary() {
        // Each parenthesis and each minus sign passes through here again, so this one guard bounds
        // the parser's whole recursion.
        DepthGuard guard(depth_);
        if (Peek() == Tok::Minus) {
            Take();
            return Value::Num(-Unary().ToNumber());
        }
        // Without a minus the value passes unconverted, so a name or truth value keeps its kind
        // for the comparison levels.
        return Primary();
    }

    Value Primary() {
        // The reference stays valid during the nested calls because tokens_ is not changed while
        // parsing.
        const Token& t = Take();
        switch (t.kind) {
        case Tok::Number:
            return Value::Num(t.number);
        case Tok::Name:
            return Value::None();
        case Tok::LParen: {
            Value inner = Equality();
            if (Take().kind != Tok::RParen) throw SyntaxError{};
            return inner;
        }
        default:
            throw SyntaxError{};
        }
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
};

} // namespace

std::optional<double> ArithmeticExpression::Evaluate(std::string_view text) {
    try {
        std::vector<Token> tokens = Tokenize(text);
        // Only End was produced, so blank text counts as empty too; the parser would throw on it.
        if (tokens.size() == 1) return std::numeric_limits<double>::quiet_NaN(); // empty text
        // A truth value leaves as a number: `1 < 2` yields 1.
        return Parser(std::move(tokens)).Parse().ToNumber();
    } catch (const SyntaxError&) {
        return std::nullopt;
    }
}

} // namespace narravel::player
