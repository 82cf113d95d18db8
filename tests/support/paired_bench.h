#pragma once
// PairedRun: times our path and the library alone on the same input in the same run, alternating which
// goes first, and reports both mean times and `speed_vs_library` = library time / our time (1 = as fast
// as the library alone, 0.95 = 5% slower).
#include <benchmark/benchmark.h>

#include <chrono>

namespace narravel::test {

template <class Ours, class Library> void PairedRun(benchmark::State& state, Ours ours, Library library) {
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, librarySeconds = 0;
    bool oursFirst = true;
    auto timed = [](auto& f, double& total) {
        const auto t0 = Clock::now();
        const bool ok = f();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        return ok;
    };
    for (auto _ : state) {
        const bool ok = oursFirst ? timed(ours, oursSeconds) && timed(library, librarySeconds)
                                  : timed(library, librarySeconds) && timed(ours, oursSeconds);
        if (!ok) {
            state.SkipWithError("a decode failed");
            return;
        }
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["library_ms"] = librarySeconds / n * 1e3;
    state.counters["speed_vs_library"] = oursSeconds > 0 ? librarySeconds / oursSeconds : 0;
}

} // namespace narravel::test
