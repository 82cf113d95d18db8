#pragma once
#include <cstddef>
#include <cstdint>

namespace narravel::platform {

// Pixel layouts a texture can hold. Block-compressed formats are uploaded as they are when the device
// supports them; otherwise the loader decodes them to RGBA32 on the CPU first.
enum class TextureFormat : uint8_t {
    RGBA32,     // 8 bits per channel, R G B A in memory order
    BGRA32,     // 8 bits per channel, B G R A in memory order
    ARGB32,     // 8 bits per channel, A R G B in memory order
    RGB24,      // 8 bits per channel, R G B
    RGBA4444,   // 16-bit little-endian, R in the high nibble
    RGB565,     // 16-bit little-endian, R in the high 5 bits
    Alpha8,     // one alpha byte
    R8,         // one red byte
    DXT1,       // BC1, 8 bytes per 4x4 block
    DXT5,       // BC3, 16 bytes per 4x4 block
    ETC1,       // 8 bytes per 4x4 block
    ETC2_RGB,   // 8 bytes per 4x4 block
    ETC2_RGBA8, // 16 bytes per 4x4 block
};

constexpr bool IsBlockCompressed(TextureFormat f) {
    return f == TextureFormat::DXT1 || f == TextureFormat::DXT5 || f == TextureFormat::ETC1 ||
           f == TextureFormat::ETC2_RGB || f == TextureFormat::ETC2_RGBA8;
}

// Bytes of one 4x4 block for compressed formats, of one pixel otherwise.
constexpr size_t FormatUnitBytes(TextureFormat f) {
    switch (f) {
    case TextureFormat::RGBA32:
    case TextureFormat::BGRA32:
    case TextureFormat::ARGB32:
        return 4;
    case TextureFormat::RGB24:
        return 3;
    case TextureFormat::RGBA4444:
    case TextureFormat::RGB565:
        return 2;
    case TextureFormat::Alpha8:
    case TextureFormat::R8:
        return 1;
    case TextureFormat::DXT1:
    case TextureFormat::ETC1:
    case TextureFormat::ETC2_RGB:
        return 8;
    case TextureFormat::DXT5:
    case TextureFormat::ETC2_RGBA8:
        return 16;
    }
    return 0;
}

// Size in bytes of one mip level, or 0 when the size does not fit (callers treat 0 as refused).
constexpr size_t MipLevelBytes(TextureFormat f, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > 65536 || height > 65536) return 0;
    uint64_t units = IsBlockCompressed(f) ? uint64_t((width + 3) / 4) * ((height + 3) / 4) : uint64_t(width) * height;
    return static_cast<size_t>(units * FormatUnitBytes(f));
}

} // namespace narravel::platform
