#pragma once
// Block decoders: turn DXT1 (BC1), DXT5 (BC3), ETC1, ETC2 RGB and ETC2 RGBA8 (EAC alpha) data into RGBA32
// pixels on the CPU, for devices that cannot sample those formats. Blocks are 4 x 4 pixels, stored row by row of
// blocks; inside a block, pixel i (0..15) is at row i / 4, column i % 4. The output keeps the stored row order (see
// decoded_image.h), and a level whose size is not a multiple of 4 drops the block pixels that lie outside it.
#include <cstdint>
#include <optional>
#include <span>

#include "resources/decoded_image.h"

namespace narravel::player {

class BlockDecoder {
public:
    // One 8-byte DXT1 block into 16 RGBA pixels (64 bytes). In the three-colour mode (first colour not
    // above the second) index 3 is black, transparent when punchThroughAlpha is set, else opaque.
    static void DecodeDxt1Block(const uint8_t* block, uint8_t* out, bool punchThroughAlpha = true);
    // One 16-byte DXT5 block (8 bytes of alpha, then a four-colour block) into 16 RGBA pixels.
    static void DecodeDxt5Block(const uint8_t* block, uint8_t* out);
    // One 8-byte ETC block into 16 opaque RGBA pixels; with etc2 the T, H and planar modes are read too
    // (ETC1 leaves the overflowing differential colours undefined; they wrap here).
    static void DecodeEtcRgbBlock(const uint8_t* block, uint8_t* out, bool etc2);
    // One 16-byte ETC2 RGBA8 block (8 bytes of EAC alpha, then an ETC2 colour block).
    static void DecodeEtc2RgbaBlock(const uint8_t* block, uint8_t* out);

    // One level of width x height: `blocks` must hold MipLevelBytes(format, width, height) bytes and `out`
    // width * height * 4. False for other formats or short spans.
    static bool DecodeLevel(platform::TextureFormat format, std::span<const uint8_t> blocks, uint32_t width,
                            uint32_t height, std::span<uint8_t> out, bool punchThroughAlpha = true);

    // The whole image (every level) as RGBA32 with the same upload settings; none for formats without a
    // CPU decoder here.
    static std::optional<DecodedImage> ToRgba32(const DecodedImage& image, bool punchThroughAlpha = true);
};

} // namespace narravel::player
