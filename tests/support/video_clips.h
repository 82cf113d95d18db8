#pragma once
// The committed test clips (scripts/make_test_clips.sh says what each shows) and damaged inputs made from
// them at test time, in a scratch folder of the test's own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace narravel::test {

// tests/data/video/<name>.
std::string VideoClip(const std::string& name);

// Bad inputs, written once per process under the temporary folder: "missing.mp4" (absent), "empty.mp4"
// (0 bytes), "text.mp4" (a text file), "truncated.mp4" (the first 600 bytes of bars.mp4), "cut.mp4"
// (bars.mp4 cut inside its ninth frame, at 1 s: its index still names all 16) and "huge.y4m" (a raw
// stream that claims 100,000 x 100,000 pixels).
std::string BadVideo(const std::string& name);

// A clip ffmpeg writes once per process into the same folder: `name` (its extension picks the container)
// from "ffmpeg -y <arguments> <path>". Empty when ffmpeg fails.
std::string FfmpegClip(const std::string& name, const std::string& arguments);
// ffmpeg's own decode of the frame shown at `seconds`: width x height x 4 bytes, R G B A, top row first.
// Empty when ffmpeg fails.
std::vector<uint8_t> FfmpegFrame(const std::string& clip, double seconds);

} // namespace narravel::test
