// Feeds arbitrary bytes to the DDS decoder: it must refuse or decode, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "resources/block_decoder.h"
#include "resources/dds_texture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);
    // The first byte picks the levels to skip, so skipping is fuzzed too.
    const int32_t skip = size > 0 ? int32_t(data[0] % 12) - 1 : -1;
    auto image = narravel::player::DdsTextureDecoder::Load(bytes.subspan(size > 0 ? 1 : 0), skip);
    if (image) (void)narravel::player::BlockDecoder::ToRgba32(*image);
    (void)image;
    return 0;
}
