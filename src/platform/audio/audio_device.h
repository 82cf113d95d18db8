#pragma once
// AudioDevice: the process-wide sound output, on OpenAL Soft.
//   Speakers  the system's default device (a window). When none can be opened, the output is Silent.
//   Loopback  OpenAL Soft's loopback device: nothing is heard; Render mixes the next frames on demand into
//             float stereo at Frequency(). Headless runs and tests use it, so what they hear is exact.
//   Silent    no device: sources keep their settings and report playing, nothing is mixed.
// Sources and clips work in every output and across a Close/Open (they acquire device objects on use).
// Update, once per frame on the main thread, refills streamed sources, applies volumes and mixer gains and
// drops finished one-shots; Render (loopback) runs Update first. Main thread only.
#include <cstdint>
#include <span>

namespace narravel::platform {

class AudioSource;

enum class AudioOutput : uint8_t { Closed, Silent, Speakers, Loopback };

class AudioDevice {
public:
    static constexpr int kDefaultFrequency = 48000;

    // Closes any open output first. True when the requested output opened; a failed Speakers or Loopback
    // output leaves the device Silent (logged once per process).
    static bool Open(AudioOutput output, int frequency = kDefaultFrequency);
    static void Close();
    static AudioOutput Output();
    // The mixing rate of the loopback output (its Open argument); 0 otherwise.
    static int Frequency();
    // Changes whenever device objects become invalid (every Close).
    static uint64_t Generation();

    static void Update();
    // Loopback: updates, then mixes stereo.size() / 2 frames of interleaved stereo. Other outputs: zeros.
    static void Render(std::span<float> stereo);

    // For clips and sources.
    static uint32_t MakeBuffer(std::span<const int16_t> pcm, int channels, int frequency);
    static void ReleaseBuffer(uint32_t buffer, uint64_t generation);
    static bool HasContext();
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
};

} // namespace narravel::platform
