// Sound: the cost of mixing a story's worst case (two streamed loops and eight one-shots) through the
// loopback device, as a fraction of real time; and decoding three-minute Ogg Vorbis and MP3 files to 16-bit
// samples (what a whole clip holds and a stream reads) through our reader against FFmpeg's libraries alone
// doing what `ffmpeg -i FILE -f null -` does (demux, decode, convert to 16-bit), and libsndfile's own read
// loop (the decoder clips used before) against the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <sndfile.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_file_reader.h"
#include "support/paired_bench.h"
#include "support/sound_fixtures.h"

namespace {

using namespace narravel;
using platform::AudioClip;
using platform::AudioFormat;

// Measures mixing and decoding separately. The mixing benchmark plays sources through the loopback
// device and keeps its own clock around the render calls. The decoding ones take a cached encoded
// tone and pass two decoders at a time to PairedRun, with FFmpeg as the common yardstick. Each
// decoder works from the same bytes in memory, so no disk access is timed, and returns false if it
// got no samples.
constexpr int kRate = 48000;

// Encodes on the first request for a format and keeps the result for the life of the process; an
// empty entry means not made yet. The returned reference stays valid when the other format is
// added, because map entries do not move.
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
            // The clip lasts 10 s and each iteration renders one second, so longer runs also
            // include the jump back to the start.
            s->SetLoop(true);
            s->Play();
        }
        // At 1.5 s a shot outlasts the second rendered per iteration, so all eight sound in every
        // timed frame.
        auto shot = AudioClip::FromPcm(test::Tone(880, 1.5, kRate, 2, 0.1), 2, kRate, "shot");
        // 48000 / 30 = 1600 stereo frames, or 3200 floats.
        std::vector<float> frame(size_t(kRate / 30) * 2);
        double seconds = 0;
        for (auto _ : state) {
            // Cuts the half second left of the previous shots; without it they would overlap the
            // new ones and more than eight would be mixed.
            effects.Stop();
            for (int i = 0; i < 8; ++i)
                effects.PlayOneShot(shot);
            // Starting the shots stays outside this clock, though the benchmark's own time
            // includes it.
            const auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < 30; ++f) // one second in frames of 1/30 s, as the host mixes
                platform::AudioDevice::Render(frame);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(frame.data());
        }
        // The total is divided by the iterations, and each renders one second of sound, so an
        // average of 0.02 s reads as 2 % of real time.
        state.counters["fraction_of_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
    }
    platform::AudioDevice::Close();
}
BENCHMARK(BM_MixTwoLoopsAndEightOneShots)->Unit(benchmark::kMillisecond);

// Ours: every frame through the reader in the blocks a clip reads, each block then dropped as the null
// muxer drops its samples.
bool DecodeThroughReader(const std::vector<uint8_t>& bytes, AudioFormat format) {
    std::string error;
    auto reader = platform::SoundFileReader::Open(std::make_shared<platform::MemoryByteSource>(bytes), format, error);
    if (!reader) return false;
    std::vector<int16_t> chunk(8192 * size_t(reader->Channels()));
    int64_t frames = 0;
    // Read counts frames, not single samples; zero or a negative number ends the loop.
    for (int64_t n; (n = reader->Read(chunk)) > 0;) {
        frames += n;
        benchmark::DoNotOptimize(chunk.data());
    }
    return frames > 0;
}

