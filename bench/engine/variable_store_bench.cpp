// Conditions and expressions of the kind chapters carry, evaluated as the engine does on every use.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/variable_store.h"

namespace narravel::player {
namespace {

// Fills a store with 200 numbered variables and a few named ones, then times comparing,
// evaluating, executing and substituting against it. Each benchmark makes its own store before the
// timed loop, so building it is not measured and changes made by one do not reach another. The
// filler makes name lookups work in a store of realistic size.
VariableStore MakeStore() {
    VariableStore store;
    for (int i = 0; i < 200; ++i)
        store.variables["var" + std::to_string(i)] = std::to_string(i);
    store.variables["gold"] = "5";
    store.variables["flag"] = "1";
    store.variables["name"] = "hero";
    store.variables["affection_kai"] = "37";
    store.accountVariables["premium_choice_12"] = "1";
    return store;
}

void BM_Compare(benchmark::State& state, const char* condition) {
    VariableStore store = MakeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Compare(condition));
}
BENCHMARK_CAPTURE(BM_Compare, Equality, "gold == 5");
BENCHMARK_CAPTURE(BM_Compare, AndOr, "gold >= 5 && flag || missing == 1");
BENCHMARK_CAPTURE(BM_Compare, TextEquality, "name != \"villain\"");
// With affection_kai at 37 this is (37 + 10) * 2 = 94, so the condition holds.
BENCHMARK_CAPTURE(BM_Compare, Arithmetic, "(affection_kai + 10) * 2 > 80");
BENCHMARK_CAPTURE(BM_Compare, ArithmeticOr, "(gold == 5) || (flag == 0)");
// This name is set only in accountVariables, so the lookup has to go beyond the ordinary
// variables.
BENCHMARK_CAPTURE(BM_Compare, Owned, "premium_choice_12 == 1");

void BM_Eval(benchmark::State& state, const char* expression) {
    VariableStore store = MakeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Eval(expression));
}
BENCHMARK_CAPTURE(BM_Eval, Name, "gold");
BENCHMARK_CAPTURE(BM_Eval, Arithmetic, "gold + 2 * 3");
BENCHMARK_CAPTURE(BM_Eval, Concatenation, "\"Hello, \" .. name");

void BM_Execute(benchmark::State& state) {
    // The store is shared by all passes, so the assignment works on the value left by the pass
    // before.
    VariableStore store = MakeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Execute("affection_kai = affection_kai + 1"));
}
BENCHMARK(BM_Execute);

void BM_Substitute(benchmark::State& state) {
    VariableStore store = MakeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            store.SubstituteVariables("Welcome back, <variable name/>! You have <variable gold/> gold."));
}
BENCHMARK(BM_Substitute);

} // namespace
} // namespace narravel::player
