/*
 * Checks the TGA decoder against small pictures built in memory: which headers the probe accepts,
 * what pixels come out, and which error is logged for damaged data. A case table holds a TgaSpec
 * with its expected result, MakeTga turns the spec into file bytes, and the parameterised test
 * runs the bytes through IsTga and Load. Damaged files take a second table, whose test captures
 * the log before loading and looks for the message. Output rows are expected bottom first, with
 * 24-bit pixels swapped to R, G, B and 32-bit pixels left as B, G, R, A.
 */
#include <gtest/gtest.h>

#include "resources/tga_texture_decoder.h"
#include "support/log_capture.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using platform::TextureFormat;
using test::Bytes;
using test::MakeTga;
using test::TgaSpec;

// 2 x 2, first stored row: (1,2,3) (4,5,6); second: (7,8,9) (10,11,12), as B, G, R bytes.
const Bytes kBgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The same four pixels as kBgr with alpha 100 to 103, so a swapped row or column also shows in the
// alpha bytes.
const Bytes kBgra = {1, 2, 3, 100, 4, 5, 6, 101, 7, 8, 9, 102, 10, 11, 12, 103};

struct TgaCase {
    const char* name;
    TgaSpec spec;
    TextureFormat format;
    // Bytes of image->pixels, bottom row first, in the channel order of `format`.
    Bytes expected;
};

// GoogleTest finds this by argument lookup and prints the case name instead of a raw dump of the
// struct's bytes.
void PrintTo(const TgaCase& c, std::ostream* os) { *os << c.name; }

// Makes a 2 x 2 spec. The data is taken as given and not matched to size or depth, which lets the
// error cases pass too few bytes or broken packets.
TgaSpec Spec(uint8_t type, uint8_t depth, Bytes data, uint8_t descriptor = 0) {
    TgaSpec s;
    s.imageType = type;
    s.width = 2;
    s.height = 2;
    s.pixelDepth = depth;
    s.imageDescriptor = descriptor;
    s.pixelData = std::move(data);
    return s;
}

// Packet headers in the run-length cases hold the pixel count minus one in the low seven bits,
// with the top bit marking a run. In RawPackets the headers are 0, 1, 0, so the packets hold 1 + 2
// + 1 pixels and the middle one ends the first row and begins the second.
std::vector<TgaCase> Cases() {
    std::vector<TgaCase> c;
    c.push_back({"Uncompressed24", Spec(2, 24, kBgr), TextureFormat::RGB24, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}});
    // Descriptor bit 0x20 says the first stored row is the top one, so the rows must swap: 7 to 12
    // come out ahead of 1 to 6.
    c.push_back({"Uncompressed24TopDown",
                 Spec(2, 24, kBgr, 0x20),
                 TextureFormat::RGB24,
                 {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}});
    // Descriptor bit 0x10 mirrors each row but keeps the row order: stored (1,2,3) (4,5,6) becomes
    // (6,5,4) (3,2,1) after the channel swap.
    c.push_back({"Uncompressed24RightToLeft",
                 Spec(2, 24, kBgr, 0x10),
                 TextureFormat::RGB24,
                 {6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}});
    c.push_back({"Uncompressed32", Spec(2, 32, kBgra), TextureFormat::BGRA32, kBgra});
    // Image type 3 goes down the same path as type 2; at depth 32 the result is the same as in the
    // case before.
    c.push_back({"Type3ReadUncompressed", Spec(3, 32, kBgra), TextureFormat::BGRA32, kBgra});
    c.push_back({"Rle24",
                 Spec(10, 24, test::TgaRunLengthEncode(kBgr, 3)),
                 TextureFormat::RGB24,
                 {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}});
    // Combines packets with the row flip, which needs the decoded rows and not the packed bytes to
    // be swapped.
    c.push_back({"Rle32TopDown",
                 Spec(10, 32, test::TgaRunLengthEncode(kBgra, 4), 0x20),
                 TextureFormat::BGRA32,
                 {7, 8, 9, 102, 10, 11, 12, 103, 1, 2, 3, 100, 4, 5, 6, 101}});
    // A run packet 0x83 repeats one pixel four times.
    c.push_back({"RunPacket",
                 Spec(10, 32, {0x83, 9, 8, 7, 6}),
                 TextureFormat::BGRA32,
                 {9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6}});
    // Raw packets of one pixel each, crossing a row.
    c.push_back({"RawPackets",
                 Spec(11, 24, {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0, 3, 3, 3}),
                 TextureFormat::RGB24,
                 {1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3}});
    {
        TgaSpec s = Spec(2, 24, kBgr);
        s.id = "hello"; // pixel data then starts at 23
        c.push_back({"IdField", s, TextureFormat::RGB24, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}});
    }
    return c;
}

class TgaDecodeTest : public ::testing::TestWithParam<TgaCase> {};

