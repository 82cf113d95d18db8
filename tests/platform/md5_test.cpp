/*
 * Compares Md5 with known digests, then checks that input fed in pieces, an object used again
 * after Finish, and bytes in place of text all give the same results.
 */
#include <gtest/gtest.h>

#include "platform/crypto/md5.h"

namespace narravel::platform {
namespace {

struct Md5Case {
    const char* name;
    std::string input;
    std::string hex;
};

class Md5Vectors : public ::testing::TestWithParam<Md5Case> {};

// RFC 1321, appendix A.5.
TEST_P(Md5Vectors, MatchesReferenceDigest) {
    EXPECT_EQ(Md5::HashHex(std::string_view(GetParam().input)), GetParam().hex);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Md5, Md5Vectors,
    ::testing::Values(Md5Case{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
                      Md5Case{"A", "a", "0cc175b9c0f1b6a831c399e269772661"},
                      Md5Case{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{"MessageDigest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{"Digits80",
                              "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                              "57edf4a22be3c955ac49da2e2107b67a"}),
    [](const auto& p) { return std::string(p.param.name); });

// Splitting the input must not change the digest. The second half updates the same object without
// any reset, so leftover state from the first message would spoil the digest of "abc".
TEST(Md5, IncrementalEqualsOneCallAndRestartsAfterFinish) {
    Md5 md5;
    md5.Update(std::string_view("message "));
    md5.Update(std::string_view("digest"));
    EXPECT_EQ(Md5::ToHex(md5.Finish()), "f96b697d7cb7938d525a2f31aaf161d0");
    md5.Update(std::string_view("abc"));
    EXPECT_EQ(md5.Finish(), Md5::Hash(std::string_view("abc")));
}

TEST(Md5, BytesAndTextAgree) {
    const std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
    EXPECT_EQ(Md5::HashHex(bytes), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
} // namespace narravel::platform
