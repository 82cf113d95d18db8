// Feeds arbitrary bytes to the HEIC probe: it must refuse or decode, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/log.h"
#include "resources/heic_image_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        narravel::platform::Log::SetSink([](narravel::platform::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::span<const uint8_t> bytes(data, size);
    int w = 0, h = 0;
    (void)narravel::player::HeicImageProbe::IsHeic(bytes);
    (void)narravel::player::HeicImageProbe::TryGetSize(bytes, w, h);
    auto image = narravel::player::HeicImageProbe::Load(bytes);
    (void)image;
    return 0;
}
