#pragma once
// DdsTextureDecoder: DirectDraw Surface files (DXT1, DXT5 and the uncompressed layouts below) into a
// DecodedImage, without decoding blocks. The texture loader asks IsDds after its WebP, HEIC and KTX probes
// and then calls Load with -1 (skip no mip levels).
//
// Accepted pixel formats: FourCC "DXT1" / "DXT5"; RGB 24-bit and 32-bit with R, G, B in bytes (either byte
// order; B, G, R files are swapped to R, G, B; 32-bit without alpha flag gets opaque alpha); RGB 5-6-5;
// 16-bit 4-4-4-4 with alpha (repacked to RGBA4444); 8-bit alpha-only or luminance (both as Alpha8).
// Everything else (DXT3, DX10 headers, ...) is refused. Rows stay in stored order; levels are the file's own
// (a count beyond the full chain is capped). Damaged files give a logged error and no image.
#include <cstdint>
#include <optional>
#include <string_view>

#include "resources/decoded_image.h"
#include "resources/picture_format.h"

namespace narravel::player {

class DdsTextureDecoder {
public:
    static constexpr size_t kHeaderBytes = 128;

    static bool IsDds(ByteSpan data);
    // mipsToSkip drops that many of the largest levels (negative: none; at most all but the last).
    static std::optional<DecodedImage> Load(ByteSpan data, int32_t mipsToSkip = -1);
    static bool MatchesFourCC(const uint8_t* bytes, std::string_view text);
};

} // namespace narravel::player
