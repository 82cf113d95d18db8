#include "platform/core/lifetime.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace narravel::platform {

RoutineHandle Lifetime::Start(Routine routine) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Unable to start a routine: there is no world to run it");
        return {};
    }
    return Start(world->Routines(), std::move(routine));
}

RoutineHandle Lifetime::Start(RoutineScheduler& scheduler, Routine routine) {
    if (Ended()) return {};
    // Ended ones go first, so that a long-lived owner's list stays short.
    std::erase_if(routines_, [](const Started& s) {
        RoutineScheduler* owner = RoutineScheduler::Resolve(s.scheduler);
        return !owner || !owner->IsRunning(s.routine);
    });
    // Taken before the first step, which may end the lifetime or destroy its owner.
    const Watch watch = Watcher();
    const RoutineHandle handle = scheduler.Start(std::move(routine));
    if (!watch.Alive()) {
        scheduler.Stop(handle);
        return handle;
    }
    if (scheduler.IsRunning(handle)) routines_.push_back({scheduler.Weak(), handle});
    return handle;
}

void Lifetime::StopRoutines() {
    // Stopping runs the routines' destructors, which may start others: taken out first.
    const std::vector<Started> started = std::exchange(routines_, {});
    for (const Started& s : started)
        if (RoutineScheduler* scheduler = RoutineScheduler::Resolve(s.scheduler)) scheduler->Stop(s.routine);
}

} // namespace narravel::platform
