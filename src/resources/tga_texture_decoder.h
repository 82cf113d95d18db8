#pragma once
// TgaTextureDecoder: Truevision TGA pictures of 24 or 32 bits per pixel, uncompressed or run-length encoded,
// into a DecodedImage (24-bit as RGB24, 32-bit as BGRA32, no mips). TGA has no signature, so the texture
// loader asks IsTga last of all its probes. Colour-mapped files fail the probe; 8-bit pictures pass it but
// give no image. Output rows start with the bottom row whatever the file's origin; right-to-left files are
// mirrored back. Damaged files give a logged error and no image.
#include <cstdint>
#include <optional>
#include <vector>

#include "resources/decoded_image.h"
#include "resources/picture_format.h"

namespace narravel::player {

struct TgaHeader {
    static constexpr size_t kBytes = 18;

    int idLength = 0;
    int colorMapType = 0;
    int imageType = 0;
    int colorMapFirstEntry = 0;
    int colorMapLength = 0;
    int colorMapEntrySize = 0;
    int xOrigin = 0;
    int yOrigin = 0;
    int width = 0;
    int height = 0;
    int pixelDepth = 0;
    int imageDescriptor = 0;
    ByteSpan bytes; // the whole file

    // None when data is shorter than the header.
    static std::optional<TgaHeader> Read(ByteSpan data);
    bool IsSupported() const;
    bool IsRunLengthEncoded() const { return imageType == 9 || imageType == 10 || imageType == 11; }
    // Decodes width x height pixels of pixelDepth / 8 bytes each, in stored order, into out (resized):
    // 24-bit pixels come out R, G, B, 32-bit ones stay B, G, R, A.
    // False, with the reason, on data that ends early or packets that overrun the picture.
    bool ReadPixels(platform::PixelBuffer& out, std::string& why) const;
};

class TgaTextureDecoder {
public:
    static bool IsTga(ByteSpan data);
    static std::optional<DecodedImage> Load(ByteSpan data);
};

} // namespace narravel::player
