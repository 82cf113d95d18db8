// Feeds arbitrary bytes to the KTX decoder: it must refuse or decode, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "resources/block_decoder.h"
#include "resources/ktx_texture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);
    auto image = narravel::player::KtxTextureDecoder::Load(bytes);
    if (image) (void)narravel::player::BlockDecoder::ToRgba32(*image);
    (void)image;
    return 0;
}
