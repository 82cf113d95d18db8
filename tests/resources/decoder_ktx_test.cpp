/*
 * Writes small KTX files with MakeKtx and checks what KtxTextureDecoder makes of them. The first
 * tests cover the row padding of RGB levels, mip chains and the key/value block; KtxFormatTest
 * covers the mapping of internal formats, and KtxErrorTest the refusals with their log messages.
 * In most error cases one field of a valid spec is changed, so the other checks do not get in the
 * way. The override fields put false counts in the header without changing the data behind it.
 */
#include <gtest/gtest.h>

#include "resources/ktx_texture_decoder.h"
#include "support/log_capture.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using platform::TextureFormat;
using test::Bytes;
using test::KtxSpec;
using test::MakeKtx;

constexpr uint32_t kRgb = 0x1907, kRgba = 0x1908;

// A different start value tells the levels apart, so a mixed-up level shows in the comparison.
Bytes Counting(size_t n, uint8_t start = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(start + i);
    return b;
}

// Rows of rowBytes each padded to 4 bytes; padding bytes are 0xEE so a missed removal shows.
Bytes PaddedRows(const Bytes& packed, size_t rowBytes) {
    Bytes out;
    // The length of packed must be a multiple of rowBytes, or the last insert would read past its
    // end. Each row starts at a multiple of 4 in out, so testing the total size pads the row
    // itself.
    for (size_t r = 0; r * rowBytes < packed.size(); ++r) {
        out.insert(out.end(), packed.begin() + r * rowBytes, packed.begin() + (r + 1) * rowBytes);
        while (out.size() % 4)
            out.push_back(0xEE);
    }
    return out;
}

KtxSpec Spec(uint32_t format, int32_t w, int32_t h, std::vector<Bytes> levels) {
    KtxSpec s;
    s.glInternalFormat = format;
    s.width = w;
    s.height = h;
    s.levels = std::move(levels);
    return s;
}

TEST(KtxDecoderTest, RgbRowsLosePadding) {
    Bytes packed = Counting(18);
    // A row of 9 bytes is stored as 12: the file holds 24 bytes for the level and the picture must
    // come out with 18.
    auto image = KtxTextureDecoder::Load(MakeKtx(Spec(kRgb, 3, 2, {PaddedRows(packed, 9)})));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, TextureFormat::RGB24);
    EXPECT_EQ(image->pixels, packed);
    EXPECT_FALSE(image->mipChain);
    EXPECT_FALSE(image->readable);
}

TEST(KtxDecoderTest, RgbFourWideNeedsNoMove) {
    Bytes packed = Counting(48);
    // 4 pixels of 3 bytes make 12, already a multiple of 4, so the stored and the packed rows are
    // the same.
    auto image = KtxTextureDecoder::Load(MakeKtx(Spec(0x8051, 4, 4, {packed})));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, packed);
}

TEST(KtxDecoderTest, EveryLevelLosesPadding) {
    // 3 x 2, then 1 x 1: both levels are stored with padded rows.
    Bytes base = Counting(18), small = Counting(3, 100);
    auto image = KtxTextureDecoder::Load(MakeKtx(Spec(kRgb, 3, 2, {PaddedRows(base, 9), PaddedRows(small, 3)})));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->mips.size(), 2u);
    EXPECT_TRUE(image->mipChain);
    // The levels must lie back to back after the padding is gone: 18 bytes, then 3, with no gap
    // from the stored 24 and 4.
    Bytes expected = base;
    expected.insert(expected.end(), small.begin(), small.end());
    EXPECT_EQ(image->pixels, expected);
}

TEST(KtxDecoderTest, MipLevelsFilledFromFile) {
    Bytes l0 = Counting(16), l1 = Counting(4, 50);
    auto image = KtxTextureDecoder::Load(MakeKtx(Spec(kRgba, 2, 2, {l0, l1})));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, TextureFormat::RGBA32);
    ASSERT_EQ(image->mips.size(), 2u);
    EXPECT_EQ(image->mips[1].width, 1u);
    EXPECT_EQ(test::ToBytes(image->Level(1)), l1);
}