// FFmpeg alone: its demuxer over the same bytes in memory, its decoder, and its converter to interleaved
// 16-bit samples (the null muxer's format), each frame's samples then dropped.
struct MemoryInput {
    // Borrowed, so the vector must outlive the demuxer that reads through this struct.
    const std::vector<uint8_t>* bytes;
    int64_t at = 0;
    static int Read(void* u, uint8_t* out, int n) {
        auto& m = *static_cast<MemoryInput*>(u);
        // Cuts the request to what is left. With 100,000 bytes and a 65,536 byte buffer, the
        // second read gives 34,464 and the third reports the end, which FFmpeg expects as
        // AVERROR_EOF and not as 0.
        n = int(std::min<int64_t>(n, int64_t(m.bytes->size()) - m.at));
        if (n <= 0) return AVERROR_EOF;
        std::memcpy(out, m.bytes->data() + m.at, size_t(n));
        m.at += n;
        return n;
    }
    static int64_t Seek(void* u, int64_t offset, int whence) {
        auto& m = *static_cast<MemoryInput*>(u);
        // The force flag may be combined with any mode, so it is removed before the comparisons.
        // AVSEEK_SIZE only asks for the length and must leave the position alone.
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return int64_t(m.bytes->size());
        m.at = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m.at : int64_t(m.bytes->size())) + offset;
        return m.at;
    }
};
bool DecodeWithFfmpegAlone(const std::vector<uint8_t>& bytes) {
    MemoryInput input{&bytes};
    // The buffer comes from av_malloc because FFmpeg may free or replace it. The 0 marks the
    // context as read-only, hence no write callback.
    AVIOContext* io = avio_alloc_context(static_cast<unsigned char*>(av_malloc(65536)), 65536, 0, &input,
                                         &MemoryInput::Read, nullptr, &MemoryInput::Seek);
    AVFormatContext* format = avformat_alloc_context();
    // Set before opening, so FFmpeg takes its input from here and needs no file name; it finds the
    // container format by probing the bytes.
    format->pb = io;
    // On failure FFmpeg frees the context and nulls the pointer, so `ok` must be tested before
    // each later use of it.
    bool ok = avformat_open_input(&format, nullptr, nullptr, nullptr) >= 0;
    int stream = -1;
    // Takes the first audio stream; cover art in a music file can show up as a stream of its own.
    for (unsigned i = 0; ok && i < format->nb_streams && stream < 0; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) stream = int(i);
    AVCodecContext* codec = nullptr;
    if (stream >= 0) {
        const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        ok = avcodec_open2(codec, decoder, nullptr) >= 0;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwrContext* swr = nullptr;
    std::vector<int16_t> out;
    int64_t samples = 0;
    // One packet can yield no frame or several, so this takes frames until the decoder has none
    // ready.
    auto drain = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            // Made from the first decoded frame, when layout, sample format and rate are known,
            // and kept for the rest. The rate is the same on both sides, so only the sample format
            // and interleaving change.
            if (!swr) {
                swr_alloc_set_opts2(&swr, &frame->ch_layout, AV_SAMPLE_FMT_S16, frame->sample_rate, &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
                swr_init(swr);
            }
            // Room for 64 extra frames, the same limit swr_convert is given below. A stereo MP3
            // frame of 1152 needs (1152 + 64) * 2 = 2432 values.
            out.resize(size_t(frame->nb_samples + 64) * size_t(frame->ch_layout.nb_channels));
            auto* o = reinterpret_cast<uint8_t*>(out.data());
            samples += swr_convert(swr, &o, frame->nb_samples + 64, const_cast<const uint8_t**>(frame->extended_data),
                                   frame->nb_samples);
            benchmark::DoNotOptimize(out.data());
        }
    };
    while (ok && stream >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) drain();
        // Needed for skipped packets too, since every read hands over a new reference.
        av_packet_unref(packet);
    }
    if (codec) {
        // A null packet tells the decoder that the input is over, so it releases the frames it
        // still holds.
        avcodec_send_packet(codec, nullptr);
        drain();
    }
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    // Leaves the I/O context alone because it was supplied from outside, so that is freed by hand
    // afterwards. The buffer is freed through io->buffer, as it may no longer be the one allocated
    // above.
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return samples > 0;
}

// libsndfile alone: virtual I/O over the same bytes and its read loop into one growing buffer.
struct RawBytes {
    const std::vector<uint8_t>* bytes;
    sf_count_t at = 0;
};
bool DecodeWithLibsndfile(const std::vector<uint8_t>& bytes) {
    // The callbacks follow the order of the struct's fields: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{[](void* u) { return sf_count_t(static_cast<RawBytes*>(u)->bytes->size()); },
                     [](sf_count_t o, int whence, void* u) {
                         auto& r = *static_cast<RawBytes*>(u);
                         r.at = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r.at : sf_count_t(r.bytes->size())) + o;
                         return r.at;
                     },
                     [](void* out, sf_count_t n, void* u) {
                         auto& r = *static_cast<RawBytes*>(u);
                         // The lower bound matters after a seek past the end, where the bytes left
                         // are negative; the read then returns 0.
                         n = std::max<sf_count_t>(0, std::min<sf_count_t>(n, sf_count_t(r.bytes->size()) - r.at));
                         std::memcpy(out, r.bytes->data() + r.at, size_t(n));
                         r.at += n;
                         return n;
                     },
                     [](const void*, sf_count_t, void*) { return sf_count_t(0); },
                     [](void* u) { return static_cast<RawBytes*>(u)->at; }};
    RawBytes raw{&bytes};
    // Zeroed because libsndfile expects the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &raw);
    if (!file) return false;
    std::vector<int16_t> pcm;
    std::vector<int16_t> chunk(8192 * size_t(info.channels));
    // The count is in frames, so a last stereo block of 1000 appends 2000 values and leaves the
    // stale rest of the chunk out.
    for (sf_count_t n; (n = sf_readf_short(file, chunk.data(), 8192)) > 0;)
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + n * info.channels);
    sf_close(file);
    benchmark::DoNotOptimize(pcm.data());
    return !pcm.empty();
}

void BM_DecodeOursVsFfmpeg(benchmark::State& state) {
    const auto format = AudioFormat(state.range(0));
    // Fetched before the paired run, so encoding the tone is not timed.
    const auto& bytes = ThreeMinutes(format);
    test::PairedRun(
        state, [&] { return DecodeThroughReader(bytes, format); }, [&] { return DecodeWithFfmpegAlone(bytes); });
    state.SetLabel(std::string(platform::ToString(format)));
}

void BM_DecodeLibsndfileVsFfmpeg(benchmark::State& state) {
    const auto format = AudioFormat(state.range(0));
    const auto& bytes = ThreeMinutes(format);
    test::PairedRun(
        state, [&] { return DecodeWithLibsndfile(bytes); }, [&] { return DecodeWithFfmpegAlone(bytes); });
    state.SetLabel(std::string(platform::ToString(format)));
}

// Benchmark arguments are integers, so the format travels as its enum value and is cast back
// inside.
BENCHMARK(BM_DecodeOursVsFfmpeg)
    ->Arg(int(AudioFormat::OggVorbis))
    ->Arg(int(AudioFormat::Mp3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLibsndfileVsFfmpeg)
    ->Arg(int(AudioFormat::OggVorbis))
    ->Arg(int(AudioFormat::Mp3))
    ->Unit(benchmark::kMillisecond);

} // namespace
