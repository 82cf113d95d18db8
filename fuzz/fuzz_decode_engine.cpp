// Feeds arbitrary bytes to the texture loader's format detection and header reader and to the engine's
// PNG / JPEG decoders: they must refuse or decode within the size limits, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "platform/image/image_decoder.h"
#include "resources/texture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);
    (void)narravel::player::TextureLoader::DetectFormat(bytes);
    int w = 0, h = 0;
    (void)narravel::player::TextureLoader::GetResolution(bytes, w, h);
    // Small limits keep each run fast; the limits themselves are what is being checked.
    narravel::platform::ImageDecodeLimits limits;
    limits.maxSide = 2048;
    limits.maxPixels = 1u << 20;
    std::string why;
    (void)narravel::platform::ImageDecoder::Decode(bytes, why, limits);
    return 0;
}
