#pragma once
// DecodedImage: a picture decoded on the CPU by one of the picture decoders (DDS, KTX, BMP, TGA, WebP),
// waiting for the texture loader to upload it.
//
// Layout:
// - `pixels` holds every mip level packed one after the other; `mips[i]` says where level i lies and how
//   big it is. Level 0 is the full picture, each next level half the size of the one before (integer
//   halving, at least 1). A file may carry fewer levels than a full chain; the uploader then caps the
//   texture's highest level at mips.size() - 1.
// - Row order: row 0 of every level is the texture's bottom row, the first row the device receives (v = 0).
//   BMP, TGA and WebP are turned into that order from their files' own orientation; DDS and KTX keep their
//   stored order (the first stored row becomes the bottom row), as the pictures made for the player expect.
// - Block-compressed levels hold 4 x 4 blocks in stored order; block_decoder.h turns them into RGBA32 where
//   the device cannot sample them.
// - `mipChain`, `generateMips` and `readable` are the upload settings each decoder asks for.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/pixel_buffer.h"
#include "platform/gfx/texture_format.h"

namespace narravel::player {

struct DecodedMipLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t offset = 0; // into DecodedImage::pixels
    size_t size = 0;   // bytes
};

struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    platform::TextureFormat format = platform::TextureFormat::RGBA32;
    platform::PixelBuffer pixels; // resize does not zero-fill: decoders write every byte
    std::vector<DecodedMipLevel> mips;
    bool mipChain = false;     // create the texture with a mip chain
    bool generateMips = false; // compute the levels past mips on upload instead of taking them as given
    bool readable = false;     // keep the CPU copy after upload

    // Sizes the image for `levels` levels of `format` starting at width x height and zero-fills pixels
    // (without zeroFill the bytes are left for a decoder that writes every one of them).
    // False (and an empty image) when a level size is refused by MipLevelBytes.
    bool SetLayout(platform::TextureFormat f, uint32_t w, uint32_t h, uint32_t levels, bool zeroFill = true);

    std::span<const uint8_t> Level(size_t i) const { return {pixels.data() + mips[i].offset, mips[i].size}; }
    std::span<uint8_t> Level(size_t i) { return {pixels.data() + mips[i].offset, mips[i].size}; }
};

// Number of levels of a full chain for a picture of w x h (1 for 1 x 1).
uint32_t FullMipChainLength(uint32_t w, uint32_t h);

} // namespace narravel::player
