// Peak memory of decoding a tiny run-length BMP that claims 8192 x 8192 pixels (84 bytes of file, 256 MiB
// of picture), measured as the growth of the process's peak resident size while one decode runs
// (Linux: the peak is reset through /proc/self/clear_refs first). Counters, in MiB and as multiples of
// the picture's bytes:
//   decode_*   BmpDecoder::Load alone (bytes -> CPU pixels);
//   texture_*  TextureLoader::DecodeTexture (decode and upload to a headless device); `residual` is what
//              the finished texture itself keeps (device storage and its readable copy), so
//              texture_peak - texture_residual is what the decode needed beyond the texture.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/gfx/render_device.h"
#include "resources/bmp_decoder.h"
#include "resources/texture_loader.h"
#include "support/picture_fixtures.h"
#include "support/process_memory.h"

namespace {

using namespace narravel;

constexpr uint32_t kSide = 8192;
constexpr double kMiB = 1 << 20;
constexpr double kPictureBytes = double(kSide) * kSide * 4;

using test::ResetPeak;
using test::StatusKb;

test::Bytes HugeRleClaim() {
    test::BmpSpec s;
    s.width = s.height = int32_t(kSide);
    s.bitsPerPixel = 8;
    s.compression = 1;
    s.palette = {0xFF0000};
    s.colorsUsed = 1;
    for (int i = 0; i < 12; ++i)
        s.pixelData.insert(s.pixelData.end(), {255, 0});
    s.pixelData.insert(s.pixelData.end(), {0, 1});
    return test::MakeBmp(s);
}

// Runs `work` once per iteration and reports the peak growth of resident memory during it and what stays.
template <class F> void MeasurePeak(benchmark::State& state, const std::string& prefix, F work) {
    double peak = 0, residual = 0;
    for (auto _ : state) {
        ResetPeak();
        const double before = StatusKb("VmRSS");
        residual = work() - before;
        peak = std::max(peak, StatusKb("VmHWM") - before);
    }
    state.counters[prefix + "peak_MiB"] = peak * 1024 / kMiB;
    state.counters[prefix + "peak_x_picture"] = peak * 1024 / kPictureBytes;
    state.counters[prefix + "residual_MiB"] = residual * 1024 / kMiB;
}

void BM_BmpHugeRleClaim_DecodePeak(benchmark::State& state) {
    static const test::Bytes file = HugeRleClaim();
    state.counters["file_bytes"] = double(file.size());
    MeasurePeak(state, "decode_", [] {
        auto image = player::BmpDecoder::Load(file);
        benchmark::DoNotOptimize(image);
        const double during = StatusKb("VmRSS");
        return image ? during : 0.0;
    });
}
BENCHMARK(BM_BmpHugeRleClaim_DecodePeak)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BmpHugeRleClaim_TexturePeak(benchmark::State& state) {
    static const test::Bytes file = HugeRleClaim();
    auto device = platform::RenderDevice::CreateHeadless(16, 16);
    if (!device) {
        state.SkipWithError("no headless device");
        return;
    }
    MeasurePeak(state, "texture_", [] {
        auto texture = player::TextureLoader::DecodeTexture(file, "huge.bmp");
        benchmark::DoNotOptimize(texture);
        return texture ? StatusKb("VmRSS") : 0.0;
    });
}
BENCHMARK(BM_BmpHugeRleClaim_TexturePeak)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
