// Damaged inputs shared by every decoder: every cut-off prefix of a valid file is refused with a logged
// error, and randomly corrupted files never crash or read out of bounds (the sanitizer build checks that).
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <functional>
#include <random>

#include "resources/bmp_decoder.h"
#include "resources/dds_texture_decoder.h"
#include "resources/heic_image_probe.h"
#include "resources/ktx_texture_decoder.h"
#include "resources/tga_texture_decoder.h"
#include "resources/webp_texture_decoder.h"
#include "support/log_capture.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using test::Bytes;
using test::operator+;
using Decode = std::function<std::optional<DecodedImage>(ByteSpan)>;

// One row of the suites below. The decode function hides which decoder it calls, so the same tests
// run on every format.
struct ValidFile {
    const char* name;
    Bytes file;
    Decode decode;
    // A prefix cut inside the pixel data still gives a picture of the full size (BMP shows what was read).
    bool partialPictures = false;
};

// Found by gtest through the argument's namespace; without it a failing case would be printed as a
// dump of the object's raw bytes.
void PrintTo(const ValidFile& c, std::ostream* os) { *os << c.name; }

// 37 is odd, so the first 256 bytes all differ (11, 48, 85, ...) and neighbouring pixels are not
// alike.
Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 37 + 11);
    return b;
}

// The encoder allocates the output itself: it has to be copied into the vector before WebPFree
// releases it. The stride of 20 is 5 pixels of 4 bytes.
Bytes LosslessWebP() {
    Bytes rgba = Pattern(5 * 3 * 4);
    uint8_t* out = nullptr;
    size_t n = WebPEncodeLosslessRGBA(rgba.data(), 5, 3, 20, &out);
    Bytes file(out, out + n);
    WebPFree(out);
    return file;
}

std::vector<ValidFile> ValidFiles() {
    const Decode bmp = [](ByteSpan d) { return BmpDecoder::Load(d); };
    const Decode tga = [](ByteSpan d) { return TgaTextureDecoder::Load(d); };
    // The second argument is the number of levels to skip; -1 keeps the whole chain.
    const Decode dds = [](ByteSpan d) { return DdsTextureDecoder::Load(d, -1); };
    const Decode ktx = [](ByteSpan d) { return KtxTextureDecoder::Load(d); };
    const Decode webp = [](ByteSpan d) { return WebPTextureDecoder::Load(d); };
    std::vector<ValidFile> v;
    auto bmpOf = [](int bpp, int32_t compression, std::vector<uint32_t> palette, Bytes pixels, int w = 5, int h = 3) {
        test::BmpSpec s;
        s.width = w;
        s.height = h;
        s.bitsPerPixel = uint16_t(bpp);
        s.compression = compression;
        s.palette = std::move(palette);
        s.pixelData = std::move(pixels);
        // Compression 3 (bit fields) takes its channel layout from masks, here 5-6-5; the other
        // modes leave the spec's masks alone.
        if (compression == 3) s.redMask = 0xF800, s.greenMask = 0x7E0, s.blueMask = 0x1F;
        return test::MakeBmp(s);
    };
    // BMP rows are padded to 4 bytes: 5 pixels of 3 bytes make 15, stored as 16. The sizes of the
    // next uncompressed cases follow the same rule, such as 10 stored as 12 at 16 bits.
    v.push_back({"Bmp24", bmpOf(24, 0, {}, Pattern(16 * 3)), bmp, true});
    v.push_back({"Bmp32", bmpOf(32, 0, {}, Pattern(20 * 3)), bmp, true});
    v.push_back({"Bmp16BitFields", bmpOf(16, 3, {}, Pattern(12 * 3)), bmp, true});
    // All indexes are 3, the last entry of the four-colour palette.
    v.push_back({"Bmp8", bmpOf(8, 0, {1, 2, 3, 4}, Bytes(8 * 3, 3)), bmp, true});
    v.push_back({"Bmp1", bmpOf(1, 0, {0, 0xFFFFFF}, Pattern(4 * 3)), bmp, true});
    // Row by row: a run of five 1s, end of line; five literal indexes 0 1 2 1 0 with a pad byte to
    // reach an even count, end of line; runs of three 2s and two 0s, end of bitmap.
    v.push_back(
        {"BmpRle8", bmpOf(8, 1, {1, 2, 3}, {5, 1, 0, 0, 0, 5, 0, 1, 2, 1, 0, 0, 0, 0, 3, 2, 2, 0, 0, 1}), bmp, true});
    // Two indexes per byte: the run 5, 0x12 gives 1 2 1 2 1, and the five literals fill three
    // bytes, so one pad byte follows them.
    v.push_back({"BmpRle4", bmpOf(4, 2, {1, 2, 3}, {5, 0x12, 0, 0, 0, 5, 0x01, 0x20, 0x10, 0, 0, 0, 5, 0x22, 0, 1}),
                 bmp, true});
    test::TgaSpec t;
    t.width = 5;
    t.height = 3;
    t.pixelData = Pattern(45);
    v.push_back({"Tga24", test::MakeTga(t), tga});
    // The same spec is reused, so each field that differs from the 24-bit case has to be set
    // again.
    t.pixelDepth = 32;
    t.imageType = 10;
    t.imageDescriptor = 0x28;
    // 60 equal bytes are 15 equal pixels and the other 20 are 5 different ones, 5 x 4 pixels in
    // all, so the encoder gets both repeating and changing data.
    t.pixelData = test::TgaRunLengthEncode(Bytes(60, 7) + Pattern(20), 4);
    t.width = 5;
    t.height = 4;
    v.push_back({"Tga32Rle", test::MakeTga(t), tga});
    test::DdsSpec d;
    d.width = d.height = 8;
    d.flags |= 0x20000;
    d.mipCount = 4;
    // 8 x 8 is four DXT1 blocks of 8 bytes; 4 x 4, 2 x 2 and 1 x 1 still take one whole block
    // each.
    d.data = Pattern(32 + 8 + 8 + 8);
    v.push_back({"DdsDxt1Mips", test::MakeDds(d), dds});
    test::DdsSpec u;
    u.width = 3;
    u.height = 2;
    u.pfFlags = 0x40;
    u.bitCount = 24;
    u.redMask = 0xFF0000, u.greenMask = 0xFF00, u.blueMask = 0xFF;
    u.data = Pattern(18);
    v.push_back({"DdsBgr24", test::MakeDds(u), dds});
    test::KtxSpec k;
    k.glInternalFormat = 0x1907;
    k.width = 3;
    k.height = 2;
    // KTX pads RGB rows to 4 bytes: 3 pixels take 9 bytes, stored as 12, twice; the 1 x 1 level
    // takes 3, stored as 4.
    k.levels = {Pattern(24), Pattern(4)};
    k.keyValue = Pattern(16);
    v.push_back({"KtxRgbMips", test::MakeKtx(k), ktx});
    k.glInternalFormat = 0x83F3;
    k.width = 4;
    k.height = 4;
    // The key/value bytes set above stay in the spec, so this file has them too.
    k.levels = {Pattern(16), Pattern(16), Pattern(16)};
    v.push_back({"KtxDxt5Mips", test::MakeKtx(k), ktx});
    v.push_back({"WebPLossless", LosslessWebP(), webp});
    return v;
}

