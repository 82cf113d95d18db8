#pragma once
// ImageDecoder: the engine's built-in PNG and JPEG decoders, bytes to RGBA32 pixels with row 0 = the top row
// (the order both formats store). PNG through libspng (every colour type and bit depth, tRNS applied, no
// gamma change), JPEG through libturbojpeg (baseline and progressive; greyscale comes out grey).
//
// Outside bytes are untrusted: the size in the header is checked against `maxSide` and `maxPixels` before
// anything is allocated, and a damaged or truncated stream gives no picture and the decoder's reason.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/pixel_buffer.h"

namespace narravel::platform {

struct DecodedPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    PixelBuffer rgba; // width * height * 4 bytes, R G B A, top row first
};

struct ImageDecodeLimits {
    uint32_t maxSide = 16384;
    uint64_t maxPixels = uint64_t(8192) * 8192;
};

class ImageDecoder {
public:
    static bool IsPng(std::span<const uint8_t> data);  // 89 'P' 'N' 'G'
    static bool IsJpeg(std::span<const uint8_t> data); // FF D8 FF

    // PNG or JPEG by their signatures; anything else is refused. On failure `why` says what went wrong.
    static std::optional<DecodedPixels> Decode(std::span<const uint8_t> data, std::string& why,
                                               const ImageDecodeLimits& limits = {});
    static std::optional<DecodedPixels> DecodePng(std::span<const uint8_t> data, std::string& why,
                                                  const ImageDecodeLimits& limits = {});
    static std::optional<DecodedPixels> DecodeJpeg(std::span<const uint8_t> data, std::string& why,
                                                   const ImageDecodeLimits& limits = {});
};

} // namespace narravel::platform
