#include "api/client/routine_host.h"

#include <memory>

#include "platform/core/routine_scheduler.h"
#include "platform/core/statics.h"

namespace narravel::api {
namespace {

struct HostState {
    platform::RoutineScheduler scheduler;
    int64_t frame = 0;
    double time = 0;
};

std::unique_ptr<HostState>& State() {
    static std::unique_ptr<HostState> state;
    return state;
}

HostState& Current() {
    auto& state = State();
    if (!state) state = std::make_unique<HostState>();
    return *state;
}

const bool kJoined = platform::Statics::Join("api.routine_host", [] { State().reset(); });

} // namespace

platform::RoutineHandle RoutineHost::Run(platform::Routine routine) {
    return Current().scheduler.Start(std::move(routine));
}

void RoutineHost::Stop(platform::RoutineHandle handle) { Current().scheduler.Stop(handle); }

void RoutineHost::Step(double deltaSeconds) {
    HostState& s = Current();
    s.frame += 1;
    s.time += deltaSeconds;
    s.scheduler.BeginFrame(s.frame, s.time);
    s.scheduler.RunFrameStep();
    s.scheduler.RunEndOfFrameStep();
}

double RoutineHost::Time() { return Current().time; }

std::size_t RoutineHost::RunningCount() { return Current().scheduler.RunningCount(); }

} // namespace narravel::api
