// Writes the sample drama's sounds (samples/sample-drama/audio/): two music loops, a voice line and two
// effects, all synthesised here so the sample owns every byte of them. Run it after changing a sound:
//     build/ci/samples/narravel-sample-sounds samples/sample-drama/audio
// The files it writes are committed; the build does not run it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/sound_encoder.h"

namespace {

using narravel::platform::AudioFormat;
constexpr double kPi = std::numbers::pi;

// Mono samples of f(t) for t in [0, seconds), clipped to full scale.
std::vector<int16_t> Synth(int rate, double seconds, const std::function<double(double)>& f) {
    std::vector<int16_t> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double v = std::clamp(f(double(i) / rate), -1.0, 1.0);
        out[i] = int16_t(std::lround(v * 32767));
    }
    return out;
}

double Sine(double hz, double t) { return std::sin(2 * kPi * hz * t); }

// A soft chord whose loudness swells twice per loop; every partial fits the loop a whole number of times.
double Pad(const std::vector<double>& notes, double loop, double t) {
    double v = 0;
    for (double hz : notes)
        v += Sine(std::round(hz * loop) / loop, t);
    return 0.12 * v * (0.75 + 0.25 * std::cos(4 * kPi * t / loop));
}

// Syllable-like bursts: a voiced buzz through two moving formants.
double Voice(double t) {
    const double syllable = std::fmod(t, 0.22);
    const double envelope = std::sin(kPi * std::min(syllable / 0.18, 1.0));
    const double pitch = 210 + 30 * std::sin(2 * kPi * 1.3 * t);
    double buzz = 0;
    for (int h = 1; h <= 12; ++h) {
        const double f = h * pitch;
        const double f1 = 600 + 250 * std::sin(2 * kPi * 2.1 * t), f2 = 1700 + 400 * std::sin(2 * kPi * 3.3 * t);
        const double gain = std::exp(-std::pow((f - f1) / 180, 2)) + 0.6 * std::exp(-std::pow((f - f2) / 260, 2));
        buzz += gain * Sine(f, t) / h;
    }
    return 0.5 * envelope * buzz;
}

// Three falling chirps.
double Gulls(double t) {
    const double k = std::fmod(t, 0.2);
    const double sweep = 2600 - 5000 * k;
    return k < 0.14 ? 0.35 * std::sin(kPi * k / 0.14) * Sine(sweep, k) : 0.0;
}

// Metallic clinks: inharmonic partials that ring out.
double Coins(double t) {
    double v = 0;
    for (double start : {0.0, 0.09, 0.2}) {
        const double u = t - start;
        if (u < 0) continue;
        v += std::exp(-u * 18) * (Sine(3150, u) + 0.7 * Sine(4720, u) + 0.4 * Sine(6930, u));
    }
    return 0.25 * v;
}

bool Write(const std::filesystem::path& path, const std::vector<int16_t>& pcm, int rate, AudioFormat format) {
    std::string error;
    auto bytes = narravel::platform::EncodeSound(pcm, 1, rate, format, error);
    if (!bytes) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                std::streamsize(bytes->size()));
    std::printf("%s: %zu bytes\n", path.c_str(), bytes->size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: narravel-sample-sounds OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    constexpr double kLoop = 6.0;
    bool ok = true;
    ok &= Write(dir / "harbour.ogg", Synth(22050, kLoop, [](double t) { return Pad({220, 261.63, 329.63}, kLoop, t); }),
                22050, AudioFormat::OggVorbis);
    ok &= Write(dir / "crossing.ogg",
                Synth(22050, kLoop, [](double t) { return Pad({196, 246.94, 293.66, 392}, kLoop, t); }), 22050,
                AudioFormat::OggVorbis);
    ok &= Write(dir / "mira-fare.mp3", Synth(22050, 1.3, Voice), 22050, AudioFormat::Mp3);
    ok &= Write(dir / "gulls.wav", Synth(11025, 0.6, Gulls), 11025, AudioFormat::Wav);
    ok &= Write(dir / "coins.wav", Synth(11025, 0.45, Coins), 11025, AudioFormat::Wav);
    return ok ? 0 : 1;
}
