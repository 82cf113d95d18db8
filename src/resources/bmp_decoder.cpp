/*
 * Reads a BMP picture from memory into a BmpImage and turns that into an RGBA32 image for upload.
 * BmpDecoder::Read takes the stages in a fixed order: headers, colour masks, palette, then the one
 * pixel reader that fits depth and compression, each stage using what the earlier ones stored in
 * the image. A fatal problem gives no image and sets lastError; damage in the pixels alone may set
 * lastError and still return one. Load wraps this with logging and ends in ToTexture, which
 * consumes the image.
 */
#include "resources/bmp_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"
#include "resources/bmp_pixel_readers.h"

namespace narravel::player {
namespace {

// Counts of 32 and more are handled apart because shifting a 32-bit value by 32 is undefined; 16
// gives 0xFFFF.
uint32_t LowBitsMask(int n) {
    if (n < 1) return 0;
    if (n >= 32) return 0xFFFFFFFFu;
    return (1u << n) - 1;
}

// Compressions whose pixels are stored uncoded; the two bit-field kinds only say where the
// channels lie.
bool IsPlain(BmpCompression c) {
    return c == BmpCompression::Rgb || c == BmpCompression::BitFields || c == BmpCompression::AlphaBitFields;
}

bool ReadHeaders(PictureReader& in, BmpImage& image, std::string& error) {
    BmpFileHeader& f = image.fileHeader;
    // The fields are read strictly in file order, so adding or dropping a read shifts everything
    // after it. 0x4D42 is "BM" as a little-endian number.
    f.magic = in.U16();
    if (in.failed() || f.magic != 0x4D42) {
        error = "Not a BMP file";
        return false;
    }
    f.fileSize = in.U32();
    f.reserved = in.U32();
    f.pixelOffset = in.U32();
    BmpInfoHeader& h = image.infoHeader;
    h.headerSize = in.U32();
    if (in.failed()) {
        error = "Unexpected end of file in the headers";
        return false;
    }
    // Refuses the older 12-byte header. Longer ones are accepted, but only their first 40 bytes
    // are read here; ReadMasks looks at some of the rest.
    if (h.headerSize < 40) {
        error = "Unsupported header format";
        return false;
    }
    h.width = in.I32();
    h.height = in.I32();
    h.planes = in.U16();
    h.bitsPerPixel = in.U16();
    h.compression = static_cast<BmpCompression>(in.I32());
    h.imageSize = in.U32();
    h.xPixelsPerMeter = in.I32();
    h.yPixelsPerMeter = in.I32();
    h.colorsUsed = in.U32();
    h.colorsImportant = in.U32();
    // One check stands for the ten reads above, so the values must not be used before it.
    if (in.failed()) {
        error = "Unexpected end of file in the headers";
        return false;
    }
    return true;
}

// Masks: for BitFields they sit right after the 40-byte part of the info header, which is inside a V2+
// header and after a plain one; a V3+ header also carries an alpha mask there. Returns the offset after
// the masks read (0 when none were read), or nullopt when they run past the data.
std::optional<size_t> ReadMasks(ByteSpan data, BmpImage& image, bool alphaFromUnusedBits) {
    const BmpInfoHeader& h = image.infoHeader;
    const BmpCompression c = h.compression;
    // Five bits per channel, the layout of 16-bit pixels that bring no masks of their own. Masks
    // in the file replace these just below.
    if (h.bitsPerPixel <= 23) {
        image.redMask = 0x7C00;
        image.greenMask = 0x03E0;
        image.blueMask = 0x001F;
    }
    size_t end = 0;
    // 54 is the 14-byte file header plus 40 bytes of info header; three masks of 4 bytes then end
    // at 66, and a fourth at 70.
    PictureReader in(data, 54);
    if (c == BmpCompression::BitFields || c == BmpCompression::AlphaBitFields) {
        image.redMask = in.U32();
        image.greenMask = in.U32();
        image.blueMask = in.U32();
        end = 66;
    }
    // Counts the bits that no colour uses as alpha, so it has to follow the mask reads. For 16
    // bits with the default masks this is 0xFFFF ^ 0x7FFF = 0x8000.
    if (alphaFromUnusedBits)
        image.alphaMask = LowBitsMask(h.bitsPerPixel) ^ (image.redMask | image.greenMask | image.blueMask);
    // An explicit alpha mask wins over the derived one. A zero is ignored for BitFields, where it
    // leaves the derived mask standing, but taken as it is for AlphaBitFields.
    if (c == BmpCompression::AlphaBitFields || (c == BmpCompression::BitFields && h.headerSize >= 56)) {
        uint32_t a = in.U32();
        if (c == BmpCompression::AlphaBitFields || a != 0) image.alphaMask = a;
        if (c == BmpCompression::AlphaBitFields) end = 70;
    }
    if (in.failed()) return std::nullopt;
    return end;
}

bool ReadPalette(ByteSpan data, size_t position, BmpImage& image, bool alphaFromUnusedBits) {
    const BmpInfoHeader& h = image.infoHeader;
    // Zero colours used means the full palette of the depth, such as 256 entries for 8 bits or 16
    // for 4.
    const uint64_t n = h.colorsUsed != 0 ? h.colorsUsed : (uint64_t(1) << (h.bitsPerPixel % 32));
    // Dividing the remaining bytes avoids an overflow in n * 4, and testing before the vector is
    // made keeps a huge count in the header from allocating memory.
    if (position > data.size() || (data.size() - position) / 4 < n) return false;
    std::vector<platform::Color32> palette(static_cast<size_t>(n));
    const uint8_t* p = data.data() + position;
    bool anyAlpha = false;
    for (auto& c : palette) {
        // Entries are stored as blue, green, red and a fourth byte, hence the reversed order.
        c = {p[2], p[1], p[0], alphaFromUnusedBits ? p[3] : uint8_t(255)};
        anyAlpha |= c.a != 0;
        p += 4;
    }
    // Writers leave the fourth byte 0 ("reserved"); a palette without any alpha is opaque.
    if (!anyAlpha)
        for (auto& c : palette)
            c.a = 255;
    image.palette = std::move(palette);
    return true;
}

} // namespace

std::string BmpCompressionName(BmpCompression c) {
    switch (c) {
    case BmpCompression::Rgb:
        return "Rgb";
    case BmpCompression::Rle8:
        return "Rle8";
    case BmpCompression::Rle4:
        return "Rle4";
    case BmpCompression::BitFields:
        return "BitFields";
    case BmpCompression::Jpeg:
        return "Jpeg";
    case BmpCompression::Png:
        return "Png";
    case BmpCompression::AlphaBitFields:
        return "AlphaBitFields";
    case BmpCompression::Cmyk:
        return "Cmyk";
    case BmpCompression::CmykRle8:
        return "CmykRle8";
    case BmpCompression::CmykRle4:
        return "CmykRle4";
    }
    // Values outside the enum arrive here because the header field is cast without a check; the
    // number then shows up in the error text.
    return std::to_string(static_cast<int32_t>(c));
}

uint32_t BmpImage::Width() const {
    // Widened to 64 bits first, since the absolute value of the smallest 32-bit integer does not
    // fit in 32 bits.
    return uint32_t(std::min<int64_t>(std::abs(int64_t(infoHeader.width)), UINT32_MAX));
}
uint32_t BmpImage::Height() const {
    return uint32_t(std::min<int64_t>(std::abs(int64_t(infoHeader.height)), UINT32_MAX));
}

DecodedImage BmpImage::ToTexture() && {
    const uint32_t w = Width(), h = Height();
    const size_t rowBytes = size_t(w) * 4;
    if (pixels.size() != rowBytes * h) pixels.assign(rowBytes * h, 0); // no pixels read: transparent black
    // A negative height means the rows were stored top first, so they are swapped end for end to
    // match the usual bottom-first order. With 5 rows, 0 and 4 change places, then 1 and 3, and
    // the middle one stays. The height turns positive afterwards to agree with the data.
    if (infoHeader.height < 0) {
        std::vector<uint8_t> tmp(rowBytes);
        for (uint32_t r = 0; r < h / 2; ++r) {
            uint8_t* a = pixels.data() + r * rowBytes;
            uint8_t* b = pixels.data() + (h - 1 - r) * rowBytes;
            std::memcpy(tmp.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, tmp.data(), rowBytes);
        }
        infoHeader.height = int32_t(h);
    }
    DecodedImage out;
    out.width = w;
    out.height = h;
    out.format = platform::TextureFormat::RGBA32;
    out.pixels = std::move(pixels);
    // A single level at offset 0; its size is read from out.pixels, so this must follow the move
    // above.
    out.mips.push_back({w, h, 0, out.pixels.size()});
    out.mipChain = true;
    out.generateMips = true;
    out.readable = true;
    return out;
}

std::optional<BmpImage> BmpDecoder::Read(ByteSpan data) {
    lastError.reset();
    BmpImage image;
    PictureReader in(data);
    std::string error;
    if (!ReadHeaders(in, image, error)) {
        lastError = error;
        return std::nullopt;
    }
    const BmpInfoHeader& h = image.infoHeader;
    const BmpCompression c = h.compression;
    const int32_t cv = static_cast<int32_t>(c);
    // Lets through the values 0 to 3 and 6, which leaves out embedded JPEG and PNG data and the
    // CMYK kinds.
    if (!(cv >= 0 && cv <= 3) && cv != 6) {
        lastError = "Unsupported image format: " + BmpCompressionName(c);
        return std::nullopt;
    }
    // Tested before a pixel reader runs, as both sides come straight from the file.
    if (!PictureSizeAllowed(image.Width(), image.Height())) {
        lastError = "Unsupported picture size: " + std::to_string(h.width) + " x " + std::to_string(h.height);
        return std::nullopt;
    }
    // The sum is made in 64 bits, because a header size near the 32-bit limit would wrap to a
    // small number and pass.
    if (uint64_t(h.headerSize) + 14 > data.size()) {
        lastError = "Unexpected end of file in the headers";
        return std::nullopt;
    }
    std::optional<size_t> masksEnd = ReadMasks(data, image, alphaFromUnusedBits);
    if (!masksEnd) {
        lastError = "Unexpected end of file in the colour masks";
        return std::nullopt;
    }
    const uint16_t bpp = h.bitsPerPixel;
    // Depths up to 8 bits need a palette; deeper pictures may carry one too, which is read when
    // the header counts its colours.
    if (h.colorsUsed != 0 || bpp <= 8) {
        // The palette follows whichever ends later, header or masks. A 40-byte header with
        // BitFields gives max(54, 66) = 66, a 124-byte one max(138, 66) = 138.
        size_t palettePos = std::max<size_t>(14 + size_t(h.headerSize), *masksEnd);
        if (!ReadPalette(data, palettePos, image, alphaFromUnusedBits)) {
            lastError = "Unexpected end of file in the palette";
            return std::nullopt;
        }
    }
    const size_t position = image.fileHeader.pixelOffset;
    const bool plain = IsPlain(c), hasPalette = image.palette.has_value();
    bmp::ReadResult result;
    // Depth and compression must fit together: Rle8 with 4 bits per pixel, for instance, matches
    // no branch and ends as unsupported.
    if (bpp == 32 && plain)
        result = bmp::ReadPixels32(data, position, image);
    else if (bpp == 24 && plain)
        result = bmp::ReadPixels24(data, position, image);
    else if (bpp == 16 && plain)
        result = bmp::ReadPixels16(data, position, image);
    else if (bpp == 8 && c == BmpCompression::Rle8 && hasPalette)
        result = bmp::ReadRle(data, position, image, false);
    else if (bpp == 4 && c == BmpCompression::Rle4 && hasPalette)
        result = bmp::ReadRle(data, position, image, true);
    else if (bpp >= 1 && bpp <= 8 && plain && hasPalette)
        result = bmp::ReadIndexed(data, position, image);
    else {
        lastError = "Unsupported file format: " + BmpCompressionName(c) + " BPP: " + std::to_string(bpp);
        return std::nullopt;
    }
    // A message without the fatal flag leaves lastError set beside a returned image, so callers
    // have to look at both.
    if (!result.error.empty()) lastError = result.error;
    if (result.fatal) return std::nullopt;
    return image;
}

std::optional<DecodedImage> BmpDecoder::Load(ByteSpan data) {
    BmpDecoder decoder;
    // Makes ReadMasks derive an alpha mask from unused bits and ReadPalette take the fourth byte
    // of an entry as alpha.
    decoder.alphaFromUnusedBits = true;
    std::optional<BmpImage> image = decoder.Read(data);
    if (!image) {
        LogPictureError("BMP", decoder.lastError.value_or("unreadable file"));
        return std::nullopt;
    }
    if (decoder.lastError) platform::Log::Error("Damaged BMP picture, showing the pixels read: " + *decoder.lastError);
    return std::move(*image).ToTexture();
}

} // namespace narravel::player
