/*
 * Finds a WebP picture's size by walking the RIFF chunks itself, then lets libwebp decode straight
 * into the image's pixel buffer. Load goes from signature to chunk walk, libwebp's own header
 * reading, size limit and layout, and decodes only once both size readings agree.
 */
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
    // p is the start of a chunk header: four tag bytes, then a little-endian payload size. Passing
    // this test means length is above 20, so the larger subtractions below cannot wrap.
    while (length >= 8 && p < length - 8) {
        const uint64_t s = LoadU32LE(d + p + 4);
        const bool vp8 = d[p] == 'V' && d[p + 1] == 'P' && d[p + 2] == '8';
        if (vp8 && d[p + 3] == 'L' && p < length - 12) {
            const uint8_t* c = d + p;
            // Lossless data holds each side minus one in 14 bits. With c[9] = 0xFF, c[10] = 0xC1,
            // c[11] = 0x3F and c[12] = 0, width is 511 + 1 = 512 and height is (252 | 3) + 1 =
            // 256.
            width = ((c[10] & 0x3F) << 8 | c[9]) + 1;
            height = ((c[12] & 0x0F) << 10 | c[11] << 2 | c[10] >> 6) + 1;
            if (width > 0) return true;
        } else if (vp8 && d[p + 3] == ' ' && p < length - 17) {
            const uint8_t* c = d + p;
            // The top two bits of each 16-bit value are a scaling hint, so the mask drops them;
            // bytes 0x80, 0x02 give 640.
            width = (c[15] & 0x3F) << 8 | c[14];
            height = (c[17] & 0x3F) << 8 | c[16];
            if (width > 0 && height != 0) return true;
        }
        width = height = 0;
        // Payloads are padded to an even length: a chunk at 12 with size 11 puts the next one at
        // 12 + 11 + 1 + 8 = 32.
        p = p + s + (s & 1) + 8; // at most 2^32 + 8 past p: no wrap in 64 bits
    }
    return false;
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
    if (!image.SetLayout(platform::TextureFormat::RGBA32, uint32_t(width), uint32_t(height), 1, false)) {
        Fail("unsupported size " + std::to_string(width) + " x " + std::to_string(height));
        return std::nullopt;
    }
    // libwebp writes every byte of the buffer, bottom row first (the texture's order), so it needs neither
    // zeros before nor a row flip after.
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        Fail("libwebp version mismatch");
        return std::nullopt;
    }
    config.options.flip = 1;
    config.output.colorspace = MODE_RGBA;
    // The pixels stay owned by image: WebPFreeDecBuffer does not free external memory, so it can
    // run before the status check, on success and failure alike.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.pixels.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = image.pixels.size();
    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        Fail("libwebp failed to decode the picture");
        return std::nullopt;
    }
    return image;
}

} // namespace narravel::player
