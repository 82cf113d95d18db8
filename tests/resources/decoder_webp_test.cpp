/*
 * Checks the WebP decoder with files encoded on the spot by libwebp and with hand-built RIFF
 * chunks. Encode makes real pictures for the pixel tests, while MakeRiffWebP gives exact control
 * over the headers that TryGetSize walks through. Load is expected to turn libwebp's top-first
 * rows into bottom-first RGBA. Refused files share one table and one log message, whether the
 * chunk walk or the bitstream decoder rejects them.
 */
#include <gtest/gtest.h>
#include <webp/encode.h>

#include "resources/webp_texture_decoder.h"
#include "support/log_capture.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using test::Bytes;
using test::MakeRiffWebP;
using test::RgbaWords;

// 3 x 2 RGBA, top row first as libwebp takes it (no alpha 0: lossless may drop colour under it).
const std::vector<uint32_t> kTopFirst = {0xFF0000FF, 0x00FF00FF, 0x0000FF80, 0xFFFFFFFF, 0x10203001, 0x80808040};

// Splits each word from its high byte down, so 0x10203001 becomes R 10, G 20, B 30, A 01 on a
// machine of any byte order.
Bytes Rgba(const std::vector<uint32_t>& words) {
    Bytes b;
    for (uint32_t w : words)
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(w >> s));
    return b;
}

// Encodes top-first RGBA. Lossy files use quality 90, and `alpha` matters only for them: without
// it the fourth byte of each pixel is dropped and the RGB encoder is called.
Bytes Encode(const Bytes& rgba, int w, int h, bool lossless, bool alpha = true) {
    uint8_t* out = nullptr;
    size_t n = 0;
    if (lossless) {
        n = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    } else if (alpha) {
        n = WebPEncodeRGBA(rgba.data(), w, h, w * 4, 90, &out);
    } else {
        Bytes rgb;
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
        n = WebPEncodeRGB(rgb.data(), w, h, w * 3, 90, &out);
    }
    // libwebp allocates the output, so it is copied first and then given back through WebPFree. A
    // failed encode returns size 0 and gives an empty file here.
    Bytes file(out, out + n);
    WebPFree(out);
    return file;
}

// Lossless coding allows an exact comparison. The pixel 0x10203001 has an alpha of 1 and must keep
// its colour, so the decoder may not premultiply.
TEST(WebPDecoderTest, LosslessRowsComeBottomFirst) {
    auto image = WebPTextureDecoder::Load(Encode(Rgba(kTopFirst), 3, 2, true));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->format, platform::TextureFormat::RGBA32);
    EXPECT_FALSE(image->readable || image->mipChain);
    // Words 3 to 5 are the bottom row of the source and come first.
    std::vector<uint32_t> expected = {kTopFirst[3], kTopFirst[4], kTopFirst[5],
                                      kTopFirst[0], kTopFirst[1], kTopFirst[2]};
    EXPECT_EQ(RgbaWords(image->pixels), expected);
}

TEST(WebPDecoderTest, LosslessOnePixel) {
    auto image = WebPTextureDecoder::Load(Encode(Rgba({0x11223344}), 1, 1, true));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1u);
    EXPECT_EQ(RgbaWords(image->pixels), std::vector<uint32_t>{0x11223344});
}

