// Decoding and uploading a 1080 x 1920 clip through the engine back end, against ffmpeg's own decode of
// the same file to null in the same run (the "fps" counters compare). The clips are made with ffmpeg at
// start: pictures only, and the same with a stereo sound track (played on the loopback device, mixed a
// frame's worth at a time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/core/world.h"
#include "platform/gfx/render_device.h"
#include "video/engine_video_player.h"

namespace {

constexpr int kFrames = 90; // 3 s at 30 frames per second

std::string MakeClip(bool sound) {
    auto p = std::filesystem::temp_directory_path() /
             ("narravel_bench_1080x1920_" + std::to_string(::getpid()) + (sound ? "_sound" : "") + ".mp4");
    const std::string audio = sound ? "-f lavfi -i sine=f=440:r=48000:d=3 -ac 2 -c:a aac -shortest " : "-an ";
    const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1080x1920:rate=30:duration=3 " + audio +
                            "-c:v libx264 -pix_fmt yuv420p -preset veryfast '" + p.string() + "'";
    if (std::system(cmd.c_str()) != 0) return std::string();
    return p.string();
}

const std::string& Clip(bool sound = false) {
    static const std::string pictures = MakeClip(false), withSound = MakeClip(true);
    return sound ? withSound : pictures;
}

narravel::platform::RenderDevice* Device() {
    static std::unique_ptr<narravel::platform::RenderDevice> device = [] {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        return narravel::platform::RenderDevice::CreateHeadless(64, 64);
    }();
    return device.get();
}

void BM_FfmpegDecodeToNull(benchmark::State& state) {
    const bool sound = state.range(0) != 0;
    if (Clip(sound).empty()) return state.SkipWithError("ffmpeg could not make the clip");
    const std::string cmd = "ffmpeg -v error -i '" + Clip(sound) + "' -f null -";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FfmpegDecodeToNull)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_EngineBackEndDecodeAndUpload(benchmark::State& state) {
    namespace platform = narravel::platform;
    const bool sound = state.range(0) != 0;
    if (Clip(sound).empty()) return state.SkipWithError("ffmpeg could not make the clip");
    if (!Device()) return state.SkipWithError("no render device");
    if (sound) platform::AudioDevice::Open(platform::AudioOutput::Loopback);
    std::vector<float> mix(size_t(platform::AudioDevice::kDefaultFrequency / 30) * 2);
    platform::World world;
    world.MakeCurrent();
    int64_t shown = 0;
    for (auto _ : state) {
        narravel::player::video::EngineVideoPlayer b;
        b.LoadLocal(Clip(sound), false);
        while (!b.IsReady())
            world.Tick(0);
        if (!b.GetTexture()) return state.SkipWithError("the clip did not play");
        b.Play();
        // Every frame of the clip, each uploaded once: one 1/30 s frame at a time, waiting for the decoder.
        for (int i = 1; i < kFrames; ++i) {
            world.Tick(1.0 / 30);
            b.player()->WaitForFrame();
            if (sound) platform::AudioDevice::Render(mix);
        }
        shown += b.player()->FramesShown();
        b.Release();
        world.FlushDestroyed();
    }
    platform::AudioDevice::Close();
    state.counters["fps"] = benchmark::Counter(double(shown), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineBackEndDecodeAndUpload)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
