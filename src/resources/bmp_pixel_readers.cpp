/*
 * Turns stored bitmap rows into four-byte R, G, B, A pixels, leaving the rows in file order. The
 * uncompressed readers compare the bytes the picture needs with the bytes left and allocate only
 * when there are enough; the run-length reader allocates first, because its data size does not
 * follow from the picture size. Masked pixels go through one Channel per colour, while indexed and
 * run-length pixels go through the palette, which the caller must have set because it is
 * dereferenced without a test. An empty error in the result means the whole picture was read.
 */
#include "resources/bmp_pixel_readers.h"

#include <bit>
#include <cstring>

namespace narravel::player::bmp {
namespace {

// One colour mask: the value under the mask, moved down, then widened or narrowed to 8 bits.
class Channel {
public:
    // A zero mask returns early, since the code below would divide by a maximum of 0. The table
    // rounds to the nearest value: mask 0x7C00 gives shift 10, 5 bits and a maximum of 31, so 16
    // becomes (4080 + 15) / 31 = 132.
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        shift_ = uint32_t(std::countr_zero(mask));
        // The width runs from the lowest to the highest set bit, so a mask with holes counts them
        // too: 0x5 is 3 bits wide.
        bits_ = 32 - uint32_t(std::countl_zero(mask)) - shift_;
        if (bits_ <= 8) {
            const uint32_t max = (1u << bits_) - 1;
            for (uint32_t v = 0; v <= max; ++v)
                table_[v] = uint8_t((v * 255 + max / 2) / max);
        }
    }
    // Up to 8 bits the shifted value is below 256 and indexes the table directly; wider channels
    // keep their top 8 bits, so a 10-bit 1023 becomes 1023 >> 2 = 255.
    uint8_t operator()(uint32_t px) const {
        if (mask_ == 0) return 0;
        uint32_t v = (px & mask_) >> shift_;
        return bits_ <= 8 ? table_[v] : uint8_t(v >> (bits_ - 8));
    }

private:
    uint32_t mask_ = 0, shift_ = 0, bits_ = 0;
    uint8_t table_[256] = {};
};

// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. The product is taken in 64 bits so that a large width cannot wrap it.
uint64_t RowBytes(uint32_t width, uint32_t bpp) { return (uint64_t(width) * bpp + 31) / 32 * 4; }

// A position past the end counts as nothing left; a plain subtraction would wrap to a huge size.
size_t Available(ByteSpan data, size_t position) { return position <= data.size() ? data.size() - position : 0; }

std::string ShortDataError(ByteSpan data, size_t position, uint64_t need) {
    return "Unexpected end of file. (Have " + std::to_string(data.size()) + " bytes, expected " +
           std::to_string(uint64_t(position) + need) + " bytes)";
}

// The zero fill is what leaves unread pixels transparent black when a reader stops halfway.
void Allocate(BmpImage& image) { image.pixels.assign(size_t(image.Width()) * image.Height() * 4, 0); }

// Alpha that came from bits ordinary writers leave at 0: when no pixel has any, the picture is opaque.
void OpaqueWhenNoAlpha(BmpImage& image, bool anyAlpha) {
    // One pixel with a non-zero alpha is enough to keep every stored alpha, zeros included.
    if (anyAlpha) return;
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
}

// Red sits in the lowest byte of the value, so on a little-endian machine the copy lays the bytes
// down as R, G, B, A.
void Store(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint32_t v = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    std::memcpy(dst, &v, 4);
}

// Generic masked reader for 16, 24 and 32-bit pixels of `bytes` bytes each.
template <int kBytes> void ReadMasked(const uint8_t* src, size_t rowBytes, BmpImage& image) {
    const Channel r(image.redMask), g(image.greenMask), b(image.blueMask), a(image.alphaMask);
    const bool hasAlpha = image.alphaMask != 0;
    const uint32_t w = image.Width(), h = image.Height();
    uint8_t* dst = image.pixels.data();
    uint32_t alphaSeen = 0;
    // The source steps by whole padded rows while the output has no padding, so dst simply runs on
    // from row to row.
    for (uint32_t y = 0; y < h; ++y, src += rowBytes) {
        const uint8_t* s = src;
        for (uint32_t x = 0; x < w; ++x, s += kBytes, dst += 4) {
            uint32_t px = kBytes == 2   ? LoadU16LE(s)
                          : kBytes == 3 ? uint32_t(s[0] | s[1] << 8 | s[2] << 16)
                                        : LoadU32LE(s);
            uint8_t al = hasAlpha ? a(px) : uint8_t(255);
            alphaSeen |= al;
            Store(dst, r(px), g(px), b(px), al);
        }
    }
    if (hasAlpha) OpaqueWhenNoAlpha(image, alphaSeen != 0);
}

} // namespace

