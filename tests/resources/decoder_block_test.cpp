/*
 * Checks the CPU decoders for DXT and ETC texture blocks, first against values worked out by hand,
 * then for ETC against the graphics device. The small tests build one 4 x 4 block with chosen end
 * colours and indices, decode it to 64 bytes and compare pixels as 0xRRGGBBAA words. The level and
 * image tests go a step up, to partial blocks at the edges and to mip chains. The device test
 * needs a shared render device and skips formats which that device does not support.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/gfx/graphics.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/texture.h"
#include "platform/gfx_test_support.h"
#include "resources/block_decoder.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using platform::TextureFormat;
using test::Bytes;
using test::Dxt1Block;
using test::Dxt5Block;
using test::RgbaWords;

// These are 5:6:5 words, and their numeric order matters as much as their colour: DXT1 picks its
// mode by comparing the two end colours. White > red > blue > black.
constexpr uint16_t kRed = 0xF800, kBlue = 0x001F, kWhite = 0xFFFF, kBlack = 0;

// One block is 16 pixels of 4 bytes, hence 64. The punch flag decides what index 3 means in
// three-colour mode: transparent black when set, opaque black when not.
std::vector<uint32_t> Decode1(uint16_t c0, uint16_t c1, uint32_t indices, bool punch = true) {
    auto block = Dxt1Block(c0, c1, indices);
    uint8_t out[64];
    BlockDecoder::DecodeDxt1Block(block.data(), out, punch);
    return RgbaWords(out, 64);
}

TEST(BlockDecoderTest, Dxt1FourColourMode) {
    // Indices 0, 1, 2, 3 in the first row, then all 0.
    auto px = Decode1(kWhite, kBlack, 0b11100100);
    // Indices are packed from the lowest two bits up, so 0b11100100 reads 0, 1, 2, 3. White is the
    // greater word, which selects four colours, and 2/3 of 255 is 170, or 0xAA.
    EXPECT_EQ(px[0], 0xFFFFFFFFu);
    EXPECT_EQ(px[1], 0x000000FFu);
    EXPECT_EQ(px[2], 0xAAAAAAFFu); // 2/3 white
    EXPECT_EQ(px[3], 0x555555FFu); // 1/3 white
    EXPECT_EQ(px[4], 0xFFFFFFFFu);
}

TEST(BlockDecoderTest, Dxt1ThreeColourModeWithPunchThrough) {
    auto px = Decode1(kBlue, kRed, 0b11100100); // c0 <= c1
    EXPECT_EQ(px[0], 0x0000FFFFu);
    EXPECT_EQ(px[1], 0xFF0000FFu);
    // Index 2 is the mean of both ends: 255 / 2 is rounded down to 127, or 0x7F, in red and blue.
    EXPECT_EQ(px[2], 0x7F007FFFu);
    EXPECT_EQ(px[3], 0x00000000u);
    EXPECT_EQ(Decode1(kBlue, kRed, 0b11, false)[0], 0x000000FFu);
}

TEST(BlockDecoderTest, Dxt5AlphaModes) {
    uint8_t out[64];
    // a0 > a1: eight levels; pixel i uses index i for i < 8.
    uint64_t idx = 0;
    // Alpha indices take three bits each, lowest first, so pixel i holds index i. The remaining
    // eight pixels keep index 0 and are not checked.
    for (int i = 0; i < 8; ++i)
        idx |= uint64_t(i) << (3 * i);
    auto eight = Dxt5Block(255, 0, idx, kWhite, kWhite, 0);
    BlockDecoder::DecodeDxt5Block(eight.data(), out);
    std::vector<uint32_t> px = RgbaWords(out, 64);
    // Indices 0 and 1 are the ends, the others step down in sevenths and are truncated: index 2 is
    // 6 x 255 / 7 = 218.
    const uint32_t expected8[8] = {255, 0, 218, 182, 145, 109, 72, 36};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(px[i] & 0xFF, expected8[i]) << i;
    // a0 <= a1: six levels, then 0 and 255.
    auto six = Dxt5Block(0, 100, idx, kWhite, kWhite, 0);
    BlockDecoder::DecodeDxt5Block(six.data(), out);
    px = RgbaWords(out, 64);
    // With six levels the steps are fifths: index 2 is 100 / 5 = 20. Indices 6 and 7 are the fixed
    // values 0 and 255.
    const uint32_t expected6[8] = {0, 100, 20, 40, 60, 80, 0, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(px[i] & 0xFF, expected6[i]) << i;
    // Colour blocks of DXT5 always use four colours, even with c0 <= c1.
    auto four = Dxt5Block(255, 255, 0, kBlack, kWhite, 0b11);
    BlockDecoder::DecodeDxt5Block(four.data(), out);
    // Index 3 is two thirds of the way from black to white, so 0xAA. Three-colour mode would give
    // black here.
    EXPECT_EQ(RgbaWords(out, 64)[0], 0xAAAAAAFFu);
}

TEST(BlockDecoderTest, LevelCropsPartialBlocks) {
    // 5 x 5: 2 x 2 blocks; block (1, 1) is red and only its top-left pixel is inside.
    Bytes blocks;
    for (uint16_t c : {kWhite, kBlack, kBlack, kRed}) {
        auto b = Dxt1Block(c, c, 0);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    Bytes out(5 * 5 * 4);
    ASSERT_TRUE(BlockDecoder::DecodeLevel(TextureFormat::DXT1, blocks, 5, 5, out));
    std::vector<uint32_t> px = RgbaWords(out);
    EXPECT_EQ(px[0], 0xFFFFFFFFu);
    // Pixel 4 is the last of the first row and the first of the second block. Pixel 24 is row 4,
    // column 4, the one pixel inside the red block.
    EXPECT_EQ(px[4], 0x000000FFu);
    EXPECT_EQ(px[24], 0xFF0000FFu);
    // Four DXT1 blocks are 32 bytes. With 31 the level is refused, so a short buffer is not read
    // past its end.
    blocks.pop_back();
    EXPECT_FALSE(BlockDecoder::DecodeLevel(TextureFormat::DXT1, blocks, 5, 5, out));
    EXPECT_FALSE(BlockDecoder::DecodeLevel(TextureFormat::RGB565, blocks, 4, 4, out)); // not block data
}

// The levels are 8 x 4, 4 x 2 and 2 x 1. The last one still fills a whole block in DXT5, but as
// RGBA32 it takes just 2 x 1 x 4 = 8 bytes.
TEST(BlockDecoderTest, ImageKeepsLevelsAndSettings) {
    DecodedImage image;
    ASSERT_TRUE(image.SetLayout(TextureFormat::DXT5, 8, 4, 3));
    image.mipChain = true;
    auto rgba = BlockDecoder::ToRgba32(image);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->format, TextureFormat::RGBA32);
    ASSERT_EQ(rgba->mips.size(), 3u);
    EXPECT_EQ(rgba->mips[2].width, 2u);
    EXPECT_EQ(rgba->mips[2].height, 1u);
    EXPECT_EQ(rgba->mips[2].size, 8u);
    EXPECT_TRUE(rgba->mipChain);
}

TEST(BlockDecoderTest, EtcIndividualAndDifferentialModes) {
    uint8_t out[64];
    // Individual: sub-block colours 0x8 and 0x4 (x 17), tables 0 and 7, side by side; all indices 0 (+small).
    const uint8_t individual[8] = {0x84, 0x84, 0x84, 0b00011100, 0, 0, 0, 0};
    BlockDecoder::DecodeEtcRgbBlock(individual, out, true);
    std::vector<uint32_t> px = RgbaWords(out, 64);
    EXPECT_EQ(px[0], 0x8A8A8AFFu); // 136 + 2, left half
    EXPECT_EQ(px[3], 0x737373FFu); // 68 + 47, right half
    // Differential: base 16 (-> 132), delta -1 (-> 123), flipped (top / bottom), index 3 (-large) everywhere.
    const uint8_t differential[8] = {0x87, 0x87, 0x87, 0b00000011, 0xFF, 0xFF, 0xFF, 0xFF};
    BlockDecoder::DecodeEtcRgbBlock(differential, out, true);
    px = RgbaWords(out, 64);
    EXPECT_EQ(px[0], 0x7C7C7CFFu);  // 132 - 8, top half
    EXPECT_EQ(px[15], 0x737373FFu); // 123 - 8, bottom half
}

// The device decodes ETC natively: random blocks (every mode occurs) must read back as the CPU decodes them.
class EtcAgainstDeviceTest : public ::testing::TestWithParam<TextureFormat> {};

TEST_P(EtcAgainstDeviceTest, RandomBlocksMatch) {
    platform::RenderDevice* device = test::SharedDevice();
    ASSERT_NE(device, nullptr);
    const TextureFormat format = GetParam();
    if (!device->SupportsTextureFormat(format)) GTEST_SKIP() << "device without this format";
    constexpr uint32_t kSide = 64;
    // The fixed seed makes the generator repeat the same blocks, so a mismatch can be reproduced.
    std::mt19937 rng(7);
    Bytes blocks(platform::MipLevelBytes(format, kSide, kSide));
    for (auto& b : blocks)
        b = uint8_t(rng());
    platform::TextureDesc desc;
    desc.width = desc.height = kSide;
    desc.format = format;
    // Point filtering and a target of the same size make each output pixel read exactly one texel.
    // Blending between neighbours would hide or invent differences, and the comparison allows
    // none.
    desc.filterMode = platform::FilterMode::Point;
    auto texture = platform::Texture::Create(desc, blocks).texture;
    ASSERT_TRUE(texture);
    auto rt = platform::RenderTexture::GetTemporary(int(kSide), int(kSide));
    platform::Graphics::Blit(texture.get(), rt.get());
    std::vector<platform::Color32> top = rt->ReadPixels();
    platform::RenderTexture::ReleaseTemporary(rt);
    Bytes cpu(kSide * kSide * 4);
    ASSERT_TRUE(BlockDecoder::DecodeLevel(format, blocks, kSide, kSide, cpu));
    int mismatches = 0;
    // Both loops test the count: the inner one alone would end just its row. Five reports are
    // enough to see a pattern without flooding the output.
    for (uint32_t y = 0; y < kSide && mismatches < 5; ++y)
        for (uint32_t x = 0; x < kSide && mismatches < 5; ++x) {
            const uint8_t* c = &cpu[(size_t(y) * kSide + x) * 4];
            // The CPU result starts with row 0 of the texture, which is the last of the 64 rows
            // read back, so y is mirrored: 0 pairs with 63.
            const platform::Color32 g = top[size_t(kSide - 1 - y) * kSide + x]; // read-back rows are top first
            if (!test::Near(g, {c[0], c[1], c[2], c[3]}, 0)) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": "
                              << test::Near(g, {c[0], c[1], c[2], c[3]}, 0).message();
                ++mismatches;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, EtcAgainstDeviceTest,
                         ::testing::Values(TextureFormat::ETC1, TextureFormat::ETC2_RGB, TextureFormat::ETC2_RGBA8),
                         [](const auto& p) {
                             return p.param == TextureFormat::ETC1       ? "Etc1"
                                    : p.param == TextureFormat::ETC2_RGB ? "Etc2Rgb"
                                                                         : "Etc2Rgba8";
                         });

} // namespace
} // namespace narravel::player
