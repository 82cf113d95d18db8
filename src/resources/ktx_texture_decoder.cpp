/*
 * Reads a little-endian KTX file into a DecodedImage, keeping compressed blocks compressed. The
 * header is checked field by field before SetLayout sizes the pixels; then each level is copied to
 * its packed place. Levels follow one another in the file, each behind its own byte count, so they
 * can only be found by reading in order. Each refusal logs its reason and gives no image.
 */
#include "resources/ktx_texture_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace narravel::player {
namespace {

using platform::TextureFormat;

constexpr uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

void Fail(std::string_view why) { LogPictureError("KTX", why); }

// An unlisted value gives none, and Load then reports it in hex, the way GL constants are usually
// written.
std::optional<TextureFormat> MapInternalFormat(uint32_t glInternalFormat) {
    switch (glInternalFormat) {
    case 0x1907: // GL_RGB
    case 0x8051: // GL_RGB8
        return TextureFormat::RGB24;
    case 0x1908: // GL_RGBA
    case 0x8058: // GL_RGBA8
        return TextureFormat::RGBA32;
    case 0x8056:
        return TextureFormat::RGBA4444; // GL_RGBA4
    case 0x8D62:
        return TextureFormat::RGB565; // GL_RGB565
    case 0x83F1:
        return TextureFormat::DXT1; // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
    case 0x83F3:
        return TextureFormat::DXT5; // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
    case 0x8D64:
        return TextureFormat::ETC1; // GL_ETC1_RGB8_OES
    case 0x9274:
        return TextureFormat::ETC2_RGB; // GL_COMPRESSED_RGB8_ETC2
    case 0x9278:
        return TextureFormat::ETC2_RGBA8; // GL_COMPRESSED_RGBA8_ETC2_EAC
    default:
        return std::nullopt;
    }
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Copies one stored level into its packed place, dropping the 4-byte row padding of uncompressed formats.
// False when imageSize is neither the padded nor the packed size of the level.
bool CopyLevel(TextureFormat format, const DecodedMipLevel& level, const uint8_t* src, uint32_t imageSize,
               uint8_t* dst) {
    if (platform::IsBlockCompressed(format)) {
        if (imageSize != level.size) return false;
        std::memcpy(dst, src, level.size);
        return true;
    }
    const size_t rowBytes = size_t(level.width) * platform::FormatUnitBytes(format);
    // Rounds the row up to a multiple of 4. An RGB24 level of 5 x 3 has rows of 15 bytes padded to
    // 16, so 48 bytes are stored padded and 45 packed.
    const size_t paddedBytes = (rowBytes + 3) / 4 * 4;
    if (imageSize == paddedBytes * level.height) {
        // The source advances by padded rows and the target by packed ones; the padding bytes are
        // never copied.
        for (uint32_t r = 0; r < level.height; ++r)
            std::memcpy(dst + r * rowBytes, src + r * paddedBytes, rowBytes);
        return true;
    }
    if (imageSize == level.size) { // written without row padding
        std::memcpy(dst, src, level.size);
        return true;
    }
    return false;
}

} // namespace

bool KtxTextureDecoder::IsKtx(ByteSpan data) {
    // The size test comes first so that memcmp cannot read past the end of short data.
    return data.size() >= sizeof kIdentifier && std::memcmp(data.data(), kIdentifier, sizeof kIdentifier) == 0;
}

std::optional<DecodedImage> KtxTextureDecoder::Load(ByteSpan data) {
    if (!IsKtx(data)) {
        Fail("not a KTX file");
        return std::nullopt;
    }
    if (data.size() < kHeaderBytes) {
        Fail("the file ends inside its header");
        return std::nullopt;
    }
    // Starts behind the 12-byte identifier. The 13 four-byte fields up to keyValueBytes are read
    // in file order, so moving or dropping a read shifts the meaning of all that follow.
    PictureReader in(data, 12);
    if (in.U32() != 0x04030201) {
        Fail("not a little-endian file");
        return std::nullopt;
    }
    in.Skip(12); // glType, glTypeSize, glFormat
    const uint32_t glInternalFormat = in.U32();
    in.Skip(4); // glBaseInternalFormat
    const int32_t pixelWidth = in.I32(), pixelHeight = in.I32();
    const uint32_t pixelDepth = in.U32(), arrayElements = in.U32(), faces = in.U32();
    uint32_t levels = in.U32();
    const int32_t keyValueBytes = in.I32();

    std::optional<TextureFormat> format = MapInternalFormat(glInternalFormat);
    if (!format) {
        Fail("unsupported format " + Hex(glInternalFormat));
        return std::nullopt;
    }
    // Negative sizes become 0 before the cast; -1 would otherwise turn into an enormous unsigned
    // number. The message still shows the value from the file.
    if (!PictureSizeAllowed(uint64_t(std::max(pixelWidth, 0)), uint64_t(std::max(pixelHeight, 0)))) {
        Fail("unsupported size " + std::to_string(pixelWidth) + " x " + std::to_string(pixelHeight));
        return std::nullopt;
    }
    // A depth of 0 or 1 passes as a flat picture, while a cube map with its six faces is refused.
    if (pixelDepth > 1 || arrayElements != 0 || faces != 1) {
        Fail("only single 2D pictures are supported");
        return std::nullopt;
    }
    const uint32_t w = uint32_t(pixelWidth), h = uint32_t(pixelHeight);
    levels = std::max(1u, levels); // 0 asks the reader to make the chain; the file holds one level
    // SetLayout keeps adding 1 x 1 levels for as long as it is asked, so the count is bounded here
    // first: 8 x 8 allows 4 levels.
    if (levels > FullMipChainLength(w, h)) {
        Fail("more mip levels than the picture size allows");
        return std::nullopt;
    }
    if (keyValueBytes < 0 || size_t(keyValueBytes) > in.Remaining()) {
        Fail("key/value data runs past the end of the file");
        return std::nullopt;
    }
    // The key/value pairs are passed over unread, so an orientation noted there has no effect on
    // the row order.
    in.Skip(size_t(keyValueBytes));

    DecodedImage image;
    if (!image.SetLayout(*format, w, h, levels)) {
        Fail("unsupported size");
        return std::nullopt;
    }
    for (uint32_t i = 0; i < levels; ++i) {
        const uint32_t imageSize = in.U32();
        // Catches both a byte count cut off by the end of the file and one larger than what is
        // left, before CopyLevel reads that many bytes.
        if (in.failed() || imageSize > in.Remaining()) {
            Fail("mip level " + std::to_string(i) + " runs past the end of the file");
            return std::nullopt;
        }
        const DecodedMipLevel& level = image.mips[i];
        if (!CopyLevel(*format, level, in.Here(), imageSize, image.pixels.data() + level.offset)) {
            Fail("mip level " + std::to_string(i) + " has size " + std::to_string(imageSize) + ", expected " +
                 std::to_string(level.size));
            return std::nullopt;
        }
        in.Skip(imageSize);
        // Moves to the next multiple of 4: a size of 45 skips 3 bytes, 46 skips 2 and 48 none. The
        // minimum accepts a file that ends without padding after its last level.
        in.Skip(std::min<size_t>(3 - (imageSize + 3) % 4, in.Remaining())); // mipPadding
    }
    image.mipChain = levels > 1;
    return image;
}

} // namespace narravel::player
