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
    uint32_t indices = LoadU32LE(block + 4);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(out + i * 4, pal[(indices >> (2 * i)) & 3], 4);
    }
}

} // namespace

void BlockDecoder::DecodeDxt1Block(const uint8_t* block, uint8_t* out, bool punchThroughAlpha) {
    DecodeColourBlock(block, true, punchThroughAlpha, out);
}

void BlockDecoder::DecodeDxt5Block(const uint8_t* block, uint8_t* out) {
    // Colour part first (its alpha is replaced below); DXT5 colour blocks always use four colours.
    DecodeColourBlock(block + 8, false, false, out);
    uint32_t a0 = block[0], a1 = block[1];
    uint8_t alpha[8] = {uint8_t(a0), uint8_t(a1)};
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i * 4 + 3] = alpha[(bits >> (3 * i)) & 7];
}

bool BlockDecoder::DecodeLevel(TextureFormat format, std::span<const uint8_t> blocks, uint32_t width,
                               uint32_t height, std::span<uint8_t> out, bool punchThroughAlpha) {
    if (format != TextureFormat::DXT1 && format != TextureFormat::DXT5) return false;
    size_t need = platform::MipLevelBytes(format, width, height);
    if (need == 0 || blocks.size() < need || out.size() < size_t(width) * height * 4) return false;
    const size_t blockBytes = platform::FormatUnitBytes(format);
    const uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    const uint8_t* src = blocks.data();
    uint8_t tile[64];
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx, src += blockBytes) {
            if (format == TextureFormat::DXT1) DecodeDxt1Block(src, tile, punchThroughAlpha);
            else DecodeDxt5Block(src, tile);
            uint32_t cols = std::min(4u, width - bx * 4), rows = std::min(4u, height - by * 4);
            for (uint32_t r = 0; r < rows; ++r) {
                uint8_t* dst = out.data() + ((size_t(by) * 4 + r) * width + bx * 4) * 4;
                std::memcpy(dst, tile + r * 16, cols * 4);
            }
        }
    }
    return true;
}

std::optional<DecodedImage> BlockDecoder::ToRgba32(const DecodedImage& image, bool punchThroughAlpha) {
    if (image.format != TextureFormat::DXT1 && image.format != TextureFormat::DXT5) return std::nullopt;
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