// An opaque lossy picture is stored in a plain "VP8 " chunk. The size is read from the header by
// TryGetSize and must match without decoding.
TEST(WebPDecoderTest, LossySizeAsStored) {
    Bytes rgba(64 * 48 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = 200, rgba[i + 3] = 255;
    Bytes file = Encode(rgba, 64, 48, false, false);
    // Makes sure the encoder chose the simple lossy layout; otherwise the size check would run on
    // another kind of chunk.
    ASSERT_TRUE(test::BytesContain(file, "VP8 "));
    int32_t w = 0, h = 0;
    EXPECT_TRUE(WebPTextureDecoder::TryGetSize(file, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    auto image = WebPTextureDecoder::Load(file);
    ASSERT_TRUE(image);
    // Red may drift through the lossy colour conversion, hence the tolerance of 8. Alpha is exact
    // because a file without alpha decodes as 255.
    EXPECT_NEAR(image->pixels[0], 200, 8);
    EXPECT_EQ(image->pixels[3], 255);
}

// The first 512 of 1024 bytes are the top eight rows and get alpha 0. Such a picture needs an
// alpha plane beside the lossy data, which libwebp stores as VP8X and ALPH chunks.
TEST(WebPDecoderTest, ExtendedFileKeepsAlpha) {
    Bytes rgba(16 * 16 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i + 1] = 180, rgba[i + 3] = i < rgba.size() / 2 ? 0 : 255;
    Bytes file = Encode(rgba, 16, 16, false, true);
    ASSERT_TRUE(test::BytesContain(file, "VP8X") && test::BytesContain(file, "ALPH"));
    auto image = WebPTextureDecoder::Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16u);
    // The top half was transparent; it is now the upper half of the rows, stored last.
    EXPECT_EQ(image->pixels[3], 255);
    // Last byte of the buffer: the alpha of a pixel in the source's top row.
    EXPECT_EQ(image->pixels.back(), 0);
}

// The three-byte XYZW chunk is followed by a pad byte, so the next chunk starts at 12 + 8 + 3 + 1
// = 24. A walk that ignored the pad would read the next tag one byte early.
TEST(WebPDecoderTest, ChunkWalkSkipsOddChunkWithPad) {
    // The four bytes after 0x2F are one little-endian number, 0x4002. Its low 14 bits give 2, and
    // the next 14 bits start with the set bit 14 and give 1, so the picture is 3 x 2.
    Bytes vp8l = {0x2F, 0x02, 0x40, 0x00, 0x00}; // signature, then width-1 = 2, height-1 = 1
    Bytes file = MakeRiffWebP({{"XYZW", {1, 2, 3}}, {"VP8L", vp8l}});
    int32_t w = 0, h = 0;
    EXPECT_TRUE(WebPTextureDecoder::TryGetSize(file, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
}

// After the three-byte frame tag and the start code 9D 01 2A come two little-endian 16-bit fields
// whose top two bits are a scale. 0xC134 & 0x3FFF is 0x0134, and 0x4078 & 0x3FFF is 0x0078.
TEST(WebPDecoderTest, Vp8SizeFieldsWithoutScaleBits) {
    Bytes vp8 = {0, 0, 0, 0x9D, 0x01, 0x2A, 0x34, 0xC1, 0x78, 0x40};
    Bytes file = MakeRiffWebP({{"VP8 ", vp8}});
    int32_t w = 0, h = 0;
    EXPECT_TRUE(WebPTextureDecoder::TryGetSize(file, w, h));
    EXPECT_EQ(w, 0x0134);
    EXPECT_EQ(h, 0x0078);
}

struct WebPRefusedCase {
    const char* name;
    Bytes file;
};

void PrintTo(const WebPRefusedCase& c, std::ostream* os) { *os << c.name; }

std::vector<WebPRefusedCase> RefusedCases() {
    std::vector<WebPRefusedCase> c;
    // Has both container tags but stops after the chunk tag, before the chunk's size field.
    Bytes sixteen = {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    c.push_back({"SixteenBytes", sixteen});
    c.push_back(
        {"AnimationOnly", MakeRiffWebP({{"VP8X", Bytes(10, 0)}, {"ANIM", Bytes(6, 0)}, {"ANMF", Bytes(40, 0)}})});
    c.push_back({"ZeroWidthVp8", MakeRiffWebP({{"VP8 ", {0, 0, 0, 0x9D, 0x01, 0x2A, 0, 0, 5, 0}}})});
    c.push_back({"HugeChunkSize", [] {
                     Bytes b = MakeRiffWebP({{"JUNK", Bytes(8, 0)}, {"VP8L", {0x2F, 0, 0, 0, 0}}});
                     // Bytes 16 to 19 are the size field of the first chunk, after the 12-byte
                     // RIFF header and the tag. 0xFFFFFFFF plus a pad byte wraps to 0 in 32 bits,
                     // which would let the walk go on to the VP8L chunk behind it.
                     b[16] = b[17] = b[18] = b[19] = 0xFF;
                     return b;
                 }()});
    Bytes whole = Encode(Rgba(kTopFirst), 3, 2, true);
    c.push_back({"Truncated", Bytes(whole.begin(), whole.begin() + whole.size() / 2)});
    // The header reads as 3 x 2, as in the chunk walk test, so refusal has to come from decoding
    // the pixels.
    c.push_back({"GarbageBitstream", MakeRiffWebP({{"VP8L", {0x2F, 0x02, 0x40, 0x00, 0x00, 0xFF, 0xFF, 0xFF}}})});
    return c;
}

class WebPRefusedTest : public ::testing::TestWithParam<WebPRefusedCase> {};

// No file in the table may give a picture, and each must log the same general message.
TEST_P(WebPRefusedTest, LogsAndGivesNothing) {
    test::LogCapture logs;
    EXPECT_FALSE(WebPTextureDecoder::Load(GetParam().file));
    EXPECT_TRUE(logs.ContainsError("Unable to load WebP picture"));
}

INSTANTIATE_TEST_SUITE_P(Damaged, WebPRefusedTest, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The probe needs both tags and at least 16 bytes: a WAVE file shares the RIFF tag, and the same
// WebP start cut to 15 bytes is refused.
TEST(WebPProbeTest, RiffAndWebpTags) {
    Bytes wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0};
    EXPECT_FALSE(WebPTextureDecoder::IsWebP(wave));
    Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0, 0, 0, 0};
    EXPECT_TRUE(WebPTextureDecoder::IsWebP(webp));
    webp.pop_back();
    EXPECT_FALSE(WebPTextureDecoder::IsWebP(webp));
}

} // namespace
} // namespace narravel::player
