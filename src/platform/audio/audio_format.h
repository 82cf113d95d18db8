#pragma once
// The audio file formats clips are decoded from.
#include <cstdint>
#include <string_view>

namespace narravel::platform {

enum class AudioFormat : uint8_t { Wav, Mp3, Aiff, OggVorbis };

std::string_view ToString(AudioFormat format);

} // namespace narravel::platform
