#pragma once
// PairedRun: times our path and the library alone on the same input in the same run, alternating which
// goes first, and reports both mean times and `speed_vs_library` = library time / our time (1 = as fast
// as the library alone, 0.95 = 5% slower). Times are the thread's CPU time, so a busy machine changes the
// ratio less than it would wall-clock times.
#include <benchmark/benchmark.h>

#include <time.h>

namespace narravel::test {

template <class Ours, class Library> void PairedRun(benchmark::State& state, Ours ours, Library library) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    double oursSeconds = 0, librarySeconds = 0;
    bool oursFirst = true;
    auto timed = [&now](auto& f, double& total) {
        const double t0 = now();
        const bool ok = f();
        total += now() - t0;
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
