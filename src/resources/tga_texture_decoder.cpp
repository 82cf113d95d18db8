/*
 * Decodes TGA files into a DecodedImage. Load reads the header, refuses what it cannot handle, has
 * ReadPixels unpack the stored pixels, and then flips or mirrors them according to the descriptor
 * bits. ReadPixels has two branches, a straight copy and DecodeRle, and both pass pixels through
 * CopyPixels, so 24-bit data leaves either one in R, G, B order. Sizes are checked against the
 * file length before the output is allocated. Header checks must come before ReadPixels, which
 * relies on a pixel depth of at most 32 bits.
 */
#include "resources/tga_texture_decoder.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace narravel::player {
namespace {

using platform::TextureFormat;

void Fail(std::string_view why) { LogPictureError("TGA", why); }

// Copies n pixels of bpp bytes, swapping bytes 0 and 2 when bpp is 3 (B, G, R becomes R, G, B).
void CopyPixels(const uint8_t* src, uint8_t* dst, size_t n, size_t bpp) {
    // Source and destination must not overlap: the swap would read a byte it has already
    // overwritten, and memcpy does not allow it either.
    if (bpp == 3) {
        for (size_t i = 0; i < n; ++i, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    } else {
        std::memcpy(dst, src, n * bpp);
    }
}

// Fills out completely or fails; out must already have its final size, a multiple of bpp, and bpp
// may be at most 4 because of the px buffer. Packets are written one after another without regard
// to rows, so one may cross a row end. Bytes left after the last needed packet are ignored.
bool DecodeRle(ByteSpan data, size_t start, size_t bpp, platform::PixelBuffer& out, std::string& why) {
    const uint8_t* src = data.data() + start;
    const uint8_t* end = data.data() + data.size();
    uint8_t* dst = out.data();
    uint8_t* dstEnd = out.data() + out.size();
    while (dst < dstEnd) {
        if (src >= end) {
            why = "run-length data ends early";
            return false;
        }
        const uint8_t h = *src++;
        // The low seven bits hold the count less one, and the top bit marks a run. So 0x82 means
        // one stored pixel repeated 3 times, and 0x02 means 3 separate pixels, which at 3 bytes
        // each take 9 bytes.
        const size_t count = size_t(h & 0x7F) + 1;
        // Checked before any write, so a packet too long for the space left is refused, not cut
        // short.
        if (size_t(dstEnd - dst) < count * bpp) {
            why = "a packet runs past the end of the picture";
            return false;
        }
        const size_t need = h < 128 ? count * bpp : bpp;
        if (size_t(end - src) < need) {
            why = "run-length data ends early";
            return false;
        }
        if (h < 128) {
            CopyPixels(src, dst, count, bpp);
            dst += count * bpp;
        } else {
            uint8_t px[4];
            // The pixel is converted once and then repeated, so the channel swap is not done again
            // for each copy.
            CopyPixels(src, px, 1, bpp);
            for (size_t i = 0; i < count; ++i, dst += bpp)
                std::memcpy(dst, px, bpp);
        }
        src += need;
    }
    return true;
}

void FlipRows(platform::PixelBuffer& px, size_t rowBytes, size_t rows) {
    std::vector<uint8_t> tmp(rowBytes);
    // Swaps rows from the outside in. With 5 rows, 0 and 4 then 1 and 3 change places, and row 2
    // stays.
    for (size_t r = 0; r < rows / 2; ++r) {
        uint8_t* a = px.data() + r * rowBytes;
        uint8_t* b = px.data() + (rows - 1 - r) * rowBytes;
        std::memcpy(tmp.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, tmp.data(), rowBytes);
    }
}

// Reverses whole pixels, not bytes, so the channel order is kept. The width must be at least 1, as
// width - 1 is unsigned.
void MirrorRows(platform::PixelBuffer& px, size_t width, size_t rows, size_t bpp) {
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* row = px.data() + r * width * bpp;
        for (size_t a = 0, b = width - 1; a < b; ++a, --b)
            std::swap_ranges(row + a * bpp, row + (a + 1) * bpp, row + b * bpp);
    }
}

} // namespace

