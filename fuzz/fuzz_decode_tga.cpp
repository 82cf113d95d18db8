// Feeds arbitrary bytes to the TGA decoder: it must refuse or decode, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "resources/tga_texture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);
    auto image = narravel::player::TgaTextureDecoder::Load(bytes);
    (void)narravel::player::TgaTextureDecoder::IsTga(bytes);
    (void)image;
    return 0;
}
