/*
 * Checks character classification and case mapping against fixed Unicode facts. A table pairs code
 * points with their general category, and the group predicates are then tested on characters where
 * neighbouring categories are easy to confuse. The case mapping tests cover both the string and
 * the single code point overloads, including input that is not valid text.
 */
#include <gtest/gtest.h>

#include "platform/text/unicode.h"

namespace narravel::platform {
namespace {

struct CategoryCase {
    const char* name;
    // Wide enough to hold surrogates and values above U+10FFFF, which the lookup must also answer.
    char32_t codePoint;
    GeneralCategory category;
};

class GeneralCategoryOf : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(GeneralCategoryOf, MatchesUnicodeData) {
    EXPECT_EQ(GetGeneralCategory(GetParam().codePoint), GetParam().category);
}

// The number cases keep three categories apart: decimal digits are Nd, the Roman numeral is Nl and
// the superscript is No. The zero width space is a format character, Cf, and not a separator. A
// code point that is unassigned or above the maximum gives Cn, so callers get a category even for
// bad values. The surrogate is written as a number because a character literal cannot name it.
INSTANTIATE_TEST_SUITE_P(Unicode, GeneralCategoryOf,
                         ::testing::Values(CategoryCase{"UpperA", U'A', GeneralCategory::Lu},
                                           CategoryCase{"LowerA", U'a', GeneralCategory::Ll},
                                           CategoryCase{"Hiragana", U'\u3042', GeneralCategory::Lo},
                                           CategoryCase{"Ideograph", U'\u4E2D', GeneralCategory::Lo},
                                           CategoryCase{"Digit", U'7', GeneralCategory::Nd},
                                           CategoryCase{"FullwidthDigit", U'\uFF17', GeneralCategory::Nd},
                                           CategoryCase{"RomanNumeral", U'\u2160', GeneralCategory::Nl},
                                           CategoryCase{"Superscript2", U'\u00B2', GeneralCategory::No},
                                           CategoryCase{"Underscore", U'_', GeneralCategory::Pc},
                                           CategoryCase{"Hyphen", U'-', GeneralCategory::Pd},
                                           CategoryCase{"OpenParen", U'(', GeneralCategory::Ps},
                                           CategoryCase{"CjkCloseBracket", U'\u300D', GeneralCategory::Pe},
                                           CategoryCase{"LeftQuote", U'\u201C', GeneralCategory::Pi},
                                           CategoryCase{"RightQuote", U'\u201D', GeneralCategory::Pf},
                                           CategoryCase{"IdeographicFullStop", U'\u3002', GeneralCategory::Po},
                                           CategoryCase{"Space", U' ', GeneralCategory::Zs},
                                           CategoryCase{"NoBreakSpace", U'\u00A0', GeneralCategory::Zs},
                                           CategoryCase{"LineSeparator", U'\u2028', GeneralCategory::Zl},
                                           CategoryCase{"ParagraphSeparator", U'\u2029', GeneralCategory::Zp},
                                           CategoryCase{"Newline", U'\n', GeneralCategory::Cc},
                                           CategoryCase{"ZeroWidthSpace", U'\u200B', GeneralCategory::Cf},
                                           CategoryCase{"Surrogate", char32_t{0xD800}, GeneralCategory::Cs},
                                           CategoryCase{"PrivateUse", U'\uE000', GeneralCategory::Co},
                                           CategoryCase{"Unassigned", char32_t{0x0378}, GeneralCategory::Cn},
                                           CategoryCase{"AboveMaximum", char32_t{0x110000}, GeneralCategory::Cn},
                                           CategoryCase{"Emoji", U'\U0001F600', GeneralCategory::So},
                                           CategoryCase{"Yen", U'\u00A5', GeneralCategory::Sc},
                                           CategoryCase{"Plus", U'+', GeneralCategory::Sm},
                                           CategoryCase{"CombiningAcute", U'\u0301', GeneralCategory::Mn}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Unicode, GroupPredicates) {
    EXPECT_TRUE(IsPunctuation(U'\u3001'));
    EXPECT_FALSE(IsPunctuation(U'+')); // a math symbol, not punctuation
    EXPECT_TRUE(IsSeparator(U'\u3000'));
    // The Roman numeral one counts as a number because of its category Nl, but only Nd makes a
    // decimal digit.
    EXPECT_TRUE(IsNumber(U'\u2160'));
    EXPECT_FALSE(IsDecimalDigit(U'\u2160'));
    EXPECT_TRUE(IsLetterOrDigit(U'\u00E9'));
    EXPECT_TRUE(IsLetterOrDigit(U'\u0663')); // Arabic-Indic three
    // An emoji is a symbol, So, and thus neither letter nor digit.
    EXPECT_FALSE(IsLetterOrDigit(U'\U0001F600'));
}

TEST(Unicode, CaseMappingIgnoresLocale) {
    EXPECT_EQ(ToLowerInvariant(std::string_view("IMAGES/A.PNG")), "images/a.png");
    EXPECT_EQ(ToLowerInvariant(std::string_view("I")), "i");                                 // never a dotless i
    // The accented letters take two bytes each, so the mapping has to work on decoded characters:
    // C3 89 becomes C3 A9. A byte-wise ASCII mapping would change only the T.
    EXPECT_EQ(ToLowerInvariant(std::string_view("\xC3\x89T\xC3\x89")), "\xC3\xA9t\xC3\xA9"); // ÉTÉ
    EXPECT_EQ(ToUpperInvariant(std::string_view("\xC3\xA9t\xC3\xA9")), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(ToLowerInvariant(U'\u0130'), U'i');
    // A value outside Unicode comes back unchanged, unlike in the string overload, where bad bytes
    // are replaced.
    EXPECT_EQ(ToLowerInvariant(char32_t{0x110000}), char32_t{0x110000});
}

// The valid letter is still mapped, and the stray FF becomes the three bytes of U+FFFD, so the
// result can be longer than the input.
TEST(Unicode, CaseMappingSanitisesInvalidBytes) {
    EXPECT_EQ(ToLowerInvariant(std::string_view("A\xFF")), "a\xEF\xBF\xBD");
}

} // namespace
} // namespace narravel::platform
