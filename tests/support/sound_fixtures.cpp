/*
 * Builds test sound as 16-bit samples and measures what the mixer renders from it. Tone() makes
 * the samples that LevelClip() wraps as a clip and that tests hand to Encode(); RenderSeconds()
 * then pulls mixed stereo floats that MeanLevel() reduces to one number. Failures in Encode() and
 * RunFfmpeg() are recorded against the running test without stopping it, so callers still have to
 * check the result.
 */
#include "support/sound_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound_encoder.h"

namespace narravel::test {

std::vector<int16_t> Tone(double frequencyHz, double seconds, int rate, int channels, double amplitude) {
    const size_t frames = size_t(std::llround(seconds * rate));
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        // Full scale is 32767, so amplitude 0.4 as a constant gives 13107, and amplitudes up to 1
        // fit int16_t.
        const double v =
            frequencyHz > 0 ? amplitude * std::sin(2 * std::numbers::pi * frequencyHz * double(i) / rate) : amplitude;
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] = int16_t(std::lround(v * 32767));
    }
    return out;
}

std::vector<uint8_t> Encode(const std::vector<int16_t>& samples, int channels, int rate, platform::AudioFormat format) {
    std::string error;
    auto bytes = platform::EncodeSound(samples, channels, rate, format, error);
    if (!bytes) {
        ADD_FAILURE() << "cannot encode " << platform::ToString(format) << ": " << error;
        return {};
    }
    return *bytes;
}

std::shared_ptr<platform::AudioClip> LevelClip(double seconds, double level, int rate, int channels,
                                               const std::string& name) {
    return platform::AudioClip::FromPcm(Tone(0, seconds, rate, channels, level), channels, rate, name);
}

double MeanLevel(std::span<const float> stereo, size_t fromFrame, size_t toFrame) {
    // Clamping keeps the loop inside the buffer, and the early return avoids dividing by zero for
    // an empty range.
    toFrame = std::min(toFrame, stereo.size() / 2);
    if (toFrame <= fromFrame) return 0;
    double sum = 0;
    for (size_t i = fromFrame * 2; i < toFrame * 2; ++i)
        sum += std::fabs(stereo[i]);
    return sum / double((toFrame - fromFrame) * 2);
}

bool RunFfmpeg(const std::string& arguments) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    if (std::system(command.c_str()) == 0) return true;
    ADD_FAILURE() << "failed: " << command;
    return false;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> RenderSeconds(double seconds, int rate) {
    // The buffer length alone sets how much is rendered: one second at 48000 is 96000 floats. The
    // rate is not passed to Render().
    std::vector<float> out(size_t(std::llround(seconds * rate)) * 2);
    platform::AudioDevice::Render(out);
    return out;
}

} // namespace narravel::test
