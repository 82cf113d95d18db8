/*
 * Checks the Rijndael block cipher, with blocks of 16, 24 and 32 bytes, and the CBC mode built on
 * it. Single blocks are compared with published known answers in both directions. CBC with 16-byte
 * blocks is AES, so OpenSSL serves as the reference there; for 32-byte blocks the tests check the
 * round trip, the zero padding and the chaining instead. Keys, blocks and initialization vectors
 * are written as hex strings and converted by Hex, and their lengths select the variant under
 * test.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "platform/crypto/rijndael.h"

namespace narravel::platform {
namespace {

std::vector<std::uint8_t> Hex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    // Two digits make one byte: "2b7e" gives 0x2b, 0x7e. A single digit left at the end is
    // ignored, so a mistyped constant shows up as a wrong length.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// All values are hex. The block size is not stated separately: it is the length of plain, and
// cipher must have the same length.
struct BlockCase {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

class RijndaelVectors : public ::testing::TestWithParam<BlockCase> {};

// Gladman's vectors for every block and key length (key: hex digits of e, input: hex digits of pi) and
// FIPS-197 appendix C.
TEST_P(RijndaelVectors, EncryptsAndDecryptsTheKnownAnswer) {
    const auto key = Hex(GetParam().key);
    auto block = Hex(GetParam().plain);
    // 32 hex digits of plain text select 16-byte blocks, 48 select 24 and 64 select 32.
    auto cipher = Rijndael::Make(block.size(), key);
    ASSERT_TRUE(cipher);
    // Works in place, so the decryption below starts from the computed cipher text and must
    // restore the plain text in the same buffer.
    cipher->EncryptBlock(block.data());
    EXPECT_EQ(block, Hex(GetParam().cipher));
    cipher->DecryptBlock(block.data());
    EXPECT_EQ(block, Hex(GetParam().plain));
}

// 32 bytes each. The shorter keys and blocks taken from e and pi in the table are prefixes of
// these; the CBC tests reuse them as key and initialization vector.
constexpr const char* kE = "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe";
constexpr const char* kPi = "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8";

INSTANTIATE_TEST_SUITE_P(
    Rijndael, RijndaelVectors,
    ::testing::Values(BlockCase{"Block16Key16", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
                                "3925841d02dc09fbdc118597196a0b32"},
                      BlockCase{"Block16Key32Fips", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                                "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
                      BlockCase{"Block24Key24", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5",
                                "3243f6a8885a308d313198a2e03707344a4093822299f31d",
                                "725ae43b5f3161de806a7c93e0bca93c967ec1ae1b71e1cf"},
                      BlockCase{"Block24Key32", kE, "3243f6a8885a308d313198a2e03707344a4093822299f31d",
                                "0ebacf199e3315c2e34b24fcc7c46ef4388aa475d66c194c"},
                      BlockCase{"Block32Key16", "2b7e151628aed2a6abf7158809cf4f3c", kPi,
                                "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
                      BlockCase{"Block32Key24", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5", kPi,
                                "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
                      BlockCase{"Block32Key32", kE, kPi,
                                "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RijndaelCbc, SixteenByteBlocksMatchOpenSslAesCbc) {
    // Ten whole blocks of 16 bytes, so zero padding adds nothing and the output can be compared
    // byte for byte.
    std::vector<std::uint8_t> plain(160);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const auto key = Hex(kE);
    // Encrypt takes no block size; the 16 bytes of this vector select it.
    const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
    auto ours = RijndaelCbc::Encrypt(plain, key, iv);
    ASSERT_TRUE(ours);

    // One spare block, as EVP_EncryptUpdate may need more room than its input in general.
    std::vector<std::uint8_t> theirs(plain.size() + 16);
    int n = 0, tail = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    // With its default padding OpenSSL would append a full block to input that is already whole,
    // giving 176 bytes instead of 160.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, theirs.data(), &n, plain.data(), static_cast<int>(plain.size()));
    // Continues behind the n bytes already written. With padding off and whole blocks, tail stays
    // 0.
    EVP_EncryptFinal_ex(ctx, theirs.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    theirs.resize(static_cast<std::size_t>(n + tail));
    EXPECT_EQ(*ours, theirs);
}

TEST(RijndaelCbc, ZeroPadsToWholeBlocksAndDecryptKeepsThePadding) {
    const auto key = Hex(kE);
    const auto iv = Hex(kPi);
    const std::vector<std::uint8_t> plain = {'h', 'e', 'l', 'l', 'o'};
    // Empty input, less than a block, exactly one block, one byte over, and several blocks with a
    // partial last one.
    for (std::size_t size : {0u, 5u, 32u, 33u, 100u}) {
        std::vector<std::uint8_t> data(size);
        // Values start at 3 and reach at most 102, so no data byte is zero and could pass for
        // padding.
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<std::uint8_t>(i + 3);
        auto enc = RijndaelCbc::Encrypt(data, key, iv);
        ASSERT_TRUE(enc);
        // Rounded up to 32: 0 stays 0, 5 gives 32, 32 stays 32, 33 gives 64 and 100 gives 128.
        EXPECT_EQ(enc->size(), (size + 31) / 32 * 32) << size;
        auto dec = RijndaelCbc::Decrypt(*enc, key, iv);
        ASSERT_TRUE(dec);
        // The original length is not stored in the cipher text, so a caller must know it to cut
        // the padding off. Only the first size bytes are compared with the input; the rest must be
        // zero.
        ASSERT_EQ(dec->size(), enc->size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), dec->begin())) << size;
        EXPECT_TRUE(
            std::all_of(dec->begin() + static_cast<std::ptrdiff_t>(size), dec->end(), [](auto b) { return b == 0; }));
    }
    // Chaining: equal plain blocks give different cipher blocks.
    std::vector<std::uint8_t> twice(64, 0x41);
    // 64 equal bytes are two identical blocks; without chaining both halves of the result would
    // match.
    auto enc = RijndaelCbc::Encrypt(twice, key, iv);
    EXPECT_FALSE(std::equal(enc->begin(), enc->begin() + 32, enc->begin() + 32));
}

TEST(RijndaelCbc, RefusesBadLengths) {
    const auto key = Hex(kE);
    const auto iv = Hex(kPi);
    // One bad length at a time, the others being valid: cipher text that is not whole 32-byte
    // blocks, a 15-byte key, a 20-byte vector and a 28-byte block.
    EXPECT_FALSE(RijndaelCbc::Decrypt(std::vector<std::uint8_t>(33), key, iv));
    EXPECT_FALSE(RijndaelCbc::Encrypt(std::vector<std::uint8_t>(8), std::vector<std::uint8_t>(15), iv));
    EXPECT_FALSE(RijndaelCbc::Encrypt(std::vector<std::uint8_t>(8), key, std::vector<std::uint8_t>(20)));
    EXPECT_FALSE(Rijndael::Make(28, key));
}

} // namespace
} // namespace narravel::platform
