// What the player's memory is made of while it plays the packed sample drama headless for 15 s of story, as
// `narravel-player --headless --seconds 15` does, and its transitions chapter to its end (540 x 960 at 30 fps, the mix
// rendered through the loopback device). The run is sampled at the end of every frame; counters, in MiB unless named
// otherwise:
//   rss_peak            the process's peak resident size (VmHWM, reset through /proc/self/clear_refs first);
//   rss_anon / rss_file  resident anonymous memory (heap, driver buffers) and mapped files (libraries, fonts)
//                        at the frame of the highest resident size;
//   heap_peak           the highest heap in use at a frame's end (malloc's arenas and its large blocks);
//   then, at the frame of the highest heap, what our objects hold:
//   tex_pictures        picture textures (device bytes from size and format; llvmpipe keeps them on the heap),
//   tex_readable        their readable copies in memory,
//   tex_glyphs          glyph atlas pages,
//   tex_video           video frame textures (the video player names them "video"),
//   rt_targets          render targets a component owns, rt_pool_used / rt_pool_free the pooled temporaries
//                       handed out / given back and still kept,
//   screen              the headless screen's colour and depth buffers,
//   audio_pcm           decoded whole clips, audio_device the device's copies of them,
//   programs            linked shader programs alive (a count: each holds about 1 MiB in llvmpipe);
//   end_*               what is still held when the run ends (the pool, decoded clips, programs).
// Run one benchmark per process (--benchmark_filter) for figures that owe nothing to an earlier run's statics.
// BM_AudioContext is the heap the loopback sound device takes when it opens; BM_ShaderProgram what a linked
// program takes on average (every built-in shader's base variant).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/texture.h"
#include "platform/host/host.h"
#include "player/drama_folder.h"
#include "player/player_app.h"
#include "resources/resource_provider.h"
#include "support/process_memory.h"

namespace {

using namespace narravel;

constexpr double kMiB = 1 << 20;

using test::ResetPeak;
using test::StatusKb;

double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// What our objects hold at one moment, in bytes.
struct Holdings {
    double pictures = 0, readable = 0, glyphs = 0, video = 0, targets = 0, poolUsed = 0, poolFree = 0;
    double pcm = 0, deviceAudio = 0, programs = 0;

