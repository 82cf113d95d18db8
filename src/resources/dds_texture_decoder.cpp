/*
 * Loads a DDS file by checking its header, choosing a texture format from the pixel format fields
 * and copying the mip levels that are wanted. The format must be known before any level is
 * skipped, because the size of each level depends on it. The pixels are copied as stored and then
 * rearranged in place where the file's channel order or alpha differs from what the format
 * expects. Each refusal is logged and gives no image.
 */
#include "resources/dds_texture_decoder.h"

#include <algorithm>
#include <array>
#include <string>

namespace narravel::player {
namespace {

using platform::TextureFormat;

constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlphaOnly = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;

// What the stored pixels need before upload.
enum class Fix { None, SwapRedBlue, SwapRedBlueOpaque, Opaque, Repack4444 };

struct PixelFormat {
    TextureFormat format = TextureFormat::RGBA32;
    Fix fix = Fix::None;
    std::array<uint8_t, 4> nibbleShift{}; // Repack4444: shift of the R, G, B, A nibbles in the file
};

struct Masks {
    uint32_t r, g, b, a;
};

void Fail(std::string_view why) { LogPictureError("DDS", why); }

// Shift of a 16-bit mask that is exactly one nibble, or -1.
int NibbleShift(uint32_t mask) {
    // 0x0F00 gives 8; 0x0FF0 covers parts of two nibbles and gives -1.
    for (int s = 0; s <= 12; s += 4)
        if (mask == (0xFu << s)) return s;
    return -1;
}

std::optional<PixelFormat> ChooseRgb(uint32_t pfFlags, uint32_t bits, Masks m) {
    const bool alpha = (pfFlags & kPfAlphaPixels) != 0;
    // Masks apply to the little-endian pixel value, so red at 0xFF0000 means the bytes lie as B,
    // G, R and need a swap.
    const bool bgr = m.r == 0xFF0000 && m.g == 0xFF00 && m.b == 0xFF;
    const bool rgb = m.r == 0xFF && m.g == 0xFF00 && m.b == 0xFF0000;
    if (bgr || rgb) {
        // The format follows the stored pixel size: a 32-bit file without alpha is X8 (made opaque), a
        // 24-bit file has no room for alpha whatever its flags say.
        if (bits == 32) {
            Fix fix = bgr ? (alpha ? Fix::SwapRedBlue : Fix::SwapRedBlueOpaque) : (alpha ? Fix::None : Fix::Opaque);
            return PixelFormat{TextureFormat::RGBA32, fix, {}};
        }
        if (bits == 24) return PixelFormat{TextureFormat::RGB24, bgr ? Fix::SwapRedBlue : Fix::None, {}};
        return std::nullopt;
    }
    if (bits == 16 && m.r == 0xF800 && m.g == 0x7E0 && m.b == 0x1F)
        return PixelFormat{TextureFormat::RGB565, Fix::None, {}};
    if (bits == 16 && alpha) {
        int sr = NibbleShift(m.r), sg = NibbleShift(m.g), sb = NibbleShift(m.b), sa = NibbleShift(m.a);
        // Four single-nibble masks add up to 0xFFFF only when all differ, so two channels sharing
        // a nibble are refused here.
        if (sr < 0 || sg < 0 || sb < 0 || sa < 0 || (m.r | m.g | m.b | m.a) != 0xFFFF) return std::nullopt;
        return PixelFormat{
            TextureFormat::RGBA4444, Fix::Repack4444, {uint8_t(sr), uint8_t(sg), uint8_t(sb), uint8_t(sa)}};
    }
    return std::nullopt;
}

// Reads as far as byte 107 of the header, so Load must have checked the file size first. On
// failure `why` holds the text that Load logs.
std::optional<PixelFormat> ChooseFormat(const uint8_t* h, std::string& why) {
    uint32_t pfFlags = LoadU32LE(h + 80);
    const uint8_t* fourCC = h + 84;
    uint32_t bits = LoadU32LE(h + 88);
    Masks m{LoadU32LE(h + 92), LoadU32LE(h + 96), LoadU32LE(h + 100), LoadU32LE(h + 104)};
    // A FourCC decides alone: the RGB flag and masks are not looked at, even when the code is
    // unknown.
    if (pfFlags & kPfFourCC) {
        if (DdsTextureDecoder::MatchesFourCC(fourCC, "DXT1")) return PixelFormat{TextureFormat::DXT1};
        if (DdsTextureDecoder::MatchesFourCC(fourCC, "DXT5")) return PixelFormat{TextureFormat::DXT5};
        why = "unsupported FourCC";
        return std::nullopt;
    }
    if (pfFlags & kPfRgb) {
        auto f = ChooseRgb(pfFlags, bits, m);
        if (!f) why = "unsupported RGB layout (" + std::to_string(bits) + " bits)";
        return f;
    }
    const bool alphaOnly = (pfFlags & kPfAlphaOnly) != 0, luminance = (pfFlags & kPfLuminance) != 0;
    // Exactly one of the two flags must be set; a file with both or neither is refused. The 8-bit
    // values go to Alpha8 unchanged in either case.
    if (alphaOnly != luminance && bits == 8) return PixelFormat{TextureFormat::Alpha8};
    why = "unsupported pixel format";
    return std::nullopt;
}

void ApplyFix(const PixelFormat& pf, std::span<uint8_t> px) {
    switch (pf.fix) {
    case Fix::None:
        return;
    case Fix::SwapRedBlue:
    case Fix::SwapRedBlueOpaque:
    case Fix::Opaque: {
        // ChooseRgb pairs RGB24 only with SwapRedBlue or None. Making it opaque would write px[i +
        // 3], a byte of the next pixel.
        const size_t step = pf.format == TextureFormat::RGB24 ? 3 : 4;
        const bool swap = pf.fix != Fix::Opaque, opaque = pf.fix != Fix::SwapRedBlue;
        // The loop treats all levels as one run of pixels, which needs no level sizes as long as
        // the data has no row padding.
        for (size_t i = 0; i + step <= px.size(); i += step) {
            if (swap) std::swap(px[i], px[i + 2]);
            if (opaque) px[i + 3] = 255;
        }
        return;
    }
    case Fix::Repack4444:
        for (size_t i = 0; i + 2 <= px.size(); i += 2) {
            uint32_t v = LoadU16LE(&px[i]);
            auto nib = [&](int c) { return (v >> pf.nibbleShift[c]) & 0xF; };
            // Packs the nibbles as R, G, B, A from the top: 0x8F12 with shifts 8, 4, 0 and 12 has
            // R = F, G = 1, B = 2, A = 8 and becomes 0xF128, stored as 0x28, 0xF1.
            uint32_t out = nib(0) << 12 | nib(1) << 8 | nib(2) << 4 | nib(3);
            px[i] = uint8_t(out);
            px[i + 1] = uint8_t(out >> 8);
        }
        return;
    }
}

} // namespace

bool DdsTextureDecoder::IsDds(ByteSpan data) { return BytesMatch(data, 0, "DDS "); }

// The caller must give at least four readable bytes; a text shorter than four never matches, and a
// longer one is compared by its first four.
bool DdsTextureDecoder::MatchesFourCC(const uint8_t* bytes, std::string_view text) {
    if (text.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (bytes[i] != static_cast<uint8_t>(text[i])) return false;
    return true;
}

std::optional<DecodedImage> DdsTextureDecoder::Load(ByteSpan data, int32_t mipsToSkip) {
    if (!IsDds(data)) {
        Fail("not a DDS file");
        return std::nullopt;
    }
    if (data.size() < kHeaderBytes) {
        Fail("the file ends inside its header");
        return std::nullopt;
    }
    const uint8_t* h = data.data();
    if (LoadU32LE(h + 4) != 124) {
        Fail("header size is not 124");
        return std::nullopt;
    }
    uint32_t flags = LoadU32LE(h + 8);
    uint32_t height = LoadU32LE(h + 12), width = LoadU32LE(h + 16);
    if (!PictureSizeAllowed(width, height)) {
        Fail("unsupported size " + std::to_string(width) + " x " + std::to_string(height));
        return std::nullopt;
    }
    // The stored count is used only when its flag is set, and a stored 0 counts as 1.
    uint32_t mipCount = (flags & kFlagMipCount) ? std::max(1u, LoadU32LE(h + 28)) : 1;
    // Taken before the skip, so a file with three levels loaded at its last one is still marked as
    // a mip chain.
    const bool mipChain = mipCount > 1;
    mipCount = std::min(mipCount, FullMipChainLength(width, height));

    std::string why;
    std::optional<PixelFormat> pf = ChooseFormat(h, why);
    if (!pf) {
        Fail(why);
        return std::nullopt;
    }

    // At least one level is left: with 5 levels, a request to skip 9 skips 4, and a negative
    // request skips none.
    const uint32_t skip = uint32_t(std::clamp<int64_t>(mipsToSkip, 0, int64_t(mipCount) - 1));
    size_t offset = kHeaderBytes;
    for (uint32_t i = 0; i < skip; ++i) {
        // The level's size is added before the halving, since it is the larger level that is
        // passed over. Skipping 2 levels of 256 x 64 leaves 64 x 16.
        offset += platform::MipLevelBytes(pf->format, width, height);
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    DecodedImage image;
    if (!image.SetLayout(pf->format, width, height, mipCount - skip)) {
        Fail("unsupported size");
        return std::nullopt;
    }
    // The layout has already sized the pixels for all remaining levels, so this compares the whole
    // chain. The offset is tested first because the subtraction would wrap; extra bytes after the
    // chain are ignored.
    if (offset > data.size() || data.size() - offset < image.pixels.size()) {
        Fail("the pixel data ends before its mip chain");
        return std::nullopt;
    }
    std::copy_n(data.data() + offset, image.pixels.size(), image.pixels.begin());
    ApplyFix(*pf, image.pixels);
    image.mipChain = mipChain;
    return image;
}

} // namespace narravel::player
