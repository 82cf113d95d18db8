#pragma once
// BmpDecoder: Windows bitmaps into a BmpImage (headers, masks, palette, RGBA pixels); BmpImage::ToTexture
// makes the DecodedImage the texture loader uploads (RGBA32, mips computed on upload, kept readable).
// The texture loader sends every file that starts with "BM" here through BmpDecoder::Load, which reads with
// alphaFromUnusedBits on.
//
// Handled: info headers of 40 bytes and longer (V2..V5), 1 to 8-bit indexed, 16, 24 and 32-bit pixels,
// BitFields and AlphaBitFields masks (also those inside V2+ headers), RLE8 and RLE4, top-down files.
// Refused: JPEG/PNG payloads, CMYK, OS/2 core headers.
//
// Damaged files: a file cut inside its headers, masks or palette gives no picture, and so does run-length
// data that places a pixel below the last row, uses an index beyond the palette or ends inside a literal
// run. Pixel data that is too short, an index beyond the palette in an uncompressed file, or run-length
// data that stops before the end of the picture still give a picture of the stored size (the pixels read
// so far, the rest transparent black), so bounds and hit tests keep working; Load logs the reason.
//
// Chosen readings (where this decoder reads more files, or reads them as their writers meant):
// - Channels narrower than 8 bits are scaled to 0..255 (a 5-bit 31 is 255), not left at their raw value.
// - With alphaFromUnusedBits, alpha comes from the bits no colour mask uses (or the palette's fourth
//   byte); when every such alpha is 0 the picture is taken as opaque, as ordinary writers leave those
//   bits clear.
// - BitFields masks inside a V2+ header (at offset 54) are read there, and a V3+ header's alpha mask is
//   used for BitFields too when it is not 0.
// - A run-length run or delta that goes past the end of its row is cut there (it never spills into the
//   next row).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "resources/decoded_image.h"
#include "resources/picture_format.h"

namespace narravel::player {

enum class BmpCompression : int32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6,
    Cmyk = 11,
    CmykRle8 = 12,
    CmykRle4 = 13,
};

// Member name of a compression value, or its decimal value when it has none.
std::string BmpCompressionName(BmpCompression c);

struct BmpFileHeader {
    uint16_t magic = 0;
    uint32_t fileSize = 0;
    uint32_t reserved = 0;
    uint32_t pixelOffset = 0;
};

struct BmpInfoHeader {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // negative: rows stored top row first
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    BmpCompression compression = BmpCompression::Rgb;
    uint32_t imageSize = 0;
    int32_t xPixelsPerMeter = 0;
    int32_t yPixelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};

struct BmpImage {
    BmpFileHeader fileHeader;
    BmpInfoHeader infoHeader;
    uint32_t redMask = 0xFF0000;
    uint32_t greenMask = 0xFF00;
    uint32_t blueMask = 0xFF;
    uint32_t alphaMask = 0;
    std::optional<std::vector<platform::Color32>> palette;
    // |width| x |height| pixels, R G B A bytes, row-major; row 0 is the first row stored in the file.
    platform::PixelBuffer pixels;

    uint32_t Width() const;
    uint32_t Height() const;
    // Hands the pixels over as the texture's data (bottom row first: a top-down file is reversed here).
    DecodedImage ToTexture() &&;
};

class BmpDecoder {
public:
    bool alphaFromUnusedBits = false;
    std::optional<std::string> lastError;

    // None for files it cannot read; an image with lastError set when the pixel data stops early (pixels
    // not read stay transparent black).
    std::optional<BmpImage> Read(ByteSpan data);

    // The texture loader's road: alphaFromUnusedBits on; any lastError is logged, and the picture read so
    // far is still given when Read gave one.
    static std::optional<DecodedImage> Load(ByteSpan data);
};

} // namespace narravel::player
