/*
 * Builds BMP files in memory and checks what the decoder makes of them: exact pixels for valid
 * files, and the error text and surviving pixels for damaged ones. Both large tests run over
 * tables, where a case pairs a BmpSpec or raw file bytes with the expected outcome. Expected
 * pixels are 0xRRGGBBAA words with the bottom row first, which is also the storage order of a BMP
 * with positive height. Read returns the parsed image and leaves its message in lastError, while
 * Load does the whole way to a DecodedImage and logs the problem.
 */
#include <gtest/gtest.h>

#include "resources/bmp_decoder.h"
#include "support/log_capture.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using test::BmpSpec;
using test::Bytes;
using test::MakeBmp;
using test::PackBmpRows;
using test::RgbaWords;

// A 3 x 2 picture, first stored row first: red, green, blue / white, black, grey.
const std::vector<uint32_t> kRgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
// The same six pixels in the same order, with full alpha appended. Cases that differ from this
// list do so because of alpha, row order or lost colour bits.
const std::vector<uint32_t> kRgbaOpaque = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0x808080FF};

// Width and height default to the common 3 x 2 picture, so just the cases of another size name
// them.
struct BmpCase {
    const char* name;
    BmpSpec spec;
    std::vector<uint32_t> expected; // 0xRRGGBBAA, texture rows bottom first
    uint32_t width = 3, height = 2;
};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
std::vector<uint32_t> Map(const std::vector<uint32_t>& v, uint32_t (*f)(uint32_t)) {
    std::vector<uint32_t> out;
    for (uint32_t x : v)
        out.push_back(f(x));
    return out;
}

// The values must already be in the layout of the given depth: this packs them into rows but does
// not convert colours. Fields changed afterwards, such as a negative height, alter the header and
// leave the packed rows as they are.
BmpSpec Spec(int bpp, std::vector<uint32_t> values, int32_t compression = 0) {
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.bitsPerPixel = uint16_t(bpp);
    s.compression = compression;
    s.pixelData = PackBmpRows(values, 3, 2, bpp);
    return s;
}

// A run-length coded picture (compression 1: RLE8, 2: RLE4) over the given palette.
BmpSpec RleSpec(uint32_t width, uint32_t height, int bpp, std::vector<uint32_t> palette, std::vector<uint8_t> data) {
    BmpSpec s;
    s.width = int32_t(width);
    s.height = int32_t(height);
    s.bitsPerPixel = uint16_t(bpp);
    s.compression = bpp == 8 ? 1 : 2;
    s.palette = std::move(palette);
    s.pixelData = std::move(data);
    return s;
}