TEST(KtxDecoderTest, KeyValueDataIsSkipped) {
    KtxSpec s = Spec(kRgba, 1, 1, {Bytes{1, 2, 3, 4}});
    // The block sits between header and levels. Its values start at 200, so reading it as pixels
    // could not give 1 2 3 4.
    s.keyValue = Counting(12, 200);
    auto image = KtxTextureDecoder::Load(MakeKtx(s));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (Bytes{1, 2, 3, 4}));
}

struct KtxFormatCase {
    const char* name;
    uint32_t glInternalFormat;
    TextureFormat format;
    size_t levelBytes; // of an 8 x 4 picture
};

void PrintTo(const KtxFormatCase& c, std::ostream* os) { *os << c.name; }

class KtxFormatTest : public ::testing::TestWithParam<KtxFormatCase> {};

TEST_P(KtxFormatTest, MapsInternalFormat) {
    const KtxFormatCase& c = GetParam();
    // 8 x 4 is a multiple of 4 in both directions, so no format in the table has padding or
    // partial blocks and the level must come back unchanged.
    Bytes level = Counting(c.levelBytes);
    auto image = KtxTextureDecoder::Load(MakeKtx(Spec(c.glInternalFormat, 8, 4, {level})));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, c.format);
    EXPECT_EQ(image->pixels, level);
}

// The sizes are for 32 pixels: 128 bytes at 4 per pixel, 64 at 2. The block formats have two 4 x 4
// blocks, of 8 or 16 bytes each.
INSTANTIATE_TEST_SUITE_P(Formats, KtxFormatTest,
                         ::testing::Values(KtxFormatCase{"Rgba", 0x1908, TextureFormat::RGBA32, 128},
                                           KtxFormatCase{"Rgba8", 0x8058, TextureFormat::RGBA32, 128},
                                           KtxFormatCase{"Rgba4", 0x8056, TextureFormat::RGBA4444, 64},
                                           KtxFormatCase{"Rgb565", 0x8D62, TextureFormat::RGB565, 64},
                                           KtxFormatCase{"Dxt1", 0x83F1, TextureFormat::DXT1, 16},
                                           KtxFormatCase{"Dxt5", 0x83F3, TextureFormat::DXT5, 32},
                                           KtxFormatCase{"Etc1", 0x8D64, TextureFormat::ETC1, 16},
                                           KtxFormatCase{"Etc2Rgb", 0x9274, TextureFormat::ETC2_RGB, 16},
                                           KtxFormatCase{"Etc2Rgba8", 0x9278, TextureFormat::ETC2_RGBA8, 32}),
                         [](const auto& p) { return std::string(p.param.name); });

struct KtxErrorCase {
    const char* name;
    Bytes file;
    std::string message;
};

void PrintTo(const KtxErrorCase& c, std::ostream* os) { *os << c.name; }

