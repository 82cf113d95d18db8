// Write and read of a chapter of 5,000 commands (100 states of 50, a mix of text, choices, scene, audio
// and flow commands, as a long chapter holds), uncompressed and with zlib, as the loader reads it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "drama/chapter.h"
#include "drama/commands/audio_commands.h"
#include "drama/commands/root_commands.h"
#include "drama/commands/scene2d_commands.h"
#include "drama/commands/ui_commands.h"
#include "drama/drama_loader.h"
#include "drama/record_reader.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "support/paired_bench.h"

namespace narravel::player {
namespace {

using namespace commands;

// Builds synthetic chapters and times how they are serialized, loaded and inflated. A running
// command number decides the type and content of each command, so a chapter of a given size is the
// same on every run. The benchmarks register the record types first, then serialize, and the
// reading ones load the bytes prepared before their timed loop. Two of them check that the cost
// per command stays level as chapters grow, and the last compares the inflate step with plain
// zlib.
constexpr int kStates = 100;
constexpr int kCommandsPerState = 50;

// The remainder by 8 picks the type: three in eight are text, and each other type gets one in
// eight. For i = 107 the remainder is 3, so it is a WaitInput with nextID "state3" (107 / 50 + 1)
// and start time 3.5 (7 * 0.5).
CommandPtr MakeCommand(int i) {
    // The position within the state sets the time, so each state starts again at 0 and ends at
    // 24.5.
    const float t = static_cast<float>(i % kCommandsPerState) * 0.5f;
    CommandPtr c;
    switch (i % 8) {
    case 0:
    case 1:
    case 2: {
        auto text = std::make_shared<ui::Text>();
        text->speaker = i % 2 ? "Narrator" : "Ann";
        text->text = "Line " + std::to_string(i) + ": the rain kept falling over the old harbour.";
        c = text;
        break;
    }
    case 3: {
        auto wait = std::make_shared<ui::WaitInput>();
        wait->nextID = "state" + std::to_string(i / kCommandsPerState + 1);
        c = wait;
        break;
    }
    case 4: {
        auto move = std::make_shared<scene2d::MoveObjectXY>();
        move->objectID = "ann";
        move->x = static_cast<float>(i);
        move->y = 120;
        move->time = 0.4f;
        move->easing = i % 23;
        c = move;
        break;
    }
    case 5: {
        auto vars = std::make_shared<scene2d::SetObjectVars>();
        vars->objectID = "ann";
        vars->variables = {{"face", "smile"}, {"outfit", "coat"}};
        c = vars;
        break;
    }
    case 6: {
        auto choice = std::make_shared<ui::Choice>();
        choice->text = "Follow her";
        choice->nextID = "state" + std::to_string(i % kStates);
        choice->condition = "trust > 2";
        c = choice;
        break;
    }
    default: {
        auto bgm = std::make_shared<audio::PlayBGM>();
        bgm->name = "bgm/harbour";
        bgm->fadeTime = 1;
        c = bgm;
        break;
    }
    }
    // Set once after the switch for all types. Each branch, the default included, assigns c, so
    // the pointer is not null here.
    c->startTime = t;
    return c;
}

Chapter MakeChapter(int states = kStates) {
    Chapter chapter;
    for (int s = 0; s < states; ++s) {
        auto state = std::make_shared<Chapter::CommandState>();
        state->id = "state" + std::to_string(s);
        // Numbers run on across states, so state 2 begins with command 100 and its k = 7 is
        // command 107.
        for (int k = 0; k < kCommandsPerState; ++k)
            state->commands.push_back(MakeCommand(s * kCommandsPerState + k));
        chapter.states.push_back(state);
    }
    return chapter;
}

void BM_WriteChapter(benchmark::State& state) {
    // The library may call a benchmark function several times while it looks for an iteration
    // count, so the registration is repeated and has to tolerate that.
    drama::RegisterDramaRecords();
    const Chapter chapter = MakeChapter();
    // The Arg values are cast straight to the enum, so they must follow its numeric values.
    const auto compression = static_cast<drama::Compression>(state.range(0));
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = drama::RecordSerializer::Serialize(chapter, {.compression = compression});
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    state.SetItemsProcessed(state.iterations() * kStates * kCommandsPerState);
}
BENCHMARK(BM_WriteChapter)->Arg(0)->Arg(1)->ArgName("compression")->Unit(benchmark::kMillisecond);

void BM_ReadChapter(benchmark::State& state) {
    drama::RegisterDramaRecords();
    const auto compression = static_cast<drama::Compression>(state.range(0));
    // The dereference takes the bytes out of the temporary result, so they stay valid for the
    // whole loop.
    const auto bytes = *drama::RecordSerializer::Serialize(MakeChapter(), {.compression = compression});
    for (auto _ : state) {
        auto chapter = DramaLoader::LoadChapter(bytes);
        if (!chapter || chapter->states.size() != kStates) state.SkipWithError("chapter did not read back");
        benchmark::DoNotOptimize(chapter);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.SetItemsProcessed(state.iterations() * kStates * kCommandsPerState);
}
BENCHMARK(BM_ReadChapter)->Arg(0)->Arg(1)->ArgName("compression")->Unit(benchmark::kMillisecond);

// Reading cost per command for chapters of 500, 5,000 and 50,000 commands (zlib): flat when reading
// grows linearly with the data. ns_per_command is the figure to compare across the three sizes.
void BM_ReadChapterGrowth(benchmark::State& state) {
    drama::RegisterDramaRecords();
    // The sizes have to be multiples of 50, or the division would drop commands that
    // ns_per_command still counts. The three used here give 10, 100 and 1,000 states.
    const int states = int(state.range(0)) / kCommandsPerState;
    const auto bytes =
        *drama::RecordSerializer::Serialize(MakeChapter(states), {.compression = drama::Compression::Zlib});
    for (auto _ : state) {
        auto chapter = DramaLoader::LoadChapter(bytes);
        if (!chapter || int(chapter->states.size()) != states) state.SkipWithError("chapter did not read back");
        benchmark::DoNotOptimize(chapter);
    }
    // The rate flag divides the number of commands by the elapsed time and the invert flag turns
    // that over, giving seconds per command. Ten passes over 5,000 commands in 0.01 s make 200 ns,
    // shown with an n suffix.
    state.counters["ns_per_command"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadChapterGrowth)->Arg(500)->Arg(5000)->Arg(50000)->ArgName("commands")->Unit(benchmark::kMillisecond);

// The three sizes in the same run, alternating which goes first, each size reading the same number of
// commands (500 x 100, 5,000 x 10, 50,000 x 1): ns_per_command at each size and growth_50000_vs_500, the
// per-command cost at 50,000 over that at 500 (1 = linear). Plain and zlib chapters.
void BM_ReadChapterGrowth_Sizes(benchmark::State& state) {
    drama::RegisterDramaRecords();
    const auto compression = static_cast<drama::Compression>(state.range(0));
    // The order matters: index 0 and index 2 form the growth ratio below. Each size must divide
    // kTotal without remainder, so that all three read the same number of commands.
    constexpr int kSizes[] = {500, 5000, 50000};
    constexpr int kTotal = 50000;
    std::vector<std::vector<uint8_t>> files;
    for (const int size : kSizes)
        files.push_back(
            *drama::RecordSerializer::Serialize(MakeChapter(size / kCommandsPerState), {.compression = compression}));
    // CPU time of this thread leaves out the time spent waiting while other processes run.
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    double seconds[3] = {};
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < 3; ++k) {
            // With first = 1 the order is 1, 2, 0. Moving the start by one each pass lets no size
            // profit from a fixed place in the order.
            const size_t i = (first + k) % 3;
            const double t0 = now();
            for (int n = 0; n < kTotal / kSizes[i]; ++n) {
                auto chapter = DramaLoader::LoadChapter(files[i]);
                if (!chapter || int(chapter->states.size()) != kSizes[i] / kCommandsPerState) {
                    state.SkipWithError("chapter did not read back");
                    // SkipWithError does not leave the nested loops by itself. Returning also
                    // keeps the counters from being computed from partial times.
                    return;
                }
                benchmark::DoNotOptimize(chapter);
            }
            seconds[i] += now() - t0;
        }
        first = (first + 1) % 3;
    }
    // Each size reads kTotal commands per iteration, so one divisor serves all three.
    const double commands = double(state.iterations()) * kTotal;
    for (size_t i = 0; i < 3; ++i)
        state.counters["ns_per_command_" + std::to_string(kSizes[i])] = seconds[i] / commands * 1e9;
    // As the command counts are equal, the ratio of total times is the ratio of costs per command:
    // 0.012 s over 0.010 s gives 1.2.
    state.counters["growth_50000_vs_500"] = seconds[0] > 0 ? seconds[2] / seconds[0] : 0;
}
BENCHMARK(BM_ReadChapterGrowth_Sizes)->Arg(0)->Arg(1)->ArgName("compression")->Unit(benchmark::kMillisecond);

// The reader's inflate step against zlib alone (uncompress into a buffer of the known size) on the same
// body of a 50,000-command chapter.
void BM_InflateBody_VsZlib(benchmark::State& state) {
    drama::RegisterDramaRecords();
    // Static, so the large chapter is built once even when the function is called again, and the
    // first lambda can use it without a capture.
    static const auto file =
        *drama::RecordSerializer::Serialize(MakeChapter(1000), {.compression = drama::Compression::Zlib});
    static std::vector<uint8_t> out;
    // Joins four bytes, lowest first: 40 42 0F 00 in hex gives 1,000,000. The cast on the last
    // byte keeps the shift by 24 from overflowing a signed int.
    const uLongf length = uLongf(file[6] | file[7] << 8 | file[8] << 16 | uint32_t(file[9]) << 24);
    out.resize(length);
    test::PairedRun(
        state,
        [] {
            drama::RecordReader::Body body;
            const bool ok = drama::RecordReader::OpenBody(file, {}, body);
            benchmark::DoNotOptimize(body.bytes.data());
            return ok;
        },
        [&] {
            // uncompress takes the buffer size in n and overwrites it with the number of bytes
            // written, so it is set again for each call.
            uLongf n = length;
            const int rc = uncompress(out.data(), &n, file.data() + 14, uLong(file.size() - 14));
            benchmark::DoNotOptimize(out.data());
            return rc == Z_OK && n == length;
        });
    state.counters["body_MiB"] = double(length) / (1 << 20);
}
BENCHMARK(BM_InflateBody_VsZlib)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace narravel::player
