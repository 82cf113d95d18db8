/*
 * Builds small image files byte by byte, so that tests can feed decoders exact headers, including
 * ones that contradict the data. The Put helpers append numbers and text to a growing buffer, and
 * each Make function writes its container's fields in file order on top of them. Pixel data is
 * taken as given; PackBmpRows, TgaRunLengthEncode and the Dxt block functions prepare it
 * beforehand. RgbaWords turns pixels into words that are easy to compare.
 */
#include "support/picture_fixtures.h"

#include <algorithm>

namespace narravel::test {

// Low byte first: 0x1234 is written as 34 12. Bits above the lowest 16 are dropped.
void PutU16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// High byte first, as ISO media boxes need; the other formats here use PutU32.
void PutU32BE(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void PutText(Bytes& b, std::string_view text) { b.insert(b.end(), text.begin(), text.end()); }

Bytes MakeBmp(const BmpSpec& s) {
    const bool masks = s.compression == 3 || s.compression == 6;
    // Masks inside a V2+ header take its bytes 40.., otherwise they follow a 40-byte header.
    const uint32_t maskBytes = (masks ? 12u : 0u) + (s.writeAlphaMask ? 4u : 0u);
    // With a 40-byte header and three masks, 40 is less than 52, so 12 extra bytes follow the
    // header and the palette starts at 14 + 40 + 12 = 66. A 124-byte header has room for them, and
    // the palette starts at 138.
    const uint32_t extraAfterHeader = s.headerSize >= 40 + maskBytes ? 0 : maskBytes;
    const uint32_t paletteOffset = 14 + s.headerSize + extraAfterHeader;
    const uint32_t pixelOffset = paletteOffset + uint32_t(s.palette.size()) * 4;
    Bytes b;
    PutText(b, "BM");
    PutU32(b, pixelOffset + uint32_t(s.pixelData.size()));
    PutU32(b, 0);
    PutU32(b, pixelOffset);
    PutU32(b, s.headerSize);
    PutU32(b, uint32_t(s.width));
    PutU32(b, uint32_t(s.height));
    PutU16(b, 1);
    PutU16(b, s.bitsPerPixel);
    PutU32(b, uint32_t(s.compression));
    PutU32(b, uint32_t(s.pixelData.size()));
    PutU32(b, 2835);
    PutU32(b, 2835);
    // A palette shorter than 2^bpp needs its count in the header.
    const bool shortPalette = !s.palette.empty() && s.bitsPerPixel <= 8 && s.palette.size() != (1u << s.bitsPerPixel);
    PutU32(b, s.colorsUsed == 0 && shortPalette ? uint32_t(s.palette.size()) : s.colorsUsed);
    PutU32(b, 0);
    if (masks) {
        PutU32(b, s.redMask);
        PutU32(b, s.greenMask);
        PutU32(b, s.blueMask);
    }
    if (s.writeAlphaMask) PutU32(b, s.alphaMask);
    // A 124-byte header without masks has 54 bytes written so far, and this fills it with zeros up
    // to 138. The palette and pixels must start exactly at the offsets computed above.
    b.resize(paletteOffset, 0); // rest of a long header
    for (uint32_t c : s.palette)
        PutU32(b, c);
    b.insert(b.end(), s.pixelData.begin(), s.pixelData.end());
    return b;
}

// Needs width * height values and keeps their row order, so a caller who wants bottom-up rows
// passes them that way.
Bytes PackBmpRows(const std::vector<uint32_t>& values, int width, int height, int bpp) {
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes of which the last 3 stay zero.
    const size_t rowBytes = (size_t(width) * bpp + 31) / 32 * 4;
    Bytes out(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out.data() + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            uint32_t v = values[size_t(y) * width + x];
            if (bpp >= 8) {
                // The low byte goes first, so a 24-bit value 0xRRGGBB is stored as blue, green,
                // red.
                for (int i = 0; i < bpp / 8; ++i)
                    row[x * (bpp / 8) + i] = uint8_t(v >> (8 * i));
            } else {
                // Pixels below 8 bits fill each byte from its high end. At 4 bits, value 5 at x =
                // 1 sets bits 5 and 7 counted from the left, which gives 0x05; the pixel at x = 0
                // owns the upper half.
                for (int i = 0; i < bpp; ++i) {
                    size_t bit = size_t(x) * bpp + i;
                    if (v >> (bpp - 1 - i) & 1) row[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                }
            }
        }
    }
    return out;
}

Bytes MakeTga(const TgaSpec& s) {
    Bytes b;
    // The length field is a single byte, so an id may have at most 255 characters; a longer one
    // would no longer match its length.
    b.push_back(uint8_t(s.id.size()));
    b.push_back(s.colorMapType);
    b.push_back(s.imageType);
    PutU16(b, 0);
    PutU16(b, s.colorMapLength);
    b.push_back(0);
    PutU16(b, 0);
    PutU16(b, 0);
    PutU16(b, s.width);
    PutU16(b, s.height);
    b.push_back(s.pixelDepth);
    b.push_back(s.imageDescriptor);
    PutText(b, s.id);
    b.insert(b.end(), s.pixelData.begin(), s.pixelData.end());
    return b;
}

// Here bpp counts bytes per pixel, not bits, and must not be 0. Packets take no notice of row
// ends, so a run may continue into the next row. The pixels A A A B C C become 82 A, 00 B, 81 C.
Bytes TgaRunLengthEncode(const Bytes& pixels, int bpp) {
    Bytes out;
    const size_t n = pixels.size() / bpp;
    auto same = [&](size_t a, size_t b) {
        return std::equal(pixels.begin() + a * bpp, pixels.begin() + (a + 1) * bpp, pixels.begin() + b * bpp);
    };
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        // A packet stores its count minus one in 7 bits, which limits it to 128 pixels; a longer
        // run continues in a new packet.
        while (i + run < n && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), pixels.begin() + i * bpp, pixels.begin() + (i + 1) * bpp);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Stops before a pixel that equals its successor, so that pair starts a run packet of its
        // own.
        while (i + raw < n && raw < 128 && !(i + raw + 1 < n && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        out.insert(out.end(), pixels.begin() + i * bpp, pixels.begin() + (i + raw) * bpp);
        i += raw;
    }
    return out;
}

Bytes MakeDds(const DdsSpec& s) {
    Bytes b;
    PutText(b, "DDS ");
    // Only the field's value comes from the spec. The header written is always 124 bytes after the
    // magic, so a test can state a wrong size without moving the data.
    PutU32(b, s.headerSize);
    PutU32(b, s.flags);
    PutU32(b, s.height);
    PutU32(b, s.width);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, s.mipCount);
    for (int i = 0; i < 11; ++i)
        PutU32(b, 0);
    PutU32(b, 32);
    PutU32(b, s.pfFlags);
    std::string four = s.fourCC;
    // Pads or cuts the code to exactly 4 bytes, otherwise the bit count and masks after it would
    // shift.
    four.resize(4, '\0');
    PutText(b, four);
    PutU32(b, s.bitCount);
    PutU32(b, s.redMask);
    PutU32(b, s.greenMask);
    PutU32(b, s.blueMask);
    PutU32(b, s.alphaMask);
    for (int i = 0; i < 5; ++i)
        PutU32(b, 0);
    b.insert(b.end(), s.data.begin(), s.data.end());
    return b;
}

Bytes MakeKtx(const KtxSpec& s) {
    Bytes b = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    PutU32(b, s.endianness);
    PutU32(b, s.glType);
    PutU32(b, 1);
    PutU32(b, s.glFormat);
    PutU32(b, s.glInternalFormat);
    PutU32(b, 0);
    PutU32(b, uint32_t(s.width));
    PutU32(b, uint32_t(s.height));
    PutU32(b, s.depth);
    PutU32(b, s.arrayElements);
    PutU32(b, s.faces);
    // A negative override means the real count. Any other value goes into the header as it is, so
    // a test can claim more levels than the file holds.
    PutU32(b, s.levelCountOverride >= 0 ? uint32_t(s.levelCountOverride) : uint32_t(s.levels.size()));
    PutU32(b, s.keyValueBytesOverride >= 0 ? uint32_t(s.keyValueBytesOverride) : uint32_t(s.keyValue.size()));
    b.insert(b.end(), s.keyValue.begin(), s.keyValue.end());
    for (const Bytes& level : s.levels) {
        PutU32(b, uint32_t(level.size()));
        b.insert(b.end(), level.begin(), level.end());
        // The padding is not part of the size written before the level. After a header and key
        // data that end on a multiple of 4, a 5-byte level is stored with size 5 and followed by 3
        // zeros.
        while (b.size() % 4)
            b.push_back(0);
    }
    return b;
}

// The size includes the 8 bytes of size and type, so type must have exactly 4 characters. Boxes
// nest from the inside out: 12 bytes of content make a box of 20, and wrapping that gives 28.
Bytes IsoBox(std::string_view type, const Bytes& content) {
    Bytes b;
    PutU32BE(b, uint32_t(content.size() + 8));
    PutText(b, type);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

// Writes the brand and the picture's dimensions but no coded picture, so the result suits format
// and size detection, not decoding.
Bytes MakeHeic(std::string_view brand, uint32_t width, uint32_t height) {
    Bytes ftyp;
    PutText(ftyp, brand);
    PutU32BE(ftyp, 0);
    PutText(ftyp, "mif1heic");
    // The four zeros are the version and flags that ispe and meta carry before their content.
    Bytes ispe = {0, 0, 0, 0};
    PutU32BE(ispe, width);
    PutU32BE(ispe, height);
    Bytes meta = {0, 0, 0, 0};
    Bytes hdlr = IsoBox("hdlr", Bytes(24, 0));
    meta.insert(meta.end(), hdlr.begin(), hdlr.end());
    Bytes iprp = IsoBox("iprp", IsoBox("ipco", IsoBox("ispe", ispe)));
    meta.insert(meta.end(), iprp.begin(), iprp.end());
    Bytes file = IsoBox("ftyp", ftyp);
    Bytes m = IsoBox("meta", meta);
    file.insert(file.end(), m.begin(), m.end());
    return file;
}

Bytes MakeRiffWebP(const std::vector<RiffChunk>& chunks) {
    Bytes body;
    PutText(body, "WEBP");
    for (const RiffChunk& c : chunks) {
        PutText(body, c.fourCC);
        PutU32(body, uint32_t(c.data.size()));
        body.insert(body.end(), c.data.begin(), c.data.end());
        // Chunks start at even offsets. The pad byte is left out of the chunk's own size but
        // counts in the RIFF size: one chunk of 5 bytes gives 4 + 8 + 5 + 1 = 18.
        if (c.data.size() % 2) body.push_back(0);
    }
    Bytes b;
    PutText(b, "RIFF");
    PutU32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

std::array<uint8_t, 8> Dxt1Block(uint16_t c0, uint16_t c1, uint32_t indices) {
    return {uint8_t(c0),           uint8_t(c0 >> 8),       uint8_t(c1),           uint8_t(c1 >> 8), uint8_t(indices),
            uint8_t(indices >> 8), uint8_t(indices >> 16), uint8_t(indices >> 24)};
}

std::array<uint8_t, 16> Dxt5Block(uint8_t a0, uint8_t a1, uint64_t alphaIndices, uint16_t c0, uint16_t c1,
                                  uint32_t indices) {
    std::array<uint8_t, 16> b{};
    b[0] = a0;
    b[1] = a1;
    // Sixteen 3-bit indices fill 48 bits, written low byte first; the upper 16 bits of
    // alphaIndices are ignored.
    for (int i = 0; i < 6; ++i)
        b[2 + i] = uint8_t(alphaIndices >> (8 * i));
    auto colour = Dxt1Block(c0, c1, indices);
    std::copy(colour.begin(), colour.end(), b.begin() + 8);
    return b;
}

std::vector<uint32_t> RgbaWords(const uint8_t* px, size_t size) {
    std::vector<uint32_t> out;
    // Red ends up in the highest byte: 11 22 33 44 becomes 0x11223344. Up to 3 left-over bytes are
    // ignored, and adding to i instead of subtracting from size keeps the test right for sizes
    // below 4.
    for (size_t i = 0; i + 4 <= size; i += 4)
        out.push_back(uint32_t(px[i]) << 24 | uint32_t(px[i + 1]) << 16 | uint32_t(px[i + 2]) << 8 | px[i + 3]);
    return out;
}

// The left operand is taken by value, so neither argument is changed and a chain of additions can
// build up a file.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool BytesContain(const Bytes& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

std::vector<uint32_t> RgbaWords(const std::vector<uint8_t>& px) { return RgbaWords(px.data(), px.size()); }
std::vector<uint32_t> RgbaWords(const platform::PixelBuffer& px) { return RgbaWords(px.data(), px.size()); }

} // namespace narravel::test
