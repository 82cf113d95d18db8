#include "platform/core/behaviour.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace narravel::platform {

Behaviour::~Behaviour() {
    // Routines started from OnDestroy would otherwise outlive their owner; the scheduler drops them too
    // when it finds the owner gone, this only frees them sooner.
    if (EntityOrNull()) StopAllRoutines();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!EntityOrNull()) return;
    if (enabled)
        GetWorld().EnableBehaviour(*this);
    else
        GetWorld().DisableBehaviour(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && awake_ && EntityOrNull() && GetEntity().ActiveInHierarchy() && !IsDestroying() &&
           !GetEntity().IsDestroying();
}

bool Behaviour::CanRunRoutines() const { return !IsDestroying() && EntityOrNull() && GetEntity().CanRunRoutines(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!routine.Valid()) return {};
    if (!EntityOrNull() || !GetEntity().ActiveInHierarchy() || IsDestroying()) {
        Log::Error("Routine could not be started: the entity \"" + (EntityOrNull() ? GetEntity().Name() : "") +
                   "\" is inactive or being destroyed");
        return {};
    }
    RoutineScheduler& scheduler = GetWorld().Routines();
    // Prune finished routines once the list has doubled, so a long-lived host does not grow without end.
    if (routines_.size() >= 8 && (routines_.size() & (routines_.size() - 1)) == 0)
        std::erase_if(routines_, [&](RoutineHandle h) { return !scheduler.IsRunning(h); });
    RoutineHandle handle = scheduler.Start(std::move(routine), GetHandle());
    if (scheduler.IsRunning(handle)) routines_.push_back(handle);
    return handle;
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    auto it = std::find(routines_.begin(), routines_.end(), handle);
    if (it == routines_.end()) return;
    routines_.erase(it);
    GetWorld().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    std::vector<RoutineHandle> handles;
    handles.swap(routines_);
    RoutineScheduler& scheduler = GetWorld().Routines();
    for (RoutineHandle h : handles)
        scheduler.Stop(h);
}

} // namespace narravel::platform