std::vector<KtxErrorCase> ErrorCases() {
    // s is set back to this valid file before a new kind of damage; where it is not, the next line
    // overwrites the same field.
    const KtxSpec ok = Spec(kRgba, 2, 2, {Counting(16)});
    std::vector<KtxErrorCase> c;
    KtxSpec s = ok;
    // The little-endian mark 0x04030201 with its bytes reversed.
    s.endianness = 0x01020304;
    c.push_back({"BigEndian", MakeKtx(s), "not a little-endian file"});
    Bytes ident = MakeKtx(ok);
    // The identifier is complete, so the file gets past that check and fails for its missing
    // header.
    ident.resize(12);
    c.push_back({"IdentifierOnly", ident, "ends inside its header"});
    Bytes magic = MakeKtx(ok);
    magic[1] = 0;
    c.push_back({"Magic", magic, "not a KTX file"});
    s = ok;
    s.glInternalFormat = 0x8C00;
    c.push_back({"Pvrtc", MakeKtx(s), "unsupported format 0x8C00"});
    // Its neighbours 0x9274 and 0x9278 are accepted, so the formats cannot be tested as a range.
    s.glInternalFormat = 0x9276;
    c.push_back({"Etc2PunchThrough", MakeKtx(s), "unsupported format 0x9276"});
    s.glInternalFormat = 0x1234;
    c.push_back({"Unknown", MakeKtx(s), "unsupported format"});
    s = ok;
    s.faces = 6;
    c.push_back({"CubeMap", MakeKtx(s), "only single 2D pictures"});
    s = ok;
    s.arrayElements = 2;
    c.push_back({"Array", MakeKtx(s), "only single 2D pictures"});
    s = ok;
    s.depth = 4;
    c.push_back({"Volume", MakeKtx(s), "only single 2D pictures"});
    s = ok;
    s.height = 0;
    c.push_back({"OneDimensional", MakeKtx(s), "unsupported size"});
    s = ok;
    s.width = -5;
    c.push_back({"NegativeWidth", MakeKtx(s), "unsupported size"});
    s = ok;
    s.width = 70000;
    c.push_back({"HugeWidth", MakeKtx(s), "unsupported size"});
    s = ok;
    // A 2 x 2 picture has at most two levels, so 3 is refused for the count itself and not for the
    // missing data.
    s.levelCountOverride = 3;
    c.push_back({"LevelsBeyondChain", MakeKtx(s), "more mip levels than the picture size allows"});
    // Read as a signed number this is -2, which must still be refused as too many.
    s.levelCountOverride = 0xFFFFFFFE;
    c.push_back({"HugeLevelCount", MakeKtx(s), "more mip levels"});
    s = ok;
    // Two levels are allowed for 2 x 2, so the count passes and the missing data of level 1 is
    // what gets reported.
    s.levelCountOverride = 2;
    c.push_back({"LevelMissing", MakeKtx(s), "mip level 1 runs past the end"});
    s = ok;
    s.keyValueBytesOverride = 4000;
    c.push_back({"KeyValuePastEnd", MakeKtx(s), "key/value data runs past the end"});
    // The top bit makes this negative as a signed number; it must not move the read position back
    // in front of the data.
    s.keyValueBytesOverride = 0x80000000;
    c.push_back({"KeyValueNegative", MakeKtx(s), "key/value data runs past the end"});
    // The level is stored whole, but 2 x 2 RGBA pixels need 16 bytes, so its size does not fit the
    // picture.
    s = Spec(kRgba, 2, 2, {Counting(12)});
    c.push_back({"LevelTooSmall", MakeKtx(s), "mip level 0 has size 12, expected 16"});
    Bytes cut = MakeKtx(ok);
    // The level still announces 16 bytes while 14 are left.
    cut.resize(cut.size() - 2);
    c.push_back({"LevelCut", cut, "mip level 0 runs past the end"});
    return c;
}

class KtxErrorTest : public ::testing::TestWithParam<KtxErrorCase> {};

TEST_P(KtxErrorTest, LogsAndGivesNothing) {
    test::LogCapture logs;
    EXPECT_FALSE(KtxTextureDecoder::Load(GetParam().file));
    EXPECT_TRUE(logs.ContainsError(GetParam().message)) << (logs.Entries().empty() ? "" : logs.Entries()[0].message);
}

INSTANTIATE_TEST_SUITE_P(Damaged, KtxErrorTest, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KtxProbeTest, IdentifierOnly) {
    // Cut to 12 bytes, the file is just the identifier: enough for the probe, while Load refuses
    // the same bytes in the IdentifierOnly case.
    Bytes ident = MakeKtx(Spec(kRgba, 1, 1, {}));
    ident.resize(12);
    EXPECT_TRUE(KtxTextureDecoder::IsKtx(ident));
    ident.resize(11);
    EXPECT_FALSE(KtxTextureDecoder::IsKtx(ident));
}

} // namespace
} // namespace narravel::player
