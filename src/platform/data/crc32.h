#pragma once
// Crc32: the CRC-32 of zlib, gzip and PNG (reflected polynomial 0xEDB88320, register preset to all ones,
// result complemented). Compute over pieces by passing the previous result as `previous`.
#include <cstdint>
#include <span>

namespace narravel::platform {

class Crc32 {
public:
    static uint32_t Compute(std::span<const uint8_t> data, uint32_t previous = 0);
};

} // namespace narravel::platform