class DamagedInputTest : public ::testing::TestWithParam<ValidFile> {};

// Guards the prefix test: a fixture that is refused even when whole would pass there without
// proving anything.
TEST_P(DamagedInputTest, WholeFileDecodes) { EXPECT_TRUE(GetParam().decode(GetParam().file)); }

TEST_P(DamagedInputTest, EveryPrefixIsRefusedWithALog) {
    const ValidFile& c = GetParam();
    // Starts at the empty input and stops one byte short of the whole file.
    for (size_t n = 0; n < c.file.size(); ++n) {
        // A fresh copy of exactly n bytes, so a read past the cut is an overflow the sanitizer sees.
        Bytes cut(c.file.begin(), c.file.begin() + n);
        // New for each prefix, so an error logged for a shorter cut cannot satisfy the count
        // below.
        test::LogCapture logs;
        std::optional<DecodedImage> image = c.decode(cut);
        if (!c.partialPictures) {
            EXPECT_FALSE(image) << "prefix of " << n << " bytes";
        } else if (image) {
            // A partial picture may lack pixels but must have the buffer size of the whole one, so
            // callers can use its dimensions as usual.
            const std::optional<DecodedImage> whole = c.decode(c.file);
            ASSERT_TRUE(whole);
            EXPECT_EQ(image->width, whole->width) << "prefix of " << n << " bytes";
            EXPECT_EQ(image->height, whole->height) << "prefix of " << n << " bytes";
            EXPECT_EQ(image->pixels.size(), whole->pixels.size()) << "prefix of " << n << " bytes";
        }
        EXPECT_GE(logs.Count(platform::LogLevel::Error), 1u) << "prefix of " << n << " bytes";
    }
}

TEST_P(DamagedInputTest, CorruptedBytesNeverCrash) {
    const ValidFile& c = GetParam();
    // The fixed seed and the plain use of % give the same damage on every run, so a failing round
    // can be repeated.
    std::mt19937 rng(1234);
    test::LogCapture logs; // keeps the expected error lines out of the test output
    for (int round = 0; round < 300; ++round) {
        Bytes bad = c.file;
        // One to four writes; two may hit the same byte or store the value already there. About a
        // third write 0xFF, which drives size and count fields to extremes.
        const int flips = 1 + int(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            size_t at = rng() % bad.size();
            bad[at] = rng() % 3 == 0 ? uint8_t(0xFF) : uint8_t(rng());
        }
        std::optional<DecodedImage> image = c.decode(bad);
        if (image) {
            // Whatever comes out is self-consistent.
            size_t total = 0;
            for (const DecodedMipLevel& m : image->mips) {
                EXPECT_EQ(m.offset, total);
                total += m.size;
            }
            EXPECT_EQ(total, image->pixels.size());
        }
    }
}

// The name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Decoders, DamagedInputTest, ::testing::ValuesIn(ValidFiles()),
                         [](const auto& p) { return std::string(p.param.name); });

// The loop includes the full length: only there is a size found, and even then Load gives no
// picture. The capture keeps the expected error out of the output.
TEST(DamagedHeicTest, PrefixesNeverGiveAPicture) {
    Bytes file = test::MakeHeic("heic", 40, 30);
    for (size_t n = 0; n <= file.size(); ++n) {
        Bytes cut(file.begin(), file.begin() + n);
        int w = 0, h = 0;
        EXPECT_EQ(HeicImageProbe::TryGetSize(cut, w, h), n == file.size()) << n;
        test::LogCapture logs;
        EXPECT_FALSE(HeicImageProbe::Load(cut));
    }
}

} // namespace
} // namespace narravel::player
