/*
 * Expands 4 x 4 compressed blocks into RGBA pixels on the CPU. ToRgba32 lays out the target image
 * and runs DecodeLevel on each mip level; DecodeLevel decodes one block at a time into a small
 * tile and copies the part that lies inside the picture. The colour decoders write all four bytes
 * of a pixel, and the alpha decoders then overwrite the fourth, so colour has to come before
 * alpha. Block decoders check no sizes themselves: DecodeLevel does that once before its loop, and
 * a direct caller must supply a full block and 64 bytes of output.
 */
#include "resources/block_decoder.h"

#include <algorithm>
#include <cstring>

#include "resources/picture_format.h"

namespace narravel::player {
namespace {

using platform::TextureFormat;

struct Rgb {
    uint32_t r, g, b;
};

// The top bits of each channel are repeated in the low bits, so that the full range is reached: 31
// becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A plain shift would leave white at 248.
Rgb Expand565(uint16_t c) {
    uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Four palette colours of a colour block, RGBA each.
void ColourPalette(const uint8_t* block, bool threeColourMode, bool punchThroughAlpha, uint8_t pal[4][4]) {
    uint16_t c0 = LoadU16LE(block), c1 = LoadU16LE(block + 2);
    Rgb a = Expand565(c0), b = Expand565(c1);
    auto set = [&](int i, uint32_t r, uint32_t g, uint32_t bl, uint32_t al) {
        pal[i][0] = uint8_t(r);
        pal[i][1] = uint8_t(g);
        pal[i][2] = uint8_t(bl);
        pal[i][3] = uint8_t(al);
    };
    set(0, a.r, a.g, a.b, 255);
    set(1, b.r, b.g, b.b, 255);
    // The order of the two packed 16-bit values selects the mode, so they are compared before
    // expansion. With c0 = 0xF800 (red) and c1 = 0x001F (blue), c0 is larger and entry 2 is (170,
    // 0, 85), entry 3 (85, 0, 170). Equal values in three-colour mode take the other branch.
    if (!threeColourMode || c0 > c1) {
        set(2, (2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 255);
        set(3, (a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 255);
    } else {
        set(2, (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 255);
        set(3, 0, 0, 0, punchThroughAlpha ? 0 : 255);
    }
}

void DecodeColourBlock(const uint8_t* block, bool threeColourMode, bool punchThroughAlpha, uint8_t* out) {
    uint8_t pal[4][4];
    ColourPalette(block, threeColourMode, punchThroughAlpha, pal);
    // Two bits per pixel, with pixel 0 in the lowest: a first index byte of 0xE4 (11 10 01 00)
    // gives the top row entries 0, 1, 2 and 3.
    uint32_t indices = LoadU32LE(block + 4);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(out + i * 4, pal[(indices >> (2 * i)) & 3], 4);
    }
}

// --- ETC1 / ETC2 -------------------------------------------------------------------------------------
// Blocks are big-endian 64-bit words; pixel p = x * 4 + y (column by column) takes bit p of the low 16 bits
// and bit p + 16 as its 2-bit index.

uint64_t LoadU64BE(const uint8_t* p) {
    // The first byte ends up in bits 63 to 56, which is the numbering the Bits calls below rely
    // on.
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

// Takes bits hi down to lo, both included. A field must stay narrower than 32 bits, because
// shifting 1u by 32 is undefined.
uint32_t Bits(uint64_t v, int hi, int lo) { return uint32_t(v >> lo) & ((1u << (hi - lo + 1)) - 1); }
int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// These four widen a channel to 8 bits by repeating its top bits, so zero stays 0 and the maximum
// becomes 255: Ext4(0xA) is 0xAA, Ext5(16) is 132, Ext7(64) is 129.
uint32_t Ext4(uint32_t v) { return v << 4 | v; }
uint32_t Ext5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t Ext6(uint32_t v) { return v << 2 | v >> 4; }
uint32_t Ext7(uint32_t v) { return v << 1 | v >> 6; }

// Each row holds a small and a large step; DecodeEtcBlock adds the sign from the pixel index. The
// numbers belong to the format, so changing one changes decoded pictures.
constexpr int kEtcModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Offsets for the T and H modes, picked by a 3-bit index.
constexpr int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// Takes plain ints so that callers can pass sums below 0 or above 255 and leave the clamping to
// this place.
void Put(uint8_t* out, int x, int y, int r, int g, int b) {
    uint8_t* px = out + (y * 4 + x) * 4; // out is row-major like the other block decoders
    px[0] = uint8_t(Clamp255(r));
    px[1] = uint8_t(Clamp255(g));
    px[2] = uint8_t(Clamp255(b));
    px[3] = 255;
}

// Gathers the two halves of an index, which lie 16 bits apart: for x = 1, y = 2, p is 6, so bit 22
// is the high bit and bit 6 the low one.
uint32_t PixelIndex(uint64_t v, int x, int y) {
    const int p = x * 4 + y;
    return (uint32_t(v >> (16 + p)) & 1) << 1 | (uint32_t(v >> p) & 1);
}

// Four paint colours chosen directly by the pixel index (T and H modes).
void DecodePaint(uint64_t v, const int paint[4][3], uint8_t* out) {
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            const int* c = paint[PixelIndex(v, x, y)];
            Put(out, x, y, c[0], c[1], c[2]);
        }
}

// Bit 33 separates two independent base colours from a base plus a difference. ETC2 hides its
// extra modes in differences that leave the 0 to 31 range: red is tested first, then green, then
// blue, and the first overflow decides between T, H and planar. That order must stay, since a T
// block may overflow in the other channels too. Blocks without such an overflow go on to the
// two-half decoding at the end.
void DecodeEtcBlock(const uint8_t* block, uint8_t* out, bool etc2) {
    const uint64_t v = LoadU64BE(block);
    const bool diff = Bits(v, 33, 33) != 0;
    int base[2][3];
    if (!diff) {
        // Each of the first three bytes holds one channel of both halves: 0xA3 in the first byte
        // gives red 0xAA for one half and 0x33 for the other.
        for (int c = 0; c < 3; ++c) {
            base[0][c] = int(Ext4(Bits(v, 63 - 8 * c, 60 - 8 * c)));
            base[1][c] = int(Ext4(Bits(v, 59 - 8 * c, 56 - 8 * c)));
        }
    } else {
        int c5[3], d3[3];
        for (int c = 0; c < 3; ++c) {
            c5[c] = int(Bits(v, 63 - 8 * c, 59 - 8 * c));
            d3[c] = int(Bits(v, 58 - 8 * c, 56 - 8 * c));
            // The difference is a 3-bit two's complement number, so 4 to 7 stand for -4 to -1.
            if (d3[c] >= 4) d3[c] -= 8;
        }
        if (etc2) {
            if (c5[0] + d3[0] < 0 || c5[0] + d3[0] > 31) { // T mode
                int paint[4][3];
                // Red is stored in two pieces around bit 58, because that bit and bits 63 to 61
                // serve to force the overflow that marks this mode.
                const int c1[3] = {int(Ext4(Bits(v, 60, 59) << 2 | Bits(v, 57, 56))), int(Ext4(Bits(v, 55, 52))),
                                   int(Ext4(Bits(v, 51, 48)))};
                const int c2[3] = {int(Ext4(Bits(v, 47, 44))), int(Ext4(Bits(v, 43, 40))), int(Ext4(Bits(v, 39, 36)))};
                // Bit 33 is skipped in the distance index: it is the mode bit and is known to be 1
                // here.
                const int d = kEtcDistances[Bits(v, 35, 34) << 1 | Bits(v, 32, 32)];
                for (int c = 0; c < 3; ++c) {
                    paint[0][c] = c1[c];
                    paint[1][c] = Clamp255(c2[c] + d);
                    paint[2][c] = c2[c];
                    paint[3][c] = Clamp255(c2[c] - d);
                }
                DecodePaint(v, paint, out);
                return;
            }
            if (c5[1] + d3[1] < 0 || c5[1] + d3[1] > 31) { // H mode
                const uint32_t r1 = Bits(v, 62, 59), g1 = Bits(v, 58, 56) << 1 | Bits(v, 52, 52),
                               b1 = Bits(v, 51, 51) << 3 | Bits(v, 49, 47);
                const uint32_t r2 = Bits(v, 46, 43), g2 = Bits(v, 42, 39), b2 = Bits(v, 38, 35);
                // The lowest bit of the distance index is not stored but follows from the order of
                // the two colours, compared as packed 12-bit numbers. Equal colours count as 1.
                const uint32_t order = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1 : 0;
                const int d = kEtcDistances[Bits(v, 34, 34) << 2 | Bits(v, 32, 32) << 1 | order];
                const int c1[3] = {int(Ext4(r1)), int(Ext4(g1)), int(Ext4(b1))};
                const int c2[3] = {int(Ext4(r2)), int(Ext4(g2)), int(Ext4(b2))};
                int paint[4][3];
                for (int c = 0; c < 3; ++c) {
                    paint[0][c] = Clamp255(c1[c] + d);
                    paint[1][c] = Clamp255(c1[c] - d);
                    paint[2][c] = Clamp255(c2[c] + d);
                    paint[3][c] = Clamp255(c2[c] - d);
                }
                DecodePaint(v, paint, out);
                return;
            }
            if (c5[2] + d3[2] < 0 || c5[2] + d3[2] > 31) { // planar mode
                // Planar mode stores three colours, for the origin, for x = 4 and for y = 4, with
                // 6 bits for red and blue and 7 for green. The pieces are scattered because the
                // skipped bits steer the overflow tests.
                const int o[3] = {int(Ext6(Bits(v, 62, 57))), int(Ext7(Bits(v, 56, 56) << 6 | Bits(v, 54, 49))),
                                  int(Ext6(Bits(v, 48, 48) << 5 | Bits(v, 44, 43) << 3 | Bits(v, 41, 39)))};
                const int h[3] = {int(Ext6(Bits(v, 38, 34) << 1 | Bits(v, 32, 32))), int(Ext7(Bits(v, 31, 25))),
                                  int(Ext6(Bits(v, 24, 19)))};
                const int vv[3] = {int(Ext6(Bits(v, 18, 13))), int(Ext7(Bits(v, 12, 6))), int(Ext6(Bits(v, 5, 0)))};
                for (int x = 0; x < 4; ++x)
                    for (int y = 0; y < 4; ++y) {
                        // Interpolates in quarters, the 2 rounding to nearest. With origin 100, h
                        // = 140 and vv = 100, the pixel at x = 1 is (40 + 400 + 2) >> 2 = 110. Far
                        // pixels can leave the byte range, which Put clamps.
                        int c[3];
                        for (int k = 0; k < 3; ++k)
                            c[k] = (x * (h[k] - o[k]) + y * (vv[k] - o[k]) + 4 * o[k] + 2) >> 2;
                        Put(out, x, y, c[0], c[1], c[2]);
                    }
                return;
            }
        }
        // With etc2 set, overflowing sums have returned above, so the mask changes nothing; for
        // plain ETC1 a sum of 30 + 3 = 33 wraps to 1.
        for (int c = 0; c < 3; ++c) {
            base[0][c] = int(Ext5(uint32_t(c5[c])));
            base[1][c] = int(Ext5(uint32_t(c5[c] + d3[c]) & 31)); // ETC1: out of range is undefined; wrap
        }
    }
    const uint32_t table[2] = {Bits(v, 39, 37), Bits(v, 36, 34)};
    const bool flip = Bits(v, 32, 32) != 0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            // With flip set the halves lie one above the other, otherwise side by side; each has
            // its own base colour and modifier row.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int* m = kEtcModifiers[table[sub]];
            const uint32_t i = PixelIndex(v, x, y);
            // Indices 0 and 1 brighten by the small and the large step, 2 and 3 darken by them.
            // Row 0 with index 3 gives -8, so a channel of 4 ends at 0 after clamping.
            const int delta = i == 0 ? m[0] : i == 1 ? m[1] : i == 2 ? -m[0] : -m[1];
            Put(out, x, y, base[sub][0] + delta, base[sub][1] + delta, base[sub][2] + delta);
        }
}

// A 4-bit field of the block picks the row and a pixel's 3-bit index the column; the first four
// columns lower alpha and the last four raise or keep it.
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// The 8-byte EAC alpha half of an ETC2 RGBA8 block into the alpha bytes of 16 row-major RGBA pixels.
void DecodeEacAlpha(const uint8_t* block, uint8_t* out) {
    const uint64_t v = LoadU64BE(block);
    const int base = int(Bits(v, 63, 56)), multiplier = int(Bits(v, 55, 52));
    const int* table = kEacModifiers[Bits(v, 51, 48)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            const int p = x * 4 + y;
            // Pixel 0 has bits 47 to 45 and pixel 15 bits 2 to 0, again counted column by column.
            // With base 100, multiplier 2, row 0 and index 7, alpha is 100 + 14 * 2 = 128.
            const int index = int(Bits(v, 47 - 3 * p, 45 - 3 * p));
            out[(y * 4 + x) * 4 + 3] = uint8_t(Clamp255(base + table[index] * multiplier));
        }
}

// Must agree with the switch in DecodeLevel, whose default branch handles ETC2_RGBA8: a format
// added only here would be read as that one.
bool HasCpuDecoder(TextureFormat f) {
    return f == TextureFormat::DXT1 || f == TextureFormat::DXT5 || f == TextureFormat::ETC1 ||
           f == TextureFormat::ETC2_RGB || f == TextureFormat::ETC2_RGBA8;
}

} // namespace

void BlockDecoder::DecodeEtcRgbBlock(const uint8_t* block, uint8_t* out, bool etc2) {
    DecodeEtcBlock(block, out, etc2);
}

void BlockDecoder::DecodeEtc2RgbaBlock(const uint8_t* block, uint8_t* out) {
    // The colour half comes second in the block but is decoded first, since it sets alpha to 255
    // in every pixel.
    DecodeEtcBlock(block + 8, out, true);
    DecodeEacAlpha(block, out);
}

void BlockDecoder::DecodeDxt1Block(const uint8_t* block, uint8_t* out, bool punchThroughAlpha) {
    DecodeColourBlock(block, true, punchThroughAlpha, out);
}

void BlockDecoder::DecodeDxt5Block(const uint8_t* block, uint8_t* out) {
    // Colour part first (its alpha is replaced below); DXT5 colour blocks always use four colours.
    DecodeColourBlock(block + 8, false, false, out);
    uint32_t a0 = block[0], a1 = block[1];
    uint8_t alpha[8] = {uint8_t(a0), uint8_t(a1)};
    // The order of the two end values selects the palette. With 240 and 100 there are six steps
    // between them, the first (6 * 240 + 100) / 7 = 220. With 50 and 100 there are four, the first
    // (4 * 50 + 100) / 5 = 60, and the last two entries are fixed at 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i)
            alpha[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (uint32_t i = 1; i < 5; ++i)
            alpha[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // Collects the 48 index bits with the lowest byte first, so pixel i finds its three bits at 3
    // * i.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i * 4 + 3] = alpha[(bits >> (3 * i)) & 7];
}

bool BlockDecoder::DecodeLevel(TextureFormat format, std::span<const uint8_t> blocks, uint32_t width, uint32_t height,
                               std::span<uint8_t> out, bool punchThroughAlpha) {
    if (!HasCpuDecoder(format)) return false;
    size_t need = platform::MipLevelBytes(format, width, height);
    if (need == 0 || blocks.size() < need || out.size() < size_t(width) * height * 4) return false;
    const size_t blockBytes = platform::FormatUnitBytes(format);
    // Rounds up, as a partly covered block is still stored whole: a width of 5 takes two blocks
    // per row.
    const uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    const uint8_t* src = blocks.data();
    uint8_t tile[64];
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx, src += blockBytes) {
            switch (format) {
            case TextureFormat::DXT1:
                DecodeDxt1Block(src, tile, punchThroughAlpha);
                break;
            case TextureFormat::DXT5:
                DecodeDxt5Block(src, tile);
                break;
            case TextureFormat::ETC1: // ETC1 is ETC2 RGB without the extra modes; read as the device does
            case TextureFormat::ETC2_RGB:
                DecodeEtcRgbBlock(src, tile, true);
                break;
            default:
                DecodeEtc2RgbaBlock(src, tile);
                break;
            }
            // At the right and bottom edges only the covered pixels are copied. For a width of 5,
            // the second block gives one column, and without the limit its rows would spill into
            // the next picture row.
            uint32_t cols = std::min(4u, width - bx * 4), rows = std::min(4u, height - by * 4);
            for (uint32_t r = 0; r < rows; ++r) {
                uint8_t* dst = out.data() + ((size_t(by) * 4 + r) * width + bx * 4) * 4;
                std::memcpy(dst, tile + r * 16, cols * 4);
            }
        }
    }
    return true;
}

// Works level by level, and one level that cannot be decoded discards the whole result, so no
// half-filled image is returned.
std::optional<DecodedImage> BlockDecoder::ToRgba32(const DecodedImage& image, bool punchThroughAlpha) {
    if (!HasCpuDecoder(image.format)) return std::nullopt;
    DecodedImage out;
    if (!out.SetLayout(TextureFormat::RGBA32, image.width, image.height, uint32_t(image.mips.size())))
        return std::nullopt;
    for (size_t i = 0; i < image.mips.size(); ++i) {
        const DecodedMipLevel& m = image.mips[i];
        if (!DecodeLevel(image.format, image.Level(i), m.width, m.height, out.Level(i), punchThroughAlpha))
            return std::nullopt;
    }
    out.mipChain = image.mipChain;
    out.generateMips = image.generateMips;
    out.readable = image.readable;
    return out;
}

} // namespace narravel::player
