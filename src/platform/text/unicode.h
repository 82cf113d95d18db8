#pragma once
// Unicode character properties (from utf8proc's tables): the general category of a code point, the
// predicates text layout and input filters ask for, and case mapping that does not depend on the locale
// (so "I" lower-cases to "i" everywhere, never to a dotless i).
#include <cstdint>
#include <string>
#include <string_view>

namespace narravel::platform {

// The Unicode general categories under their standard two-letter names.
enum class GeneralCategory : std::uint8_t {
    Lu,
    Ll,
    Lt,
    Lm,
    Lo, // letters
    Mn,
    Mc,
    Me, // marks
    Nd,
    Nl,
    No, // numbers
    Pc,
    Pd,
    Ps,
    Pe,
    Pi,
    Pf,
    Po, // punctuation
    Sm,
    Sc,
    Sk,
    So, // symbols
    Zs,
    Zl,
    Zp, // separators
    Cc,
    Cf,
    Cs,
    Co,
    Cn, // other (Cn: unassigned, also every value above U+10FFFF)
};

GeneralCategory GetGeneralCategory(char32_t codePoint);

bool IsLetter(char32_t codePoint);       // Lu, Ll, Lt, Lm, Lo
bool IsDecimalDigit(char32_t codePoint); // Nd
bool IsNumber(char32_t codePoint);       // Nd, Nl, No
bool IsPunctuation(char32_t codePoint);  // Pc, Pd, Ps, Pe, Pi, Pf, Po
bool IsSeparator(char32_t codePoint);    // Zs, Zl, Zp
bool IsLetterOrDigit(char32_t codePoint);

// Simple (one-to-one) case mapping; code points without a mapping are returned unchanged.
char32_t ToLowerInvariant(char32_t codePoint);
char32_t ToUpperInvariant(char32_t codePoint);
// UTF-8 in, well-formed UTF-8 out (invalid input becomes U+FFFD first).
std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);

} // namespace narravel::platform
