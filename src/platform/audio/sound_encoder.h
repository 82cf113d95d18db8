#pragma once
// Encodes 16-bit PCM into an audio file held in memory (WAV, AIFF, Ogg Vorbis or MP3), through libsndfile.
// For generated content and test fixtures.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"

namespace narravel::platform {

// Interleaved samples; none (with the reason in error) when libsndfile cannot write the format.
std::optional<std::vector<uint8_t>> EncodeSound(std::span<const int16_t> samples, int channels, int frequency,
                                                AudioFormat format, std::string& error);

} // namespace narravel::platform