// Multi-byte fields are little-endian whatever the machine: bytes 0x00 0x02 at offset 12 give a
// width of 512. The values are not judged here; IsSupported and Load do that. The file's bytes
// stay with the header for ReadPixels.
std::optional<TgaHeader> TgaHeader::Read(ByteSpan data) {
    if (data.size() < kBytes) return std::nullopt;
    const uint8_t* p = data.data();
    TgaHeader h;
    h.idLength = p[0];
    h.colorMapType = p[1];
    h.imageType = p[2];
    h.colorMapFirstEntry = LoadU16LE(p + 3);
    h.colorMapLength = LoadU16LE(p + 5);
    h.colorMapEntrySize = p[7];
    h.xOrigin = LoadU16LE(p + 8);
    h.yOrigin = LoadU16LE(p + 10);
    h.width = LoadU16LE(p + 12);
    h.height = LoadU16LE(p + 14);
    h.pixelDepth = p[16];
    h.imageDescriptor = p[17];
    h.bytes = data;
    return h;
}

bool TgaHeader::IsSupported() const {
    return colorMapType == 0 && colorMapFirstEntry == 0 && colorMapLength == 0 && colorMapEntrySize == 0 &&
           (pixelDepth == 8 || pixelDepth == 24 || pixelDepth == 32);
}

bool TgaHeader::ReadPixels(platform::PixelBuffer& out, std::string& why) const {
    const size_t bpp = size_t(pixelDepth) / 8;
    const size_t pixels = size_t(width) * size_t(height);
    // The optional ID field lies between header and pixels: an ID of 10 bytes puts the pixels at
    // offset 28. No colour map has to be skipped, since IsSupported demands a map length of 0.
    const size_t start = kBytes + size_t(idLength);
    if (bpp == 0 || start > bytes.size()) {
        why = "the file ends before its pixel data";
        return false;
    }
    const size_t available = bytes.size() - start;
    if (!IsRunLengthEncoded()) {
        // Dividing the bytes at hand avoids a product that could overflow for a large size.
        if (available / bpp < pixels) {
            why = "the pixel data ends early";
            return false;
        }
        out.resize(pixels * bpp);
        CopyPixels(bytes.data() + start, out.data(), pixels, bpp);
        return true;
    }
    // A packet of 1 + bpp bytes yields at most 128 pixels: refuse a size the data cannot hold before
    // allocating for it.
    if ((available / (1 + bpp) + 1) * 128 < pixels) {
        why = "the run-length data is too short for the picture size";
        return false;
    }
    out.resize(pixels * bpp);
    return DecodeRle(bytes, start, bpp, out, why);
}

bool TgaTextureDecoder::IsTga(ByteSpan data) {
    std::optional<TgaHeader> h = TgaHeader::Read(data);
    return h && h->IsSupported();
}

std::optional<DecodedImage> TgaTextureDecoder::Load(ByteSpan data) {
    std::optional<TgaHeader> h = TgaHeader::Read(data);
    if (!h || !h->IsSupported()) {
        Fail("not a supported TGA file");
        return std::nullopt;
    }
    // IsSupported lets a depth of 8 through, so it has to stop here: the format choice below
    // treats everything but 3 bytes per pixel as BGRA32.
    if (h->pixelDepth == 8) {
        Fail("8-bit pictures are not supported");
        return std::nullopt;
    }
    if (!PictureSizeAllowed(uint64_t(h->width), uint64_t(h->height))) {
        Fail("unsupported size " + std::to_string(h->width) + " x " + std::to_string(h->height));
        return std::nullopt;
    }
    const size_t bpp = size_t(h->pixelDepth) / 8;
    DecodedImage image;
    image.width = uint32_t(h->width);
    image.height = uint32_t(h->height);
    image.format = bpp == 3 ? TextureFormat::RGB24 : TextureFormat::BGRA32;
    std::string why;
    if (!h->ReadPixels(image.pixels, why)) {
        Fail(why);
        return std::nullopt;
    }
    // Bit 0x20 means the file stores its top row first, so the rows are turned round to start at
    // the bottom.
    if (h->imageDescriptor & 0x20) FlipRows(image.pixels, image.width * bpp, image.height);
    if (h->imageDescriptor & 0x10) MirrorRows(image.pixels, image.width, image.height, bpp);
    // The single level spans the whole buffer; TextureLoader::Upload returns null for an image
    // that lists no level.
    image.mips.push_back({image.width, image.height, 0, image.pixels.size()});
    return image;
}

} // namespace narravel::player
