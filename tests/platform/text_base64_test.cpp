/*
 * Checks Base64 in both directions. One table of plain and encoded pairs drives encoding and
 * decoding together, and a second table lists texts for which the decoder must return an empty
 * optional. Single tests add white space inside the input and a round trip over the 256 byte
 * values.
 */
#include <gtest/gtest.h>

#include "platform/text/base64.h"

namespace narravel::platform {
namespace {

struct Base64Case {
    const char* name;
    std::string plain;
    std::string encoded;
};

class Base64Vectors : public ::testing::TestWithParam<Base64Case> {};

// The test vectors of RFC 4648, section 10, plus bytes that use "+" and "/".
TEST_P(Base64Vectors, EncodesAndDecodes) {
    const auto& c = GetParam();
    EXPECT_EQ(Base64Encode(std::string_view(c.plain)), c.encoded);
    const auto decoded = Base64Decode(c.encoded);
    // The value is dereferenced next, so the test must stop here if there is none. Empty input
    // must also give a value, one holding no bytes.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.plain);
}

// In HighBits, FB FF BF splits into the six-bit groups 62, 63, 62, 63, which spell +/+/.
INSTANTIATE_TEST_SUITE_P(Base64, Base64Vectors,
                         ::testing::Values(Base64Case{"Empty", "", ""}, Base64Case{"F", "f", "Zg=="},
                                           Base64Case{"Fo", "fo", "Zm8="}, Base64Case{"Foo", "foo", "Zm9v"},
                                           Base64Case{"Foob", "foob", "Zm9vYg=="},
                                           Base64Case{"Fooba", "fooba", "Zm9vYmE="},
                                           Base64Case{"Foobar", "foobar", "Zm9vYmFy"},
                                           Base64Case{"HighBits", "\xFB\xFF\xBF", "+/+/"}),
                         [](const auto& p) { return std::string(p.param.name); });

class Base64Refused : public ::testing::TestWithParam<const char*> {};

TEST_P(Base64Refused, GivesNone) { EXPECT_FALSE(Base64Decode(GetParam()).has_value()) << GetParam(); }

// Missing or misplaced padding, data after padding, and characters outside the standard alphabet,
// among them the URL-safe - and _.
INSTANTIATE_TEST_SUITE_P(Base64, Base64Refused,
                         ::testing::Values("Zg", "Zg=", "Z===", "Zg==Zg==", "Zg=a", "Zm9v!", "Zm9v-_", "=Zm9"));

TEST(Base64, DecodingSkipsWhiteSpace) {
    const auto decoded = Base64Decode("Zm9v\r\nYmFy ");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), "foobar");
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<std::uint8_t> bytes(256);
    // An int counter, since a byte would wrap from 255 to 0 and never end the loop.
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    const auto decoded = Base64Decode(Base64Encode(bytes));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, bytes);
}

} // namespace
} // namespace narravel::platform
