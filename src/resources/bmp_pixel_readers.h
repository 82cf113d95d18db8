#pragma once
// The pixel readers behind BmpDecoder::Read, one per layout. Each writes RGBA into image.pixels (already
// sized and zeroed) from data at `position`. A reader that stops early says why in `error`; `fatal` marks
// the failures after which no image is given at all (run-length codes outside the picture or palette).
#include <string>

#include "resources/bmp_decoder.h"

namespace narravel::player::bmp {

struct ReadResult {
    std::string error;
    bool fatal = false;
};

ReadResult ReadPixels32(ByteSpan data, size_t position, BmpImage& image);
ReadResult ReadPixels24(ByteSpan data, size_t position, BmpImage& image);
ReadResult ReadPixels16(ByteSpan data, size_t position, BmpImage& image);
ReadResult ReadIndexed(ByteSpan data, size_t position, BmpImage& image);
ReadResult ReadRle(ByteSpan data, size_t position, BmpImage& image, bool rle4);

} // namespace narravel::player::bmp