    static Holdings Now() {
        Holdings h;
        for (const platform::Texture* t : platform::Texture::Live()) {
            const double bytes = double(t->DeviceBytes());
            h.readable += double(t->ReadableBytes());
            if (const auto* rt = dynamic_cast<const platform::RenderTexture*>(t))
                (rt->IsTemporary() ? (rt->IsHandedOut() ? h.poolUsed : h.poolFree) : h.targets) += bytes;
            else if (t->name() == "video")
                h.video += bytes;
            else if (t->name().rfind("Glyph atlas", 0) == 0)
                h.glyphs += bytes;
            else
                h.pictures += bytes;
        }
        for (const platform::AudioClip* clip : platform::AudioClip::Live()) {
            const double bytes = double(clip->Pcm().size_bytes());
            h.pcm += bytes;
            if (clip->HasDeviceBuffer()) h.deviceAudio += bytes;
        }
        h.programs = double(platform::Shader::LivePrograms());
        return h;
    }
};

// Samples the process at the end of every frame (its LateUpdate runs after every other behaviour's).
class MemoryProbe : public platform::Behaviour {
public:
    double heapPeak = 0, rssPeak = 0, anonAtRssPeak = 0, fileAtRssPeak = 0;
    Holdings atHeapPeak;

protected:
    void LateUpdate() override {
        const double heap = HeapBytes();
        if (heap > heapPeak) {
            heapPeak = heap;
            atHeapPeak = Holdings::Now();
        }
        const double rss = StatusKb("VmRSS");
        if (rss > rssPeak) {
            rssPeak = rss;
            anonAtRssPeak = StatusKb("RssAnon");
            fileAtRssPeak = StatusKb("RssFile");
        }
    }
};

// Plays `chapter` (the drama's first when empty) for `seconds` of story and reports what it held.
void PlayAndReport(benchmark::State& state, const std::string& chapter, double seconds) {
    for (auto _ : state) {
        ResetPeak();
        platform::HostOptions options;
        options.headless = true;
        options.maxSeconds = seconds;
        platform::Host host(options);
        if (!host.Start()) {
            state.SkipWithError("no headless host");
            return;
        }
        const double screen = double(host.Device().ScreenWidth()) * host.Device().ScreenHeight() * 8;
        player::ResourceProvider::SetProvider(player::DramaFolder::MakeProvider(NARRAVEL_SAMPLE_DRAMA, ""));
        std::string error;
        const std::optional<std::string> chapterId = chapter.empty() ? std::nullopt : std::optional(chapter);
        if (!player::StartDrama(host.GetWorld(), NARRAVEL_SAMPLE_DRAMA, chapterId, {}, true, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* probe = host.GetWorld().CreateEntity("Memory probe")->AddComponent<MemoryProbe>();
        host.Run();
        const Holdings& h = probe->atHeapPeak;
        const Holdings end = Holdings::Now();
        state.counters["rss_peak"] = StatusKb("VmHWM") * 1024 / kMiB;
        state.counters["rss_anon"] = probe->anonAtRssPeak * 1024 / kMiB;
        state.counters["rss_file"] = probe->fileAtRssPeak * 1024 / kMiB;
        state.counters["heap_peak"] = probe->heapPeak / kMiB;
        state.counters["tex_pictures"] = h.pictures / kMiB;
        state.counters["tex_readable"] = h.readable / kMiB;
        state.counters["tex_glyphs"] = h.glyphs / kMiB;
        state.counters["tex_video"] = h.video / kMiB;
        state.counters["rt_targets"] = h.targets / kMiB;
        state.counters["rt_pool_used"] = h.poolUsed / kMiB;
        state.counters["rt_pool_free"] = h.poolFree / kMiB;
        state.counters["screen"] = screen / kMiB;
        state.counters["audio_pcm"] = h.pcm / kMiB;
        state.counters["audio_device"] = h.deviceAudio / kMiB;
        state.counters["programs"] = h.programs;
        // What is still held when the run ends: the pool after the last transition, the clips kept.
        state.counters["end_rt_pool"] = (end.poolUsed + end.poolFree) / kMiB;
        state.counters["end_audio_pcm"] = end.pcm / kMiB;
        state.counters["end_programs"] = end.programs;
        player::ResourceProvider::SetProvider(nullptr);
    }
}

// As `narravel-player --headless --seconds 15` plays the sample drama.
void BM_SampleDrama15s(benchmark::State& state) { PlayAndReport(state, "", 15); }
BENCHMARK(BM_SampleDrama15s)->Iterations(1)->Unit(benchmark::kMillisecond);

// The sample's transitions chapter: seven full-screen transitions, the last ending at 21 s.
void BM_TransitionsChapter24s(benchmark::State& state) { PlayAndReport(state, "transitions", 24); }
BENCHMARK(BM_TransitionsChapter24s)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AudioContext(benchmark::State& state) {
    double heap = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        if (!platform::AudioDevice::Open(platform::AudioOutput::Loopback, 48000)) {
            state.SkipWithError("no loopback device");
            return;
        }
        heap = HeapBytes() - before;
        platform::AudioDevice::Close();
    }
    state.counters["context_heap"] = heap / kMiB;
}
BENCHMARK(BM_AudioContext)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShaderProgram(benchmark::State& state) {
    auto device = platform::RenderDevice::CreateHeadless(16, 16);
    if (!device) {
        state.SkipWithError("no headless device");
        return;
    }
    const auto names = platform::Shader::RegisteredNames();
    double heap = 0;
    size_t programs = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        const size_t already = platform::Shader::LivePrograms();
        std::vector<std::shared_ptr<platform::Shader>> kept;
        for (const auto& name : names)
            kept.push_back(platform::Shader::Find(name));
        programs = platform::Shader::LivePrograms() - already;
        heap = HeapBytes() - before;
    }
    state.counters["programs"] = double(programs);
    state.counters["heap_per_program"] = programs ? heap / double(programs) / kMiB : 0;
}
BENCHMARK(BM_ShaderProgram)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