// The ASSERT on `image` must stay ahead of the field checks, since they dereference it. A plain
// TGA gives one mip level and none of the mip or readable flags.
TEST_P(TgaDecodeTest, DecodesPixels) {
    const TgaCase& c = GetParam();
    Bytes file = MakeTga(c.spec);
    ASSERT_TRUE(TgaTextureDecoder::IsTga(file));
    auto image = TgaTextureDecoder::Load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->format, c.format);
    EXPECT_FALSE(image->mipChain || image->readable || image->generateMips);
    ASSERT_EQ(image->mips.size(), 1u);
    EXPECT_EQ(image->pixels, c.expected);
}

// The case name becomes the test's suffix, so it must be unique within the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Variants, TgaDecodeTest, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The format has no signature at its start, so the probe can go by the header fields alone. It is
// looser than Load: an 8-bit type 3 file passes here, yet Load refuses it in the Grey8 case below.
TEST(TgaProbeTest, AcceptsOnlyUnmappedDepths) {
    // One byte short of the 18-byte header.
    EXPECT_FALSE(TgaTextureDecoder::IsTga(Bytes(17, 0)));
    Bytes anything(18, 0);
    anything[16] = 24; // any data with zero colour-map bytes and depth 24 passes
    EXPECT_TRUE(TgaTextureDecoder::IsTga(anything));
    TgaSpec mapped = Spec(1, 24, kBgr);
    mapped.colorMapType = 1;
    EXPECT_FALSE(TgaTextureDecoder::IsTga(MakeTga(mapped)));
    EXPECT_FALSE(TgaTextureDecoder::IsTga(MakeTga(Spec(2, 16, kBgr))));
    EXPECT_TRUE(TgaTextureDecoder::IsTga(MakeTga(Spec(3, 8, {1, 2, 3, 4}))));
}

struct TgaErrorCase {
    const char* name;
    Bytes file;
    // Part of the logged error that must appear; the cases differ in it, so a file refused for
    // another reason fails the test.
    std::string message;
};

void PrintTo(const TgaErrorCase& c, std::ostream* os) { *os << c.name; }

std::vector<TgaErrorCase> ErrorCases() {
    std::vector<TgaErrorCase> c;
    c.push_back({"Grey8", MakeTga(Spec(3, 8, {1, 2, 3, 4})), "8-bit pictures are not supported"});
    // A 2 x 2 picture at 24 bits needs 2 * 2 * 3 = 12 bytes; this one has 11.
    c.push_back({"ShortUncompressed", MakeTga(Spec(2, 24, Bytes(11, 0))), "the pixel data ends early"});
    c.push_back(
        {"RunPastPicture", MakeTga(Spec(10, 24, {0x84, 1, 2, 3})), "a packet runs past the end of the picture"});
    // Header 0x04 announces five raw pixels for a four-pixel picture. No pixel bytes follow, yet
    // the picture bound is the error expected, so that check has to come before the one on
    // remaining data.
    c.push_back({"RawPastPicture", MakeTga(Spec(10, 24, Bytes{0x04})), "a packet runs past the end of the picture"});
    // 0x81 fills two of the four pixels, then no header is left for the rest.
    c.push_back({"RleEndsEarly", MakeTga(Spec(10, 24, {0x81, 1, 2, 3})), "run-length data ends early"});
    // 0x01 announces two raw pixels, or six bytes, and three are there.
    c.push_back({"RawPacketCut", MakeTga(Spec(10, 24, {0x01, 1, 2, 3})), "run-length data ends early"});
    TgaSpec huge = Spec(10, 32, {0xFF, 1, 2, 3, 4});
    // 65535 * 65535 * 4 is about 17 billion bytes, more than 32 bits can hold, so the size must be
    // refused before anything is allocated from it.
    huge.width = huge.height = 65535;
    c.push_back({"HugeRle", MakeTga(huge), "unsupported size"});
    // MakeTga has already copied the earlier size into bytes, so the spec can be reused. A packet
    // covers at most 128 pixels, so 16,000,000 pixels need at least 125,000 packets; the file has
    // one.
    huge.width = huge.height = 4000;
    c.push_back({"LargeRleTinyData", MakeTga(huge), "the run-length data is too short"});
    TgaSpec zero = Spec(2, 24, kBgr);
    zero.width = 0;
    c.push_back({"ZeroWidth", MakeTga(zero), "unsupported size"});
    Bytes idPastEnd = MakeTga(Spec(2, 24, {}));
    // Byte 0 is the length of the id field, which moves the start of the pixels to 18 + 200 = 218,
    // beyond the end.
    idPastEnd[0] = 200;
    c.push_back({"IdPastEnd", idPastEnd, "the file ends before its pixel data"});
    return c;
}

class TgaErrorTest : public ::testing::TestWithParam<TgaErrorCase> {};

// The capture has to exist before Load runs, or the error line would be missed. On failure the
// first captured message is printed to show what was logged instead.
TEST_P(TgaErrorTest, LogsAndGivesNothing) {
    test::LogCapture logs;
    EXPECT_FALSE(TgaTextureDecoder::Load(GetParam().file));
    EXPECT_TRUE(logs.ContainsError(GetParam().message)) << (logs.Entries().empty() ? "" : logs.Entries()[0].message);
}

INSTANTIATE_TEST_SUITE_P(Damaged, TgaErrorTest, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace narravel::player
