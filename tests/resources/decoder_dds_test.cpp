/*
 * Builds small DDS files in memory, loads them with DdsTextureDecoder and checks the format, the
 * mip levels and the exact bytes, or the error that is logged. Single tests cover mip chains,
 * skipped levels and partial blocks. Two parameterised suites draw on the tables from PixelCases
 * and ErrorCases, so a further pixel layout or refusal needs just another row. The pixel rows keep
 * a spec that the test turns into a file, while the error rows keep finished bytes because some
 * are damaged after they are built.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "resources/dds_texture_decoder.h"
#include "support/log_capture.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using platform::TextureFormat;
using test::Bytes;
using test::DdsSpec;
using test::MakeDds;

// Without this header flag the mip count is ignored: a file with a count of 5 then loads as one
// level.
constexpr uint32_t kMipFlag = 0x20000;

// The i / 251 term keeps the pattern from repeating every 256 bytes. Byte 32768 is 130 while byte
// 0 is 0, so a slice taken from the wrong offset shows in the comparison.
Bytes Counting(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + i / 251);
    return b;
}

// A 2 x 1 picture, so one level takes two pixels: 6 bytes at 24 bits, 4 at 16. Masks are passed in
// the order R, G, B, A, and a mask of 0 means the channel is absent.
DdsSpec Uncompressed(uint32_t pfFlags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a, Bytes data) {
    DdsSpec s;
    s.width = 2;
    s.height = 1;
    s.pfFlags = pfFlags;
    s.fourCC = "";
    s.bitCount = bits;
    s.redMask = r;
    s.greenMask = g;
    s.blueMask = b;
    s.alphaMask = a;
    s.data = std::move(data);
    return s;
}

TEST(DdsDecoderTest, Dxt1WithFullMipChain) {
    DdsSpec s;
    s.width = s.height = 256;
    s.flags |= kMipFlag;
    s.mipCount = 9;
    // The levels from 256 down to 1 take 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8 bytes;
    // the last three are one block each.
    s.data = Counting(43704);
    auto image = DdsTextureDecoder::Load(MakeDds(s), -1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, TextureFormat::DXT1);
    EXPECT_TRUE(image->mipChain);
    ASSERT_EQ(image->mips.size(), 9u);
    EXPECT_EQ(image->mips[8].width, 1u);
    EXPECT_EQ(image->pixels, s.data);
    // Loaded textures are not kept readable for the CPU.
    EXPECT_FALSE(image->readable);
}

TEST(DdsDecoderTest, SkippedLevelsStartAfterTheirBytes) {
    DdsSpec s;
    s.width = s.height = 256;
    s.flags |= kMipFlag;
    s.mipCount = 9;
    s.data = Counting(43704);
    // Skipping one level makes 128 x 128 the new base and leaves 8 of the 9 levels.
    auto image = DdsTextureDecoder::Load(MakeDds(s), 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 128u);
    EXPECT_EQ(image->height, 128u);
    ASSERT_EQ(image->mips.size(), 8u);
    // 32768 is the size of the skipped level: 64 x 64 blocks of 8 bytes.
    EXPECT_EQ(image->pixels, Bytes(s.data.begin() + 32768, s.data.end()));
    // Skipping more than the chain keeps the last level.
    auto last = DdsTextureDecoder::Load(MakeDds(s), 100);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->width, 1u);
    EXPECT_EQ(last->mips.size(), 1u);
}

TEST(DdsDecoderTest, Dxt5CountsPartialBlocks) {
    DdsSpec s;
    s.width = 10;
    s.height = 6;
    s.fourCC = "DXT5";
    // 10 x 6 pixels round up to 3 x 2 blocks of 16 bytes, which is 96.
    s.data = Counting(96);
    auto image = DdsTextureDecoder::Load(MakeDds(s));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, TextureFormat::DXT5);
    EXPECT_EQ(image->pixels.size(), 96u);
    // One byte short is enough to refuse the file; no partial picture is given.
    s.data.pop_back();
    EXPECT_FALSE(DdsTextureDecoder::Load(MakeDds(s)));
}

TEST(DdsDecoderTest, WithoutMipFlagOneLevel) {
    // The data has room for a second level (6 bytes for 2 x 1, 3 for 1 x 1), so it is the missing
    // flag and not a lack of data that limits the result to one.
    DdsSpec s = Uncompressed(0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0, Counting(6 + 3));
    s.mipCount = 5;
    auto image = DdsTextureDecoder::Load(MakeDds(s));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mips.size(), 1u);
    EXPECT_FALSE(image->mipChain);
}

TEST(DdsDecoderTest, MipCountBeyondChainIsCapped) {
    DdsSpec s = Uncompressed(0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0, Counting(6 + 3));
    s.flags |= kMipFlag;
    // A 2 x 1 picture has only the levels 2 x 1 and 1 x 1. The count of 30 is cut down to 2 and
    // the file still loads, whereas the KTX decoder refuses such a count.
    s.mipCount = 30;
    auto image = DdsTextureDecoder::Load(MakeDds(s));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mips.size(), 2u);
    EXPECT_TRUE(image->mipChain);
}

// The spec describes the input; format and expected are what Load has to return for it.
struct DdsPixelCase {
    const char* name;
    DdsSpec spec;
    TextureFormat format;
    Bytes expected;
};

void PrintTo(const DdsPixelCase& c, std::ostream* os) { *os << c.name; }

std::vector<DdsPixelCase> PixelCases() {
    std::vector<DdsPixelCase> c;
    // Masks apply to the little-endian pixel value, so red in 0xFF0000 is the third byte in the
    // file: 1 2 3 is stored B G R and comes out as 3 2 1.
    c.push_back({"Bgr24Swapped",
                 Uncompressed(0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0, {1, 2, 3, 4, 5, 6}),
                 TextureFormat::RGB24,
                 {3, 2, 1, 6, 5, 4}});
    c.push_back({"Rgb24Unchanged",
                 Uncompressed(0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0, {1, 2, 3, 4, 5, 6}),
                 TextureFormat::RGB24,
                 {1, 2, 3, 4, 5, 6}});
    // Only red and blue change places; the alpha byte (4, then 8) stays where it is.
    c.push_back({"Bgra32Swapped",
                 Uncompressed(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, {1, 2, 3, 4, 5, 6, 7, 8}),
                 TextureFormat::RGBA32,
                 {3, 2, 1, 4, 7, 6, 5, 8}});
    // With no alpha mask the fourth byte is filler: 4 and 8 are dropped and replaced by 255, or
    // the picture would be nearly transparent.
    c.push_back({"Bgrx32Opaque",
                 Uncompressed(0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, {1, 2, 3, 4, 5, 6, 7, 8}),
                 TextureFormat::RGBA32,
                 {3, 2, 1, 255, 7, 6, 5, 255}});
    c.push_back({"Rgba32Unchanged",
                 Uncompressed(0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, {1, 2, 3, 4, 5, 6, 7, 8}),
                 TextureFormat::RGBA32,
                 {1, 2, 3, 4, 5, 6, 7, 8}});
    // The masks already match the output format, so the two-byte pixels 0x1234 and 0x5678 pass
    // through in their stored order.
    c.push_back({"Rgb565",
                 Uncompressed(0x40, 16, 0xF800, 0x7E0, 0x1F, 0, {0x34, 0x12, 0x78, 0x56}),
                 TextureFormat::RGB565,
                 {0x34, 0x12, 0x78, 0x56}});
    // A R G B nibbles 0x1234 (a=1, r=2, g=3, b=4) become R G B A 0x2341.
    c.push_back({"Argb4444Repacked",
                 Uncompressed(0x41, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, {0x34, 0x12, 0x34, 0x12}),
                 TextureFormat::RGBA4444,
                 {0x41, 0x23, 0x41, 0x23}});
    // Same bytes as in the case above, but these masks already name the nibbles in R G B A order,
    // so nothing moves.
    c.push_back({"Rgba4444Unchanged",
                 Uncompressed(0x41, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, {0x34, 0x12, 0x34, 0x12}),
                 TextureFormat::RGBA4444,
                 {0x34, 0x12, 0x34, 0x12}});
    // Green in 0x00F0 and blue in 0x0F00: the nibbles are put back in R G B A order.
    c.push_back({"Rbga4444Repacked",
                 Uncompressed(0x41, 16, 0xF000, 0x00F0, 0x0F00, 0x000F, {0x34, 0x12, 0x34, 0x12}),
                 TextureFormat::RGBA4444,
                 {0x24, 0x13, 0x24, 0x13}});
    c.push_back({"AlphaOnly8", Uncompressed(0x2, 8, 0, 0, 0, 0xFF, {9, 10}), TextureFormat::Alpha8, {9, 10}});
    // A single luminance channel is given out as Alpha8 too, with the same bytes as the alpha-only
    // case.
    c.push_back(
        {"Luminance8AsAlpha", Uncompressed(0x20000, 8, 0xFF, 0, 0, 0, {9, 10}), TextureFormat::Alpha8, {9, 10}});
    return c;
}

class DdsPixelTest : public ::testing::TestWithParam<DdsPixelCase> {};

TEST_P(DdsPixelTest, TakesPixelsAsStored) {
    const DdsPixelCase& c = GetParam();
    auto image = DdsTextureDecoder::Load(MakeDds(c.spec));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, c.format);
    EXPECT_EQ(image->pixels, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, DdsPixelTest, ::testing::ValuesIn(PixelCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The message is the piece of log text to look for, which ties each file to its own reason for
// refusal.
struct DdsErrorCase {
    const char* name;
    Bytes file;
    std::string message;
};

void PrintTo(const DdsErrorCase& c, std::ostream* os) { *os << c.name; }

std::vector<DdsErrorCase> ErrorCases() {
    std::vector<DdsErrorCase> c;
    // The base for most cases: one DXT1 block of data. Each copy spoils one property, so the
    // expected message can be traced to it.
    DdsSpec ok;
    ok.data = Bytes(8, 0);
    DdsSpec headerOnly = ok;
    headerOnly.data.clear();
    c.push_back({"HeaderOnly", MakeDds(headerOnly), "the pixel data ends before its mip chain"});
    DdsSpec dxt3 = ok;
    dxt3.fourCC = "DXT3";
    c.push_back({"Dxt3", MakeDds(dxt3), "unsupported FourCC"});
    DdsSpec dx10 = ok;
    dx10.fourCC = "DX10";
    c.push_back({"Dx10", MakeDds(dx10), "unsupported FourCC"});
    DdsSpec size = ok;
    size.headerSize = 100;
    c.push_back({"HeaderSize", MakeDds(size), "header size is not 124"});
    Bytes magic = MakeDds(ok);
    magic[3] = 'X';
    c.push_back({"Magic", magic, "not a DDS file"});
    // Cut from the copy with the spoilt magic, so the file is wrong in two ways; the magic is what
    // has to be reported.
    c.push_back({"ShortHeader", Bytes(magic.begin(), magic.begin() + 60), "not a DDS file"});
    Bytes shortHeader = MakeDds(ok);
    // Magic and header are 4 + 124 = 128 bytes; this is one less, with the magic intact.
    shortHeader.resize(127);
    c.push_back({"EndsInHeader", shortHeader, "ends inside its header"});
    DdsSpec chain = ok;
    chain.width = chain.height = 8;
    chain.flags |= kMipFlag;
    chain.mipCount = 4;
    chain.data = Bytes(32 + 8 + 8, 0); // the 1 x 1 level is missing
    c.push_back({"ChainLongerThanData", MakeDds(chain), "the pixel data ends before its mip chain"});
    DdsSpec huge = ok;
    // The 8 bytes of data are far too few for a width of 1048576 as well, but the size is what has
    // to be reported.
    huge.width = 1u << 20;
    c.push_back({"HugeWidth", MakeDds(huge), "unsupported size"});
    DdsSpec zero = ok;
    zero.height = 0;
    c.push_back({"ZeroHeight", MakeDds(zero), "unsupported size"});
    c.push_back({"BgrFourBits", MakeDds(Uncompressed(0x40, 4, 0xFF0000, 0xFF00, 0xFF, 0, Bytes(4, 0))),
                 "unsupported RGB layout"});
    // The same masks as a 24-bit picture: red in 0xFF0000 lies outside a 16-bit pixel.
    c.push_back({"Bgr16Bits", MakeDds(Uncompressed(0x40, 16, 0xFF0000, 0xFF00, 0xFF, 0, Bytes(4, 0))),
                 "unsupported RGB layout"});
    c.push_back({"LuminanceAlpha16", MakeDds(Uncompressed(0x20001, 16, 0xFF, 0, 0, 0xFF00, Bytes(4, 0))),
                 "unsupported pixel format"});
    // Each of the two flags loads on its own in PixelCases; set together they are refused.
    c.push_back({"AlphaAndLuminance", MakeDds(Uncompressed(0x20002, 8, 0xFF, 0, 0, 0xFF, Bytes(4, 0))),
                 "unsupported pixel format"});
    return c;
}

class DdsErrorTest : public ::testing::TestWithParam<DdsErrorCase> {};

TEST_P(DdsErrorTest, LogsAndGivesNothing) {
    test::LogCapture logs;
    EXPECT_FALSE(DdsTextureDecoder::Load(GetParam().file));
    // On failure the first logged message is shown; the check for an empty log keeps [0] in range.
    EXPECT_TRUE(logs.ContainsError(GetParam().message)) << (logs.Entries().empty() ? "" : logs.Entries()[0].message);
}

INSTANTIATE_TEST_SUITE_P(Damaged, DdsErrorTest, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The probe needs the four magic bytes and no header, so passing it does not mean that Load will
// succeed.
TEST(DdsProbeTest, MagicOnly) {
    EXPECT_TRUE(DdsTextureDecoder::IsDds(Bytes{'D', 'D', 'S', ' '}));
    EXPECT_FALSE(DdsTextureDecoder::IsDds(Bytes{'D', 'D', 'S'}));
    EXPECT_FALSE(DdsTextureDecoder::IsDds(Bytes{'D', 'D', 'S', 'X'}));
}

} // namespace
} // namespace narravel::player
