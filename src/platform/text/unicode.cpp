/*
 * Answers questions about code points by mapping utf8proc's category onto the project's own enum,
 * on which the predicates are built. Case mapping asks utf8proc directly for a code point; the
 * string versions decode UTF-8, map each code point on its own and encode it again. Values beyond
 * the Unicode range never reach the library.
 */
#include "platform/text/unicode.h"

#include <utf8proc.h>

#include "platform/text/text_encoding.h"

namespace narravel::platform {
namespace {

// Checked before the casts to utf8proc's signed type, where a large value could turn negative.
bool InRange(char32_t c) { return c <= 0x10FFFF; }

// The reserved size is an estimate, since a mapped character may need more or fewer bytes: U+023A
// takes two, its lower case U+2C65 three.
template <class Map> std::string MapText(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        AppendUtf8(out, map(NextUtf8CodePoint(text, pos)));
    return out;
}

} // namespace

GeneralCategory GetGeneralCategory(char32_t c) {
    if (!InRange(c)) return GeneralCategory::Cn;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
        return GeneralCategory::Lu;
    case UTF8PROC_CATEGORY_LL:
        return GeneralCategory::Ll;
    case UTF8PROC_CATEGORY_LT:
        return GeneralCategory::Lt;
    case UTF8PROC_CATEGORY_LM:
        return GeneralCategory::Lm;
    case UTF8PROC_CATEGORY_LO:
        return GeneralCategory::Lo;
    case UTF8PROC_CATEGORY_MN:
        return GeneralCategory::Mn;
    case UTF8PROC_CATEGORY_MC:
        return GeneralCategory::Mc;
    case UTF8PROC_CATEGORY_ME:
        return GeneralCategory::Me;
    case UTF8PROC_CATEGORY_ND:
        return GeneralCategory::Nd;
    case UTF8PROC_CATEGORY_NL:
        return GeneralCategory::Nl;
    case UTF8PROC_CATEGORY_NO:
        return GeneralCategory::No;
    case UTF8PROC_CATEGORY_PC:
        return GeneralCategory::Pc;
    case UTF8PROC_CATEGORY_PD:
        return GeneralCategory::Pd;
    case UTF8PROC_CATEGORY_PS:
        return GeneralCategory::Ps;
    case UTF8PROC_CATEGORY_PE:
        return GeneralCategory::Pe;
    case UTF8PROC_CATEGORY_PI:
        return GeneralCategory::Pi;
    case UTF8PROC_CATEGORY_PF:
        return GeneralCategory::Pf;
    case UTF8PROC_CATEGORY_PO:
        return GeneralCategory::Po;
    case UTF8PROC_CATEGORY_SM:
        return GeneralCategory::Sm;
    case UTF8PROC_CATEGORY_SC:
        return GeneralCategory::Sc;
    case UTF8PROC_CATEGORY_SK:
        return GeneralCategory::Sk;
    case UTF8PROC_CATEGORY_SO:
        return GeneralCategory::So;
    case UTF8PROC_CATEGORY_ZS:
        return GeneralCategory::Zs;
    case UTF8PROC_CATEGORY_ZL:
        return GeneralCategory::Zl;
    case UTF8PROC_CATEGORY_ZP:
        return GeneralCategory::Zp;
    case UTF8PROC_CATEGORY_CC:
        return GeneralCategory::Cc;
    case UTF8PROC_CATEGORY_CF:
        return GeneralCategory::Cf;
    case UTF8PROC_CATEGORY_CS:
        return GeneralCategory::Cs;
    case UTF8PROC_CATEGORY_CO:
        return GeneralCategory::Co;
    // Unassigned code points leave the switch and share the final return with any value not listed
    // above.
    case UTF8PROC_CATEGORY_CN:
        break;
    }
    return GeneralCategory::Cn;
}

bool IsLetter(char32_t c) {
    const auto g = GetGeneralCategory(c);
    // A range test on the enum's declaration order, as in the predicates below. Inserting or
    // moving an enumerator inside a group changes their answers.
    return g >= GeneralCategory::Lu && g <= GeneralCategory::Lo;
}

bool IsDecimalDigit(char32_t c) { return GetGeneralCategory(c) == GeneralCategory::Nd; }

bool IsNumber(char32_t c) {
    // Wider than IsDecimalDigit: the fraction U+00BD is No, so it is a number but not a decimal
    // digit.
    const auto g = GetGeneralCategory(c);
    return g >= GeneralCategory::Nd && g <= GeneralCategory::No;
}

bool IsPunctuation(char32_t c) {
    // Symbols are a separate group: "_" is Pc and passes, while "$" (Sc) and "+" (Sm) do not.
    const auto g = GetGeneralCategory(c);
    return g >= GeneralCategory::Pc && g <= GeneralCategory::Po;
}

bool IsSeparator(char32_t c) {
    // Tab and line feed are control characters (Cc) and so are not separators; the no-break space
    // (Zs) is one.
    const auto g = GetGeneralCategory(c);
    return g >= GeneralCategory::Zs && g <= GeneralCategory::Zp;
}

// Takes decimal digits only, so letter-like numerals such as U+2167 (Nl) and combining marks are
// refused.
bool IsLetterOrDigit(char32_t c) { return IsLetter(c) || IsDecimalDigit(c); }

char32_t ToLowerInvariant(char32_t c) {
    if (!InRange(c)) return c;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

char32_t ToUpperInvariant(char32_t c) {
    if (!InRange(c)) return c;
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

std::string ToLowerInvariant(std::string_view text) {
    // Neighbouring characters have no influence, so a capital sigma at the end of a word becomes
    // the ordinary small sigma, not the final form.
    return MapText(text, [](char32_t c) { return ToLowerInvariant(c); });
}

std::string ToUpperInvariant(std::string_view text) {
    return MapText(text, [](char32_t c) { return ToUpperInvariant(c); });
}

} // namespace narravel::platform