// Keeps the top five bits of each channel, so grey 0x80 becomes 16. Widened again that is 132,
// which is why the 16-bit cases expect 0x84 and not 0x80.
uint32_t To555(uint32_t rgb) { return ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F); }
// Green keeps six bits here: 0x80 becomes 32, which widens to 130. The same grey therefore comes
// back as 0x848284.
uint32_t To565(uint32_t rgb) { return ((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F); }

// Holds one entry for each header, depth, mask or compression variant. The names become test
// names, so they have to be unique and made of letters and digits.
std::vector<BmpCase> Cases() {
    std::vector<BmpCase> c;
    c.push_back({"Bits24", Spec(24, kRgb), kRgbaOpaque});
    {
        BmpSpec s = Spec(24, kRgb);
        // A negative height means that the first stored row is the top one. The bytes are those of
        // the case above, so the expected rows trade places.
        s.height = -2;
        c.push_back({"Bits24TopDown", s, {0xFFFFFFFF, 0x000000FF, 0x808080FF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF}});
    }
    {
        BmpSpec s = Spec(24, kRgb);
        s.headerSize = 108;
        c.push_back({"Bits24V4Header", s, kRgbaOpaque});
    }
    {
        // Alpha from the fourth byte of each pixel.
        BmpSpec s = Spec(32, {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x10FFFFFF, 0xFF000000, 0x40808080});
        c.push_back(
            {"Bits32AlphaFromUnusedByte", s, {0xFF000080, 0x00FF00FF, 0x0000FF00, 0xFFFFFF10, 0x000000FF, 0x80808040}});
    }
    // With no alpha set in any pixel, the fourth byte counts as unused and the picture is opaque.
    // In the case above some pixels carry alpha, so a zero there really means transparent.
    c.push_back({"Bits32AllZeroAlphaIsOpaque", Spec(32, kRgb), kRgbaOpaque});
    {
        // Swaps red and blue, so red 0xFF0000 is stored as 0xFF0000FF. The top byte belongs to
        // none of the masks given below, and the result is expected opaque.
        BmpSpec s = Spec(
            32, Map(kRgb, [](uint32_t v) { return (v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16 | 0xFF000000; }),
            3);
        s.redMask = 0xFF;
        s.greenMask = 0xFF00;
        s.blueMask = 0xFF0000;
        c.push_back({"Bits32BitFieldsRgbOrder", s, kRgbaOpaque});
    }
    {
        // Shifting the colour up by a byte puts the channels where no fixed 32-bit layout has
        // them, so the right pixels can come just from the masks.
        BmpSpec s = Spec(32, Map(kRgb, [](uint32_t v) { return v << 8 | 0x7F; }), 6);
        s.redMask = 0xFF000000;
        s.greenMask = 0xFF0000;
        s.blueMask = 0xFF00;
        s.alphaMask = 0xFF;
        s.writeAlphaMask = true;
        c.push_back({"Bits32AlphaBitFields", s, Map(kRgb, [](uint32_t v) { return v << 8 | 0x7F; })});
    }
    {
        // A V5 header carries the masks itself, alpha included.
        BmpSpec s = Spec(32, Map(kRgb, [](uint32_t v) { return v | 0x20000000; }), 3);
        s.headerSize = 124;
        s.redMask = 0xFF0000;
        s.greenMask = 0xFF00;
        s.blueMask = 0xFF;
        s.alphaMask = 0xFF000000;
        s.writeAlphaMask = true;
        c.push_back({"Bits32V5BitFields", s, Map(kRgb, [](uint32_t v) { return v << 8 | 0x20; })});
    }
    c.push_back({"Bits16Rgb555Scaled",
                 Spec(16, Map(kRgb, To555)),
                 {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0x848484FF}});
    {
        std::vector<uint32_t> v = Map(kRgb, To555);
        // Bit 15 of a single pixel makes the alpha bit count for the whole picture: the other
        // five, which lack it, turn transparent. Without any such bit, as in the case above, all
        // six are opaque.
        v[0] |= 0x8000;
        c.push_back(
            {"Bits16AlphaBit", Spec(16, v), {0xFF0000FF, 0x00FF0000, 0x0000FF00, 0xFFFFFF00, 0x00000000, 0x84848400}});
    }
    {
        BmpSpec s = Spec(16, Map(kRgb, To565), 3);
        s.redMask = 0xF800;
        s.greenMask = 0x07E0;
        s.blueMask = 0x001F;
        c.push_back(
            {"Bits16BitFields565", s, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0x848284FF}});
    }
    const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    for (int bpp : {4, 8}) {
        BmpSpec s = Spec(bpp, {0, 1, 2, 3, 4, 5});
        s.palette = palette;
        // Six entries are fewer than either depth allows, 16 or 256. The decoder has to take the
        // palette's length from this field, or it would read pixel data as colours.
        s.colorsUsed = 6;
        c.push_back({bpp == 4 ? "Indexed4" : "Indexed8", s, kRgbaOpaque});
    }
    {
        // Three one-bit pixels share a single byte, and the rest of the row is padding that must
        // not turn up as pixels.
        BmpSpec s = Spec(1, {1, 0, 1, 0, 1, 1});
        s.palette = {0x000000, 0xFFFFFF};
        c.push_back({"Indexed1", s, {0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF, 0xFFFFFFFF}});
    }
    {
        BmpSpec s = Spec(2, {3, 2, 1, 0, 1, 2});
        s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        c.push_back({"Indexed2", s, {0x0000FFFF, 0x00FF00FF, 0xFF0000FF, 0x000000FF, 0xFF0000FF, 0x00FF00FF}});
    }
    {
        // A palette whose fourth bytes carry alpha keeps it.
        BmpSpec s = Spec(8, {0, 1, 0, 1, 0, 1});
        // One entry with a non-zero fourth byte is enough for the palette's alpha to count, so the
        // other entry, with zero, becomes fully transparent.
        s.palette = {0x40FF0000, 0x000000FF};
        c.push_back(
            {"Indexed8PaletteAlpha", s, {0xFF000040, 0x0000FF00, 0xFF000040, 0x0000FF00, 0xFF000040, 0x0000FF00}});
    }
    // Runs, a literal of 3 (one pad byte), end of row, a delta over one pixel, end of picture.
    c.push_back({"Rle8",
                 RleSpec(3, 2, 8, palette, {2, 0, 1, 2, 0, 0, 0, 3, 3, 4, 5, 0, 0, 1}),
                 {0xFF0000FF, 0xFF0000FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0x808080FF}});
    // After one pixel of index 3 the position is column 1 of row 0. The delta moves it one right
    // and one down, to column 2 of row 1, which is pixel 5. The four pixels jumped over are left
    // transparent black.
    c.push_back({"Rle8Delta",
                 RleSpec(3, 2, 8, palette, {1, 3, 0, 2, 1, 1, 1, 5, 0, 1}),
                 {0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x808080FF}});
    // RLE4: a run of 3 alternating 0/1, end of row, a literal of 3 (2 bytes, no pad), end of picture.
    c.push_back({"Rle4",
                 RleSpec(3, 2, 4, palette, {3, 0x01, 0, 0, 0, 3, 0x34, 0x50, 0, 1}),
                 {0xFF0000FF, 0x00FF00FF, 0xFF0000FF, 0xFFFFFFFF, 0x000000FF, 0x808080FF}});
    // A run past the end of its row is cut at the row's end; it does not spill into the next row.
    c.push_back({"Rle8RunPastRowIsCut",
                 RleSpec(3, 2, 8, palette, {5, 0, 0, 1}),
                 {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0x00000000, 0x00000000, 0x00000000}});
    // A literal of 5 takes 3 bytes and one pad byte.
    c.push_back({"Rle4OddLiteralPad",
                 RleSpec(5, 1, 4, palette, {0, 5, 0x01, 0x23, 0x40, 0xEE, 0, 1}),
                 {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF},
                 5,
                 1});
    return c;
}

// GoogleTest finds this through the argument's namespace, so it has to stay beside BmpCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

class BmpDecodeTest : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpDecodeTest, DecodesPixels) {
    const BmpCase& c = GetParam();
    Bytes file = MakeBmp(c.spec);
    test::LogCapture logs;
    std::optional<DecodedImage> image = BmpDecoder::Load(file);
    // Puts the first logged message in the failure text, since Load itself says no more than that
    // there is no image.
    ASSERT_TRUE(image) << (logs.Entries().empty() ? "" : logs.Entries().front().message);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->format, platform::TextureFormat::RGBA32);
    EXPECT_TRUE(image->mipChain && image->generateMips && image->readable);
    EXPECT_EQ(RgbaWords(image->Level(0).data(), image->Level(0).size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Variants, BmpDecodeTest, ::testing::ValuesIn(Cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The second file stores the rows swapped and marks itself top-down, so the two changes cancel out
// and the pixels must be identical.
TEST(BmpDecoderTest, TopDownEqualsBottomUp) {
    BmpSpec up = Spec(24, kRgb);
    BmpSpec down = Spec(24, {kRgb[3], kRgb[4], kRgb[5], kRgb[0], kRgb[1], kRgb[2]});
    down.height = -2;
    auto a = BmpDecoder::Load(MakeBmp(up));
    auto b = BmpDecoder::Load(MakeBmp(down));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pixels, b->pixels);
}

// A decoder made directly, with no option set, ignores the fourth bytes of the palette. Load gives
// alpha 0x40 and 0 for the same file in the table above, so Load must switch the option on.
TEST(BmpDecoderTest, OptionOffKeepsPaletteOpaque) {
    BmpSpec s = Spec(8, {0, 1, 0, 1, 0, 1});
    s.palette = {0x40FF0000, 0x000000FF};
    BmpDecoder decoder;
    auto image = decoder.Read(MakeBmp(s));
    ASSERT_TRUE(image);
    EXPECT_FALSE(decoder.lastError);
    EXPECT_EQ(RgbaWords(image->pixels)[0], 0xFF0000FFu);
    EXPECT_EQ(RgbaWords(image->pixels)[1], 0x0000FFFFu);
}

TEST(BmpDecoderTest, ToTextureReversesTopDownOnlyOnce) {
    BmpSpec s = Spec(24, kRgb);
    s.height = -2;
    BmpDecoder decoder;
    auto image = decoder.Read(MakeBmp(s));
    ASSERT_TRUE(image);
    DecodedImage first = std::move(*image).ToTexture();
    // Reversing the rows also makes the height in the header positive. That records the rows as
    // bottom-up, so a further conversion would not turn them back.
    EXPECT_EQ(image->infoHeader.height, 2);
    // The first pixel is now white, the start of the second stored row.
    EXPECT_EQ(RgbaWords(first.pixels)[0], 0xFFFFFFFFu);
}

struct BmpErrorCase {
    const char* name;
    Bytes file;
    std::string lastError; // prefix
    bool image = false;    // Read still returns an image
};

// Changes the header's claims and leaves the 24-bit pixel data alone. Depths up to 8 get a zeroed
// palette of full length, 256 entries at 8 bits, so a missing palette cannot be the first thing
// the decoder complains about.
Bytes WithCompression(int32_t compression, uint16_t bpp) {
    BmpSpec s = Spec(24, kRgb);
    s.compression = compression;
    s.bitsPerPixel = bpp;
    s.palette.assign(bpp <= 8 ? (1u << bpp) : 0u, 0);
    return MakeBmp(s);
}

std::vector<BmpErrorCase> ErrorCases() {
    std::vector<BmpErrorCase> c;
    Bytes bad = MakeBmp(Spec(24, kRgb));
    bad[0] = 'X';
    c.push_back({"BadMagic", bad, "Not a BMP file"});
    Bytes core = MakeBmp(Spec(24, kRgb));
    // The info header starts at byte 14, after the file header, with its own size. A size of 12
    // marks the old core header.
    core[14] = 12;
    c.push_back({"CoreHeader", core, "Unsupported header format"});
    c.push_back({"Jpeg", WithCompression(4, 24), "Unsupported image format: Jpeg"});
    c.push_back({"Cmyk", WithCompression(11, 32), "Unsupported image format: Cmyk"});
    c.push_back({"UnknownCompression", WithCompression(9, 24), "Unsupported image format: 9"});
    c.push_back({"Rle4At8Bits", WithCompression(2, 8), "Unsupported file format: Rle4 BPP: 8"});
    c.push_back({"ZeroBits", WithCompression(0, 0), "Unsupported file format: Rgb BPP: 0"});
    c.push_back({"Bits12", WithCompression(0, 12), "Unsupported file format: Rgb BPP: 12"});
    Bytes short32 = MakeBmp(Spec(32, kRgb));
    short32.resize(short32.size() - 1);
    c.push_back({"Short32", short32, "Unexpected end of file.", true});
    Bytes short24 = MakeBmp(Spec(24, kRgb));
    short24.resize(short24.size() - 1);
    // A row of 3 x 3 bytes is padded to 12, so two rows take 24. With 54 bytes of headers the full
    // file has 78.
    c.push_back({"Short24", short24, "Unexpected end of file. (Have 77 bytes, expected 78 bytes)", true});
    BmpSpec idx = Spec(8, {0, 1, 2, 3, 4, 5});
    // The pixels use indices up to 5, so index 2, the third pixel, is the first without a colour.
    idx.palette = {0, 0};
    idx.colorsUsed = 2;
    c.push_back(
        {"IndexBeyondPalette", MakeBmp(idx), "Indexed bitmap has indices greater than it's color palette", true});
    BmpSpec huge = Spec(24, kRgb);
    huge.width = 100000;
    c.push_back({"HugeWidth", MakeBmp(huge), "Unsupported picture size"});
    BmpSpec minWidth = Spec(24, kRgb);
    // This value has no positive counterpart in 32 bits, so negating it to get a size would
    // overflow.
    minWidth.width = INT32_MIN;
    c.push_back({"MinimumWidth", MakeBmp(minWidth), "Unsupported picture size"});
    BmpSpec manyColours = Spec(24, kRgb);
    // At four bytes each, this many colours would need almost 16 GiB, and the byte count does not
    // fit in 32 bits. The claim has to be checked against the file's length before it is used.
    manyColours.colorsUsed = 0xFFFFFFFF;
    c.push_back({"ColorsUsedBeyondFile", MakeBmp(manyColours), "Unexpected end of file in the palette"});
    // One spec serves all the run-length cases below. MakeBmp turns it into file bytes at each
    // push, so changing pixelData afterwards does not touch the cases already added.
    BmpSpec rleOut;
    rleOut.width = 2;
    rleOut.height = 1;
    rleOut.bitsPerPixel = 8;
    rleOut.compression = 1;
    rleOut.palette = {0};
    rleOut.colorsUsed = 1;
    rleOut.pixelData = {0, 0, 1, 0, 0, 1}; // end of the only row, then a pixel below the picture
    c.push_back({"RleRunPastPicture", MakeBmp(rleOut), "Run-length data places a pixel outside"});
    // The delta jumps five columns and five rows in a picture of 2 x 1, and the run after it tries
    // to place a pixel there.
    rleOut.pixelData = {0, 2, 5, 5, 1, 0, 0, 1};
    c.push_back({"RleDeltaPastPicture", MakeBmp(rleOut), "Run-length data places a pixel outside"});
    rleOut.pixelData = {1, 7, 0, 1};
    c.push_back({"RleIndexBeyondPalette", MakeBmp(rleOut), "Run-length data uses an index beyond"});
    // Announces five literal bytes and supplies one.
    rleOut.pixelData = {0, 5, 0};
    c.push_back({"RleLiteralCut", MakeBmp(rleOut), "Run-length data ends inside a literal run"});
    // The run fills both pixels, but the end marker is missing. That is reported as an error, and
    // the image is still returned.
    rleOut.pixelData = {2, 0};
    c.push_back({"RleWithoutEnd", MakeBmp(rleOut), "Run-length data ends before the end", true});
    return c;
}

void PrintTo(const BmpErrorCase& c, std::ostream* os) { *os << c.name; }

class BmpErrorTest : public ::testing::TestWithParam<BmpErrorCase> {};

// Load logs every problem; where Read still gives an image, Load gives it as a picture of the stored size.
TEST_P(BmpErrorTest, ReportsAndLoadFollowsRead) {
    const BmpErrorCase& c = GetParam();
    BmpDecoder decoder;
    auto image = decoder.Read(c.file);
    ASSERT_TRUE(decoder.lastError);
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // Texts with details at the end can then be listed in short form.
    EXPECT_EQ(decoder.lastError->rfind(c.lastError, 0), 0u) << *decoder.lastError;
    EXPECT_EQ(image.has_value(), c.image);
    test::LogCapture logs;
    std::optional<DecodedImage> loaded = BmpDecoder::Load(c.file);
    EXPECT_EQ(loaded.has_value(), c.image);
    EXPECT_TRUE(logs.ContainsError(c.lastError));
    if (loaded && image) {
        EXPECT_EQ(loaded->width, image->Width());
        EXPECT_EQ(loaded->height, image->Height());
        // Even a picture read in part has storage for its full stored size, so users of the pixels
        // need not know that it was damaged.
        EXPECT_EQ(loaded->pixels.size(), size_t(image->Width()) * image->Height() * 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, BmpErrorTest, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// The pixels read before the problem stay; the rest of the picture is transparent black.
TEST(BmpDecoderTest, LoadKeepsThePixelsReadSoFar) {
    BmpSpec idx = Spec(8, {0, 1, 2, 3, 4, 5});
    idx.palette = {0xFF0000, 0x00FF00, 0x0000FF};
    idx.colorsUsed = 3; // index 3 of the second stored row stops the reading
    test::LogCapture logs;
    auto indexed = BmpDecoder::Load(MakeBmp(idx));
    ASSERT_TRUE(indexed);
    EXPECT_EQ(RgbaWords(indexed->pixels), (std::vector<uint32_t>{0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0, 0, 0}));
    EXPECT_TRUE(logs.ContainsError("Indexed bitmap has indices greater than it's color palette"));

    auto rle = BmpDecoder::Load(MakeBmp(RleSpec(3, 2, 8, {0x00FF00}, {2, 0}))); // two pixels, then no more data
    ASSERT_TRUE(rle);
    EXPECT_EQ(RgbaWords(rle->pixels), (std::vector<uint32_t>{0x00FF00FF, 0x00FF00FF, 0, 0, 0, 0}));

    Bytes cut = MakeBmp(Spec(24, kRgb));
    // The first row is still complete in the file, yet no pixel of it is expected. Uncompressed
    // 24-bit data that is too short is dropped as a whole, unlike the indexed and run-length data
    // above, which keep what came before the problem.
    cut.resize(cut.size() - 4);
    auto shortData = BmpDecoder::Load(cut);
    ASSERT_TRUE(shortData);
    EXPECT_EQ(shortData->width, 3u);
    EXPECT_EQ(shortData->height, 2u);
    EXPECT_EQ(RgbaWords(shortData->pixels), std::vector<uint32_t>(6, 0));
}

// The same cut file taken through Read and ToTexture by hand. Read still returns an image, and
// converting it must give transparent black, not leftover memory.
TEST(BmpDecoderTest, ShortDataLeavesTransparentImage) {
    Bytes file = MakeBmp(Spec(24, kRgb));
    file.resize(file.size() - 4);
    BmpDecoder decoder;
    auto image = decoder.Read(file);
    ASSERT_TRUE(image);
    DecodedImage tex = std::move(*image).ToTexture();
    EXPECT_EQ(RgbaWords(tex.pixels), std::vector<uint32_t>(6, 0));
}

} // namespace
} // namespace narravel::player
