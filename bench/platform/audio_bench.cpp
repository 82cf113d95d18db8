// Sound: the cost of mixing a story's worst case (two streamed loops and eight one-shots) through the
// loopback device, as a fraction of real time; and whole-clip decoding of three-minute Ogg Vorbis and MP3
// files through our clip against libsndfile's own read loop over the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <sndfile.h>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "support/sound_fixtures.h"

namespace {

using namespace narravel;
using platform::AudioClip;
using platform::AudioFormat;

constexpr int kRate = 48000;

const std::vector<uint8_t>& ThreeMinutes(AudioFormat format) {
    static std::map<AudioFormat, std::vector<uint8_t>> files;
    auto& bytes = files[format];
    if (bytes.empty()) bytes = test::Encode(test::Tone(440, 180, 44100, 2, 0.4), 2, 44100, format);
    return bytes;
}

void BM_MixTwoLoopsAndEightOneShots(benchmark::State& state) {
    platform::AudioDevice::Open(platform::AudioOutput::Loopback, kRate);
    {
        std::string error;
        const auto loopBytes = test::Encode(test::Tone(220, 10, kRate, 2, 0.3), 2, kRate, AudioFormat::OggVorbis);
        auto source = std::make_shared<platform::MemoryByteSource>(loopBytes);
        platform::AudioSource music, ambience, effects;
        for (platform::AudioSource* s : {&music, &ambience}) {
            s->SetClip(AudioClip::Stream(source, AudioFormat::OggVorbis, "loop", error));
            s->SetLoop(true);
            s->Play();
        }
        auto shot = AudioClip::FromPcm(test::Tone(880, 1.5, kRate, 2, 0.1), 2, kRate, "shot");
        std::vector<float> frame(size_t(kRate / 30) * 2);
        double seconds = 0;
        for (auto _ : state) {
            effects.Stop();
            for (int i = 0; i < 8; ++i)
                effects.PlayOneShot(shot);
            const auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < 30; ++f) // one second in frames of 1/30 s, as the host mixes
                platform::AudioDevice::Render(frame);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(frame.data());
        }
        state.counters["fraction_of_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
    }
    platform::AudioDevice::Close();
}
BENCHMARK(BM_MixTwoLoopsAndEightOneShots)->Unit(benchmark::kMillisecond);

void BM_DecodeThroughClip(benchmark::State& state) {
    const auto format = AudioFormat(state.range(0));
    const auto& bytes = ThreeMinutes(format);
    for (auto _ : state) {
        std::string error;
        auto clip = AudioClip::Decode(std::make_shared<platform::MemoryByteSource>(bytes), format, "bench", error);
        if (!clip) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(clip);
    }
    state.SetLabel(std::string(platform::ToString(format)));
}

// libsndfile alone: virtual I/O over the same bytes and its read loop into one growing buffer.
struct RawBytes {
    const std::vector<uint8_t>* bytes;
    sf_count_t at = 0;
};
void BM_DecodeLibsndfileLoop(benchmark::State& state) {
    const auto format = AudioFormat(state.range(0));
    const auto& bytes = ThreeMinutes(format);
    SF_VIRTUAL_IO io{[](void* u) { return sf_count_t(static_cast<RawBytes*>(u)->bytes->size()); },
                     [](sf_count_t o, int whence, void* u) {
                         auto& r = *static_cast<RawBytes*>(u);
                         r.at = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r.at : sf_count_t(r.bytes->size())) + o;
                         return r.at;
                     },
                     [](void* out, sf_count_t n, void* u) {
                         auto& r = *static_cast<RawBytes*>(u);
                         n = std::max<sf_count_t>(0, std::min<sf_count_t>(n, sf_count_t(r.bytes->size()) - r.at));
                         std::memcpy(out, r.bytes->data() + r.at, size_t(n));
                         r.at += n;
                         return n;
                     },
                     [](const void*, sf_count_t, void*) { return sf_count_t(0); },
                     [](void* u) { return static_cast<RawBytes*>(u)->at; }};
    for (auto _ : state) {
        RawBytes raw{&bytes};
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &raw);
        std::vector<int16_t> pcm;
        std::vector<int16_t> chunk(8192 * size_t(info.channels));
        for (sf_count_t n; (n = sf_readf_short(file, chunk.data(), 8192)) > 0;)
            pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + n * info.channels);
        sf_close(file);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetLabel(std::string(platform::ToString(format)));
}

BENCHMARK(BM_DecodeThroughClip)
    ->Arg(int(AudioFormat::OggVorbis))
    ->Arg(int(AudioFormat::Mp3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLibsndfileLoop)
    ->Arg(int(AudioFormat::OggVorbis))
    ->Arg(int(AudioFormat::Mp3))
    ->Unit(benchmark::kMillisecond);

} // namespace
