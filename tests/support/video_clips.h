#pragma once
// The committed test clips (scripts/make_test_clips.sh says what each shows) and damaged inputs made from
// them at test time, in a scratch folder of the test's own.
#include <filesystem>
#include <string>

namespace narravel::test {

// tests/data/video/<name>.
std::string VideoClip(const std::string& name);

// Bad inputs, written once per process under the temporary folder: "missing.mp4" (absent), "empty.mp4"
// (0 bytes), "text.mp4" (a text file), "truncated.mp4" (the first 600 bytes of bars.mp4) and
// "huge.y4m" (a raw stream that claims 100,000 x 100,000 pixels).
std::string BadVideo(const std::string& name);

} // namespace narravel::test
