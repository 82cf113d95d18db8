/*
 * Checks conversion between UTF-8, UTF-16 and UTF-32, with most of the weight on malformed input.
 * Valid text must survive both directions unchanged, while broken input must turn into U+FFFD
 * instead of failing. Tables drive the invalid UTF-16 and UTF-8 cases, and the UTF-8 table also
 * checks that the sanitiser and the converter agree. The remaining tests cover lengths counted in
 * UTF-16 units, byte order and the append helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_encoding.h"

namespace narravel::platform {
namespace {

// Builds a string from numeric byte values, so that zero bytes and malformed sequences can be
// written without a literal being cut at a NUL.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextEncoding, RoundTripsEveryPlaneThroughUtf16) {
    // ASCII, two-, three- and four-byte forms, the last code points before and after the surrogate block
    // and the highest code point.
    const std::u16string utf16 = u"A\u00E9\u4E2D\uD7FF\uE000\U0001F600\U0010FFFF";
    const std::string utf8 = "A\xC3\xA9\xE4\xB8\xAD\xED\x9F\xBF\xEE\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    // The length is counted from the UTF-8 text: five characters of one unit and two of two units
    // make 9.
    EXPECT_EQ(Utf16Length(utf8), utf16.size());
}

// U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
// give DE00.
TEST(TextEncoding, SurrogatePairCountsTwoUnits) {
    const std::u16string pair = Utf8ToUtf16("\xF0\x9F\x98\x80");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], 0xD83D);
    EXPECT_EQ(pair[1], 0xDE00);
}

TEST(TextEncoding, PrefixOfUtf16LengthEndsBetweenCharacters) {
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80Z"; // units: 1, 1, 1, 2, 1
    // A limit of 4 units falls inside the surrogate pair, so the prefix stays at the 6 bytes that
    // 3 units give. A limit beyond the end returns the whole text.
    const struct {
        size_t units;
        size_t bytes;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 6}, {5, 10}, {6, 11}, {100, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8PrefixOfUtf16Length(text, c.units), text.substr(0, c.bytes)) << c.units << " units";
    // An invalid byte is one unit, and a truncated sequence is never cut further.
    EXPECT_EQ(Utf8PrefixOfUtf16Length(Bytes({'a', 0xFF, 'b'}), 2), Bytes({'a', 0xFF}));
    // The truncated sequence lies wholly beyond the one-unit limit, so none of its bytes are kept.
    EXPECT_EQ(Utf8PrefixOfUtf16Length(Bytes({'a', 0xE4, 0xB8}), 1), "a");
}

struct Utf16Case {
    const char* name;
    std::u16string input;
    std::string expected;
};

class Utf16ToUtf8Invalid : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Invalid, ReplacesUnpairedSurrogates) {
    EXPECT_EQ(Utf16ToUtf8(GetParam().input), GetParam().expected);
}

// Surrogates are given as numbers because a character escape may not name one. In HighHighLow the
// first high unit has no partner and is replaced, while the second still pairs with the low unit
// after it.
INSTANTIATE_TEST_SUITE_P(TextEncoding, Utf16ToUtf8Invalid,
                         ::testing::Values(Utf16Case{"LoneHigh", std::u16string{0xD800}, kFffd},
                                           Utf16Case{"LoneLow", std::u16string{0xDC00}, kFffd},
                                           Utf16Case{"HighThenLetter", std::u16string{0xD800, u'A'}, kFffd + "A"},
                                           Utf16Case{"ReversedPair", std::u16string{0xDE00, 0xD83D}, kFffd + kFffd},
                                           Utf16Case{"HighHighLow", std::u16string{0xD83D, 0xD83D, 0xDE00},
                                                     kFffd + "\xF0\x9F\x98\x80"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct Utf8Case {
    const char* name;
    std::string input;
    std::u16string expected;
};

class Utf8ToUtf16Invalid : public ::testing::TestWithParam<Utf8Case> {};

// A maximal subpart is the longest run that could still begin a valid sequence, and it becomes one
// replacement. Bytes that cannot continue such a run are judged afresh.
TEST_P(Utf8ToUtf16Invalid, ReplacesEachMaximalInvalidSubpart) {
    const auto& c = GetParam();
    EXPECT_EQ(Utf8ToUtf16(c.input), c.expected);
    // The UTF-8 path agrees: the same replacements, well-formed output.
    const std::string cleaned = SanitizeUtf8(c.input);
    EXPECT_TRUE(IsValidUtf8(cleaned));
    EXPECT_EQ(Utf8ToUtf16(cleaned), c.expected);
}

// E4 B8 is a good start cut short, so it gives one U+FFFD. C0 can never start a sequence, and E0
// 80, ED A0 and F4 90 already fail at the second byte, so there each byte gives its own. The NUL
// case passes a length of 3, as the literal would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    TextEncoding, Utf8ToUtf16Invalid,
    ::testing::Values(Utf8Case{"LoneContinuation", Bytes({0x80}), u"\uFFFD"},
                      Utf8Case{"TruncatedThreeByte", Bytes({0xE4, 0xB8}), u"\uFFFD"},
                      Utf8Case{"TruncatedThenAscii", Bytes({0xE4, 0xB8, 'A'}), u"\uFFFDA"},
                      Utf8Case{"OverlongSlash", Bytes({0xC0, 0xAF}), u"\uFFFD\uFFFD"},
                      Utf8Case{"OverlongThreeByte", Bytes({0xE0, 0x80, 0xAF}), u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"EncodedSurrogate", Bytes({0xED, 0xA0, 0x80}), u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"AboveMaximum", Bytes({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"InvalidLeadFF", Bytes({0xFF, 'a'}), u"\uFFFDa"},
                      Utf8Case{"TruncatedFourByteAtEnd", Bytes({'a', 0xF0, 0x9F, 0x98}), u"a\uFFFD"},
                      Utf8Case{"EmbeddedNulKept", Bytes({'a', 0, 'b'}), std::u16string(u"a\0b", 3)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TextEncoding, ValidUtf8IsRecognised) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8(kFffd)); // a real replacement character is valid text
    // C3 announces a two-byte form, but its continuation byte is missing.
    EXPECT_FALSE(IsValidUtf8(Bytes({0xC3})));
}

// The second argument is true for big-endian input. Both arrays hold U+0041 and the pair D83D
// DE00.
TEST(TextEncoding, DecodesUtf16BothByteOrders) {
    const std::vector<std::uint8_t> be{0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00};
    const std::vector<std::uint8_t> le{0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
    EXPECT_EQ(DecodeUtf16(be, true), "A\xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeUtf16(le, false), "A\xF0\x9F\x98\x80");
}

TEST(TextEncoding, DanglingOddByteOfUtf16BecomesReplacement) {
    const std::vector<std::uint8_t> bytes{0x41, 0x00, 0x42};
    EXPECT_EQ(DecodeUtf16(bytes, false), "A" + kFffd);
}

// Seventeen bytes make four units and one byte over: 0x41, 0x1F600, 0x110000 and 0xD800, then 7A.
// The value above the maximum, the surrogate and the leftover byte give one replacement each.
TEST(TextEncoding, DecodesUtf32AndReplacesOutOfRangeUnits) {
    const std::vector<std::uint8_t> le{0x41, 0,    0,    0,    0x00, 0xF6, 0x01, 0x00, 0x00,
                                       0x00, 0x11, 0x00, 0x00, 0xD8, 0,    0,    0x7A};
    EXPECT_EQ(DecodeUtf32(le, false), "A\xF0\x9F\x98\x80" + kFffd + kFffd + kFffd);
}

TEST(TextEncoding, AppendWritesReplacementForUnencodableValues) {
    std::string utf8;
    AppendUtf8(utf8, 0xD800);
    AppendUtf8(utf8, 0x110000);
    // Two replacements in a row also show that the second call adds to the string and does not
    // overwrite it.
    EXPECT_EQ(utf8, kFffd + kFffd);
    std::u16string utf16;
    AppendUtf16(utf16, 0xDFFF);
    EXPECT_EQ(utf16, u"\uFFFD");
}

} // namespace
} // namespace narravel::platform
