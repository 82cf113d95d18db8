// Feeds arbitrary bytes to the BMP decoder: it must refuse or decode, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "resources/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);
    auto image = narravel::player::BmpDecoder::Load(bytes);
    narravel::player::BmpDecoder plain;
    (void)plain.Read(bytes);
    (void)image;
    return 0;
}
