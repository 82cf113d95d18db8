/*
 * Turns a format and size into the table of packed mip levels that decoders fill, and counts the
 * levels of a full chain.
 */
#include "resources/decoded_image.h"

#include <algorithm>

namespace narravel::player {

bool DecodedImage::SetLayout(platform::TextureFormat f, uint32_t w, uint32_t h, uint32_t levels, bool zeroFill) {
    width = w;
    height = h;
    format = f;
    mips.clear();
    pixels.clear();
    size_t total = 0;
    for (uint32_t i = 0; i < levels; ++i) {
        size_t bytes = platform::MipLevelBytes(f, w, h);
        if (bytes == 0) {
            mips.clear();
            return false;
        }
        // The offset is the total before this level is added, so levels of 64, 16 and 4 bytes
        // start at 0, 64 and 80.
        mips.push_back({w, h, total, bytes});
        total += bytes;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    if (zeroFill)
        pixels.assign(total, 0);
    else
        pixels.resize(total);
    return true;
}

uint32_t FullMipChainLength(uint32_t w, uint32_t h) {
    uint32_t side = std::max(w, h);
    uint32_t n = 1;
    while (side > 1) {
        side /= 2;
        ++n;
    }
    return n;
}

} // namespace narravel::player
