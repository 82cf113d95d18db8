#pragma once
// Sound fixtures: generated PCM and encoded files for audio tests and benchmarks, and measurements of
// rendered stereo.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_format.h"

namespace narravel::test {

// Interleaved samples of a sine (frequencyHz > 0) or a constant level (frequencyHz == 0) at amplitude
// (0..1 of full scale).
std::vector<int16_t> Tone(double frequencyHz, double seconds, int rate, int channels, double amplitude);
// The samples encoded; fails the running test (and returns empty) when the format cannot be written.
std::vector<uint8_t> Encode(const std::vector<int16_t>& samples, int channels, int rate, platform::AudioFormat format);
// A whole clip of a constant level, from memory.
std::shared_ptr<platform::AudioClip> LevelClip(double seconds, double level, int rate = 48000, int channels = 2,
                                               const std::string& name = "level");
// Mean absolute sample of interleaved stereo frames [from, to).
double MeanLevel(std::span<const float> stereo, size_t fromFrame, size_t toFrame);
// Runs ffmpeg (quiet, overwriting) with these arguments: files made by another tool for the decoders to
// meet, and that tool's own decode to compare with. False (the running test failed) when it fails.
bool RunFfmpeg(const std::string& arguments);
// A whole file's bytes (empty when it cannot be read).
std::vector<uint8_t> ReadBytes(const std::string& path);
// Renders seconds of the loopback mix (48 kHz stereo).
std::vector<float> RenderSeconds(double seconds, int rate = 48000);

} // namespace narravel::test
