/*
 * Chooses where routines run and forwards work there. Run, Stop, Time and RunningCount first call
 * EnsureHost, which keeps a live runner, makes one in the current world, or falls back to a
 * detached scheduler; then they branch on Runner(). They share one HostState, in which a runner
 * and a detached scheduler can exist side by side.
 */
#include "api/client/routine_host.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"

namespace narravel::api {
namespace {

struct Detached {
    platform::RoutineScheduler scheduler;
    int64_t frame = 0;
    double time = 0;
};

struct HostState {
    platform::Ref<RoutineRunner> runner;
    platform::World* world = nullptr;             // the world the runner lives in
    std::vector<platform::RoutineHandle> started; // world host: to count the running ones
    std::unique_ptr<Detached> detached;
};

HostState& State() {
    static HostState state;
    return state;
}

// A runner counts just while its own world is the current one and it is active and enabled; after
// a world change or a disabling, EnsureHost builds another.
bool RunnerAlive(const HostState& s) {
    RoutineRunner* r = s.runner.Get();
    return r && s.world == platform::World::Current() && r->IsActiveAndEnabled();
}

const bool kJoined = platform::Statics::Join("api.routine_host", [] { State() = HostState{}; });

} // namespace

void RoutineHost::EnsureHost() {
    HostState& s = State();
    if (RunnerAlive(s)) return;
    if (platform::World* world = platform::World::Current()) {
        platform::Entity* entity = world->CreateEntity("");
        s.runner = platform::Ref<RoutineRunner>(entity->AddComponent<RoutineRunner>());
        s.world = world;
        // The list covers the new runner's routines; handles from the previous one are not carried
        // over.
        s.started.clear();
        return;
    }
    s.runner.Reset();
    s.world = nullptr;
    // An existing detached scheduler is kept, with its clock and its routines.
    if (!s.detached) s.detached = std::make_unique<Detached>();
}

RoutineRunner* RoutineHost::Runner() {
    HostState& s = State();
    return RunnerAlive(s) ? s.runner.Get() : nullptr;
}

platform::RoutineHandle RoutineHost::Run(platform::Routine routine) {
    EnsureHost();
    HostState& s = State();
    if (RoutineRunner* runner = Runner()) {
        platform::RoutineScheduler& scheduler = s.world->Routines();
        // Finished handles are dropped at each start, which keeps the list from growing with every
        // routine ever run.
        std::erase_if(s.started, [&](platform::RoutineHandle h) { return !scheduler.IsRunning(h); });
        platform::RoutineHandle handle = runner->StartRoutine(std::move(routine));
        // A routine can finish inside its first step; such a handle is not recorded.
        if (scheduler.IsRunning(handle)) s.started.push_back(handle);
        return handle;
    }
    return s.detached->scheduler.Start(std::move(routine));
}

void RoutineHost::Stop(platform::RoutineHandle handle) {
    EnsureHost();
    HostState& s = State();
    if (RoutineRunner* runner = Runner()) {
        runner->StopRoutine(handle);
        return;
    }
    s.detached->scheduler.Stop(handle);
}

void RoutineHost::Step(double deltaSeconds) {
    HostState& s = State();
    if (!s.detached && !Runner() && !platform::World::Current()) s.detached = std::make_unique<Detached>();
    // Routines started before a world existed stay on the detached host and still need its steps.
    if (!s.detached) return;
    Detached& d = *s.detached;
    // The clock moves before routines resume, so they see the new time: two steps of 0.5 from zero
    // run at 0.5 and 1.0.
    d.frame += 1;
    d.time += deltaSeconds;
    d.scheduler.BeginFrame(d.frame, d.time);
    d.scheduler.RunFrameStep();
    d.scheduler.RunEndOfFrameStep();
}

double RoutineHost::Time() {
    EnsureHost();
    HostState& s = State();
    if (Runner()) return s.world->GetTime().GameTime();
    return s.detached->time;
}

std::size_t RoutineHost::RunningCount() {
    EnsureHost();
    HostState& s = State();
    if (Runner()) {
        platform::RoutineScheduler& scheduler = s.world->Routines();
        return std::size_t(std::count_if(s.started.begin(), s.started.end(),
                                         [&](platform::RoutineHandle h) { return scheduler.IsRunning(h); }));
    }
    return s.detached->scheduler.RunningCount();
}

} // namespace narravel::api
