#pragma once
// Builders of small picture files (BMP, TGA, DDS, KTX, HEIC boxes, WebP chunk lists) for decoder tests,
// fuzz seeds and benchmarks. Each builder writes the headers from a plain spec and appends the pixel bytes
// it is given, so a test states exactly what the file holds.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/pixel_buffer.h"

namespace narravel::platform {
// Decoded pixels compared with plain bytes in tests (found through the buffer's allocator type).
inline bool operator==(const PixelBuffer& a, const std::vector<uint8_t>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
} // namespace narravel::platform

namespace narravel::test {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& b, uint32_t v);
void PutU32(Bytes& b, uint32_t v);
void PutU32BE(Bytes& b, uint32_t v);
void PutText(Bytes& b, std::string_view text);

// --- BMP ---------------------------------------------------------------------------------------------
struct BmpSpec {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitsPerPixel = 24;
    int32_t compression = 0;
    uint32_t headerSize = 40;
    // Written when compression is BitFields (3) or AlphaBitFields (6): inside a V2+ header, else after it.
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    bool writeAlphaMask = false;   // also write alphaMask (AlphaBitFields, or V3+ headers)
    std::vector<uint32_t> palette; // 0xXXRRGGBB words, written B, G, R, X
    uint32_t colorsUsed = 0;       // 0 with a palette shorter than 2^bpp writes the palette's size
    Bytes pixelData;
};
Bytes MakeBmp(const BmpSpec& spec);

// Packs rows of `bitsPerPixel`-bit values (MSB first below 8 bits, little-endian bytes above) with each
// row padded to 4 bytes. values is row-major, first stored row first.
Bytes PackBmpRows(const std::vector<uint32_t>& values, int width, int height, int bitsPerPixel);

// --- TGA ---------------------------------------------------------------------------------------------
struct TgaSpec {
    uint8_t imageType = 2;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t pixelDepth = 24;
    uint8_t imageDescriptor = 0;
    uint8_t colorMapType = 0;
    uint16_t colorMapLength = 0;
    std::string id;
    Bytes pixelData;
};
Bytes MakeTga(const TgaSpec& spec);
// Run-length encodes pixels of bpp bytes: repeated pixels become run packets, others raw packets.
Bytes TgaRunLengthEncode(const Bytes& pixels, int bpp);

// --- DDS ---------------------------------------------------------------------------------------------
struct DdsSpec {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t flags = 0x1007;
    uint32_t mipCount = 0;
    uint32_t pfFlags = 0x4;
    std::string fourCC = "DXT1";
    uint32_t bitCount = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    uint32_t headerSize = 124;
    Bytes data;
};
Bytes MakeDds(const DdsSpec& spec);

// --- KTX 1.1 -----------------------------------------------------------------------------------------
struct KtxSpec {
    uint32_t endianness = 0x04030201;
    uint32_t glType = 0;
    uint32_t glFormat = 0;
    uint32_t glInternalFormat = 0x1908;
    int32_t width = 1;
    int32_t height = 1;
    uint32_t depth = 0;
    uint32_t arrayElements = 0;
    uint32_t faces = 1;
    std::vector<Bytes> levels; // each written as imageSize + bytes + padding to 4
    Bytes keyValue;
    int64_t levelCountOverride = -1;    // numberOfMipmapLevels when >= 0, else levels.size()
    int64_t keyValueBytesOverride = -1; // bytesOfKeyValueData when >= 0
};
Bytes MakeKtx(const KtxSpec& spec);

// --- ISO boxes / HEIC --------------------------------------------------------------------------------
Bytes IsoBox(std::string_view type, const Bytes& content);
// ftyp with the brand, then meta (version/flags) > iprp > ipco > ispe (version/flags, width, height).
Bytes MakeHeic(std::string_view brand, uint32_t width, uint32_t height);

// --- WebP container ----------------------------------------------------------------------------------
// "RIFF", size, "WEBP" and the chunks as given (each FourCC + size + data + pad byte when odd).
struct RiffChunk {
    std::string fourCC;
    Bytes data;
};
Bytes MakeRiffWebP(const std::vector<RiffChunk>& chunks);

// --- Block-compressed data ---------------------------------------------------------------------------
std::array<uint8_t, 8> Dxt1Block(uint16_t c0, uint16_t c1, uint32_t indices);
std::array<uint8_t, 16> Dxt5Block(uint8_t a0, uint8_t a1, uint64_t alphaIndices, uint16_t c0, uint16_t c1,
                                  uint32_t indices);

// RGBA32 bytes -> one 0xRRGGBBAA word per pixel, for readable expectations.
std::vector<uint32_t> RgbaWords(const std::vector<uint8_t>& px);
std::vector<uint32_t> RgbaWords(const platform::PixelBuffer& px);
std::vector<uint32_t> RgbaWords(const uint8_t* px, size_t size);
// Concatenation, for box and chunk lists.
Bytes operator+(Bytes a, const Bytes& b);
// True when the bytes hold the text somewhere.
bool BytesContain(const Bytes& bytes, std::string_view text);
template <class Span> Bytes ToBytes(const Span& s) { return Bytes(s.begin(), s.end()); }

} // namespace narravel::test
