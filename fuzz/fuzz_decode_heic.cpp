// Feeds arbitrary bytes to the HEIC probe: it must refuse or decode, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "resources/heic_image_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    const std::span<const uint8_t> bytes(data, size);
    int w = 0, h = 0;
    (void)narravel::player::HeicImageProbe::IsHeic(bytes);
    (void)narravel::player::HeicImageProbe::TryGetSize(bytes, w, h);
    auto image = narravel::player::HeicImageProbe::Load(bytes);
    (void)image;
    return 0;
}
