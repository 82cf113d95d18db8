#include "resources/webp_texture_decoder.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace narravel::player {
namespace {

void Fail(std::string_view why) { LogPictureError("WebP", why); }

} // namespace

bool WebPTextureDecoder::IsWebP(ByteSpan data) {
    return data.size() >= 16 && BytesMatch(data, 0, "RIFF") && BytesMatch(data, 8, "WEBP");
}

bool WebPTextureDecoder::TryGetSize(ByteSpan data, int32_t& width, int32_t& height) {
    width = height = 0;
    const uint8_t* d = data.data();
    const uint64_t length = data.size();
    uint64_t p = 12;
    while (length >= 8 && p < length - 8) {
        const uint64_t s = LoadU32LE(d + p + 4);
        const bool vp8 = d[p] == 'V' && d[p + 1] == 'P' && d[p + 2] == '8';
        if (vp8 && d[p + 3] == 'L' && p < length - 12) {
            const uint8_t* c = d + p;
            width = ((c[10] & 0x3F) << 8 | c[9]) + 1;
            height = ((c[12] & 0x0F) << 10 | c[11] << 2 | c[10] >> 6) + 1;
            if (width > 0) return true;
        } else if (vp8 && d[p + 3] == ' ' && p < length - 17) {
            const uint8_t* c = d + p;
            width = (c[15] & 0x3F) << 8 | c[14];
            height = (c[17] & 0x3F) << 8 | c[16];
            if (width > 0 && height != 0) return true;
        }
        width = height = 0;
        p = p + s + (s & 1) + 8; // at most 2^32 + 8 past p: no wrap in 64 bits
    }
    return false;
}

void WebPTextureDecoder::FlipRows(uint8_t* pixels, size_t rowBytes, size_t rows) {
    const size_t n = rowBytes * rows;
    if (n < 2 || rows < 2) return;
    std::vector<uint8_t> tmp(rowBytes);
    for (size_t top = 0, bottom = (rows - 1) * rowBytes; top < bottom; top += rowBytes, bottom -= rowBytes) {
        std::memcpy(tmp.data(), pixels + top, rowBytes);
        std::memcpy(pixels + top, pixels + bottom, rowBytes);
        std::memcpy(pixels + bottom, tmp.data(), rowBytes);
    }
}

std::optional<DecodedImage> WebPTextureDecoder::Load(ByteSpan data) {
    int32_t width = 0, height = 0;
    if (!IsWebP(data) || !TryGetSize(data, width, height)) {
        Fail("no still picture found");
        return std::nullopt;
    }
    // The chunk's size fields and the bitstream can disagree; the buffer is sized from what libwebp reads.
    int realWidth = 0, realHeight = 0;
    if (!WebPGetInfo(data.data(), data.size(), &realWidth, &realHeight)) {
        Fail("libwebp cannot read the picture header");
        return std::nullopt;
    }
    if (realWidth != width || realHeight != height) {
        Fail("the picture size does not match its bitstream");
        return std::nullopt;
    }
    if (!PictureSizeAllowed(uint64_t(width), uint64_t(height))) {
        Fail("unsupported size " + std::to_string(width) + " x " + std::to_string(height));
        return std::nullopt;
    }
    DecodedImage image;
    image.SetLayout(platform::TextureFormat::RGBA32, uint32_t(width), uint32_t(height), 1);
    const int stride = width * 4;
    if (!WebPDecodeRGBAInto(data.data(), data.size(), image.pixels.data(), image.pixels.size(), stride)) {
        Fail("libwebp failed to decode the picture");
        return std::nullopt;
    }
    FlipRows(image.pixels.data(), size_t(stride), size_t(height));
    return image;
}

} // namespace narravel::player
