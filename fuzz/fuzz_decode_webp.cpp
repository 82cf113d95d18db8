// Feeds arbitrary bytes to the WebP decoder: it must refuse or decode, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "resources/webp_texture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);
    int32_t w = 0, h = 0;
    (void)narravel::player::WebPTextureDecoder::TryGetSize(bytes, w, h);
    auto image = narravel::player::WebPTextureDecoder::Load(bytes);
    (void)image;
    return 0;
}