ReadResult ReadPixels32(ByteSpan data, size_t position, BmpImage& image) {
    // Rows of 32-bit pixels already end on a 4-byte boundary, so no padding enters the size.
    const uint64_t need = uint64_t(image.Width()) * image.Height() * 4;
    if (Available(data, position) < need) return {"Unexpected end of file.", false};
    Allocate(image);
    const uint8_t* src = data.data() + position;
    const bool bgr = image.redMask == 0xFF0000 && image.greenMask == 0xFF00 && image.blueMask == 0xFF;
    if (bgr && (image.alphaMask == 0 || image.alphaMask == 0xFF000000u)) {
        // The common B, G, R, A / B, G, R, X layout, without per-channel masking.
        const bool hasAlpha = image.alphaMask != 0;
        const size_t n = size_t(image.Width()) * image.Height();
        uint8_t* dst = image.pixels.data();
        uint32_t alphaSeen = 0;
        for (size_t i = 0; i < n; ++i, src += 4, dst += 4) {
            uint32_t v = LoadU32LE(src);
            // Swaps red and blue and keeps green in place: 0x80112233 becomes 0x80332211 when the
            // alpha is kept.
            uint32_t out =
                (v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16 | (hasAlpha ? v & 0xFF000000u : 0xFF000000u);
            // Gathers whole pixels to keep the loop short; the colour bits are masked off in the
            // test after it.
            alphaSeen |= v;
            std::memcpy(dst, &out, 4);
        }
        if (hasAlpha) OpaqueWhenNoAlpha(image, (alphaSeen & 0xFF000000u) != 0);
        return {};
    }
    ReadMasked<4>(src, size_t(image.Width()) * 4, image);
    return {};
}

ReadResult ReadPixels24(ByteSpan data, size_t position, BmpImage& image) {
    const uint64_t rowBytes = RowBytes(image.Width(), 24);
    const uint64_t need = rowBytes * image.Height();
    if (Available(data, position) < need) return {ShortDataError(data, position, need), false};
    Allocate(image);
    const uint8_t* src = data.data() + position;
    if (image.redMask == 0xFF0000 && image.greenMask == 0xFF00 && image.blueMask == 0xFF) {
        const uint32_t w = image.Width(), h = image.Height();
        uint8_t* dst = image.pixels.data();
        for (uint32_t y = 0; y < h; ++y, src += rowBytes) {
            const uint8_t* s = src;
            for (uint32_t x = 0; x < w; ++x, s += 3, dst += 4) {
                uint32_t out = uint32_t(s[2]) | uint32_t(s[1]) << 8 | uint32_t(s[0]) << 16 | 0xFF000000u;
                std::memcpy(dst, &out, 4);
            }
        }
        return {};
    }
    // 24-bit pixels carry no alpha whatever the masks say.
    image.alphaMask = 0;
    ReadMasked<3>(src, size_t(rowBytes), image);
    return {};
}

ReadResult ReadPixels16(ByteSpan data, size_t position, BmpImage& image) {
    const uint64_t rowBytes = RowBytes(image.Width(), 16);
    const uint64_t need = rowBytes * image.Height();
    if (Available(data, position) < need) return {ShortDataError(data, position, need), false};
    Allocate(image);
    ReadMasked<2>(data.data() + position, size_t(rowBytes), image);
    return {};
}

ReadResult ReadIndexed(ByteSpan data, size_t position, BmpImage& image) {
    const uint32_t bpp = image.infoHeader.bitsPerPixel;
    const uint64_t rowBytes = RowBytes(image.Width(), bpp);
    const uint64_t need = rowBytes * image.Height();
    if (Available(data, position) < need) return {ShortDataError(data, position, need), false};
    Allocate(image);
    const std::vector<platform::Color32>& palette = *image.palette;
    const uint32_t w = image.Width(), h = image.Height();
    // Bytes of the row that hold pixels, without the padding, so that the look-ahead below reads 0
    // instead of a padding byte.
    const size_t usedBytes = (size_t(w) * bpp + 7) / 8;
    const uint32_t mask = (1u << bpp) - 1;
    const uint8_t* src = data.data() + position;
    uint8_t* dst = image.pixels.data();
    for (uint32_t y = 0; y < h; ++y, src += rowBytes) {
        for (uint32_t x = 0; x < w; ++x, dst += 4) {
            // Indices are packed from the most significant bit down and may straddle two bytes.
            const size_t bit = size_t(x) * bpp, byte = bit / 8;
            // Two bytes are joined so one shift serves any depth up to 8: with 4 bits, x = 1
            // starts at bit 4 and the shift of 16 - 4 - 4 = 8 brings down the low half of the
            // first byte.
            uint32_t two = uint32_t(src[byte]) << 8 | (byte + 1 < usedBytes ? src[byte + 1] : 0u);
            uint32_t index = (two >> (16 - bpp - bit % 8)) & mask;
            // Not fatal: the pixels stored so far stay and the rest remain transparent black.
            if (index >= palette.size()) return {"Indexed bitmap has indices greater than it's color palette", false};
            const platform::Color32 c = palette[index];
            Store(dst, c.r, c.g, c.b, c.a);
        }
    }
    return {};
}

ReadResult ReadRle(ByteSpan data, size_t position, BmpImage& image, bool rle4) {
    Allocate(image);
    const std::vector<platform::Color32>& palette = *image.palette;
    const uint64_t w = image.Width();
    uint64_t x = 0, y = 0;
    size_t p = position;
    const size_t n = data.size();
    // Stores one pixel and moves x on; null means success. The row is tested before the offset is
    // formed, and an index is not checked against the palette when its pixel is cut at the row
    // end.
    auto put = [&](uint32_t index) -> const char* {
        if (y >= image.Height()) return "Run-length data places a pixel outside the picture";
        if (x >= w) { // a run past the end of its row is cut there rather than spilt into the next row
            ++x;
            return nullptr;
        }
        const uint64_t at = y * w + x;
        if (index >= palette.size()) return "Run-length data uses an index beyond the palette";
        const platform::Color32 c = palette[index];
        Store(image.pixels.data() + at * 4, c.r, c.g, c.b, c.a);
        ++x;
        return nullptr;
    };
    bool ended = false;
    // Codes come in pairs of bytes, so a single byte left over ends the loop.
    while (p < n && n - p >= 2) {
        const uint32_t count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i) {
                // A 4-bit run alternates the two halves of its value: count 5 with 0x12 gives 1,
                // 2, 1, 2, 1.
                uint32_t index = !rle4 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F);
                if (const char* e = put(index)) return {e, true};
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            ended = true;
            break;
        } else if (value == 2) {
            if (n - p < 2) break;
            // A delta may move outside the picture without an error; only a later pixel is tested,
            // in put. The pixels it jumps over stay transparent black.
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            const size_t bytes = rle4 ? (value + 1) / 2 : value;
            if (n - p < bytes) return {"Run-length data ends inside a literal run", true};
            for (uint32_t i = 0; i < value; ++i) {
                uint32_t index = !rle4 ? data[p + i] : (i % 2 == 0 ? data[p + i / 2] >> 4 : data[p + i / 2] & 0x0F);
                if (const char* e = put(index)) return {e, true};
            }
            p += bytes;
            // Literal runs are padded to an even number of bytes. With 4-bit pixels, 5 values take
            // 3 bytes and a pad, while 7 take 4 and none. The clamp to n accepts a file that ends
            // just before its pad byte.
            const bool pad = rle4 ? ((value - 1) & 2) == 0 : (value & 1) != 0;
            if (pad) p = std::min(n, p + 1);
        }
    }
    // Data that runs out before the last row was closed is a cut-off file.
    if (!ended && y < image.Height()) return {"Run-length data ends before the end of the picture", false};
    return {};
}

} // namespace narravel::player::bmp
