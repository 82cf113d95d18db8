#include "platform/data/crc32.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace narravel::platform {

uint32_t Crc32::Compute(std::span<const uint8_t> data, uint32_t previous) {
    uLong crc = previous;
    const uint8_t* p = data.data();
    size_t left = data.size();
    // zlib takes a 32-bit length; feed larger buffers in pieces.
    while (left > 0) {
        const size_t n = std::min<size_t>(left, std::numeric_limits<uInt>::max());
        crc = crc32(crc, p, static_cast<uInt>(n));
        p += n;
        left -= n;
    }
    return static_cast<uint32_t>(crc);
}

} // namespace narravel::platform
