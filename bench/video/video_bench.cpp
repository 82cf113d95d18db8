// Decoding and uploading a 1080 x 1920 clip through the engine back end, against ffmpeg's own decode of
// the same file to null in the same run (the "fps" counters compare). The clips are made with ffmpeg at
// start: pictures only, and the same with a stereo sound track (played on the loopback device, mixed a
// frame's worth at a time). Also "narravel-tool video frame" against ffmpeg writing the same frame as a
// picture, each a process of its own, alternating (wall time: ratio = ffmpeg's time / the tool's).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>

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

void BM_ToolVideoFrameVsFfmpeg(benchmark::State& state) {
    const bool big = state.range(0) != 0;
    const std::string clip = big ? Clip() : std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama/video/sea.mp4";
    if (clip.empty()) return state.SkipWithError("ffmpeg could not make the clip");
    const std::string out =
        (std::filesystem::temp_directory_path() / ("narravel_bench_frame_" + std::to_string(::getpid()))).string();
    const std::string tool =
        std::string(NARRAVEL_TOOL) + " video frame '" + clip + "' '" + out + "_tool.png' --at 1.5 >/dev/null 2>&1";
    const std::string ffmpeg =
        "ffmpeg -v error -nostdin -y -ss 1.5 -i '" + clip + "' -frames:v 1 '" + out + "_ffmpeg.png'";
    double toolSeconds = 0, ffmpegSeconds = 0;
    bool toolFirst = true;
    auto timed = [](const std::string& command, double& total) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = std::system(command.c_str()) == 0;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return ok;
    };
    for (auto _ : state) {
        const bool ok = toolFirst ? timed(tool, toolSeconds) && timed(ffmpeg, ffmpegSeconds)
                                  : timed(ffmpeg, ffmpegSeconds) && timed(tool, toolSeconds);
        if (!ok) return state.SkipWithError("a command failed");
        toolFirst = !toolFirst;
    }
    const double n = double(state.iterations());
    state.counters["tool_ms"] = toolSeconds / n * 1e3;
    state.counters["ffmpeg_ms"] = ffmpegSeconds / n * 1e3;
    state.counters["speed_vs_ffmpeg"] = toolSeconds > 0 ? ffmpegSeconds / toolSeconds : 0;
    std::filesystem::remove(out + "_tool.png");
    std::filesystem::remove(out + "_ffmpeg.png");
}
BENCHMARK(BM_ToolVideoFrameVsFfmpeg)
    ->ArgName("1080x1920")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace
