// Frame overhead of the entity world: what a frame costs before any game work is done.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace narravel::platform {
namespace {

struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};

// 10,000 entities, 1,000 of them with an Update behaviour, in a shallow tree.
void BM_WorldFrame(benchmark::State& state) {
    World world(std::make_unique<ManualClock>());
    Entity* root = world.CreateEntity("root");
    for (int i = 0; i < 10000; ++i) {
        Entity* e = world.CreateEntity("e", i % 100 == 0 ? nullptr : root);
        if (i % 10 == 0) e->AddComponent<Counter>();
    }
    world.Tick(); // runs Start for every behaviour
    for (auto _ : state)
        world.Tick();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

Routine WaitForever(int& resumes) {
    for (;;) {
        co_await NextFrame{};
        ++resumes;
    }
}

// 10,000 routines that each wait one frame, resumed every frame.
void BM_RoutinesWaitingAFrame(benchmark::State& state) {
    World world(std::make_unique<ManualClock>());
    int resumes = 0;
    for (int i = 0; i < 10000; ++i)
        world.StartRoutine(WaitForever(resumes));
    for (auto _ : state)
        world.Tick();
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace narravel::platform
