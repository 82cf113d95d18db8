// Feeds arbitrary bytes to the audio clip loaders' decoding, whole and streamed (a streamed clip is read to
// its end as a playing source would): they must refuse or decode, never read out of bounds, hang or
// allocate without bound.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "resources/audio_clip_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    using narravel::player::AudioClipLoader;
    const std::vector<uint8_t> bytes(data, data + size);
    (void)AudioClipLoader::DetectFormat(bytes);
    std::string error;
    auto whole = AudioClipLoader::DecodeBytes(bytes, "fuzz", false, error);
    auto streamed = AudioClipLoader::DecodeBytes(bytes, "fuzz", true, error);
    if (streamed) {
        auto reader = streamed->OpenReader();
        std::vector<int16_t> buffer(4096 * size_t(streamed->channels()));
        // Bounded like the whole decode: a stream that never ends is cut off.
        for (int64_t frames = 0; reader && frames < narravel::platform::AudioClip::kMaxWholeSamples;) {
            const int64_t n = reader->Read(buffer);
            if (n <= 0) break;
            frames += n;
        }
    }
    return 0;
}
