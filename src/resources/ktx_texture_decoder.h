#pragma once
// KtxTextureDecoder: Khronos KTX 1.1 files into a DecodedImage. The texture loader asks IsKtx after its WebP
// and HEIC probes and before DDS.
//
// Accepted: little-endian files (endianness word 0x04030201) of one 2D picture (no array elements, one face,
// depth 0 or 1) in GL_RGB / GL_RGB8, GL_RGBA / GL_RGBA8, GL_RGBA4, GL_RGB565, S3TC DXT1 (RGBA) and DXT5, ETC1,
// ETC2 RGB and ETC2 RGBA8. PVRTC and ETC2 with punch-through alpha have no texture format on our devices and
// are refused. Each level's imageSize must match its size (rows padded to 4 bytes as the format requires);
// the row padding is removed from every level. Rows keep their stored order (the first stored row is the
// bottom row). Damaged files give a logged error and no image.
#include <optional>

#include "resources/decoded_image.h"
#include "resources/picture_format.h"

namespace narravel::player {

class KtxTextureDecoder {
public:
    static constexpr size_t kHeaderBytes = 64;

    static bool IsKtx(ByteSpan data);
    static std::optional<DecodedImage> Load(ByteSpan data);
};

} // namespace narravel::player
