#pragma once
// WebPTextureDecoder: WebP pictures (lossy, lossless, with alpha) into an RGBA32 DecodedImage through
// libwebp, which writes the rows straight into the image in the texture's order (bottom row first). The
// texture loader asks IsWebP first of its own probes. The size is taken from the first top-level "VP8 " or
// "VP8L" chunk, so animations (frames inside "ANMF") give no image. No mips. Failures give a logged error
// and no image.
#include <cstdint>
#include <optional>

#include "resources/decoded_image.h"
#include "resources/picture_format.h"

namespace narravel::player {

class WebPTextureDecoder {
public:
    static bool IsWebP(ByteSpan data);
    static bool TryGetSize(ByteSpan data, int32_t& width, int32_t& height);
    static std::optional<DecodedImage> Load(ByteSpan data);
};

} // namespace narravel::player
