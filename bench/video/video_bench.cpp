// Decoding and uploading a 1080 x 1920 clip through the engine back end, against ffmpeg's own decode of
// the same file to null in the same run (the "fps" counters compare). The clip is made with ffmpeg at start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/world.h"
#include "platform/gfx/render_device.h"
#include "video/engine_video_player.h"

namespace {

constexpr int kFrames = 90; // 3 s at 30 frames per second

const std::string& Clip() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("narravel_bench_1080x1920_" + std::to_string(::getpid()) + ".mp4");
        const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1080x1920:rate=30:duration=3 "
                                "-c:v libx264 -pix_fmt yuv420p -preset veryfast -an '" +
                                p.string() + "'";
        if (std::system(cmd.c_str()) != 0) return std::string();
        return p.string();
    }();
    return path;
}

narravel::platform::RenderDevice* Device() {
    static std::unique_ptr<narravel::platform::RenderDevice> device = [] {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        return narravel::platform::RenderDevice::CreateHeadless(64, 64);
    }();
    return device.get();
}

void BM_FfmpegDecodeToNull(benchmark::State& state) {
    if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
    const std::string cmd = "ffmpeg -v error -i '" + Clip() + "' -f null -";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    state.counters["fps"] = benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FfmpegDecodeToNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EngineBackEndDecodeAndUpload(benchmark::State& state) {
    if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
    if (!Device()) return state.SkipWithError("no render device");
    narravel::platform::World world;
    world.MakeCurrent();
    int64_t shown = 0;
    for (auto _ : state) {
        narravel::player::video::EngineVideoPlayer b;
        b.LoadLocal(Clip(), false);
        while (!b.IsReady())
            world.Tick(0);
        if (!b.GetTexture()) return state.SkipWithError("the clip did not play");
        b.Play();
        // Every frame of the clip, each uploaded once: one 1/30 s frame at a time, waiting for the decoder.
        for (int i = 1; i < kFrames; ++i) {
            world.Tick(1.0 / 30);
            b.player()->WaitForFrame();
        }
        shown += b.player()->FramesShown();
        b.Release();
        world.FlushDestroyed();
    }
    state.counters["fps"] = benchmark::Counter(double(shown), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineBackEndDecodeAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
