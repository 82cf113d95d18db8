#pragma once
// RoutineHost: where resumable work runs when no scene object owns it (the server client's requests and
// retry waits, the app's services and start-up). The host is a `RoutineRunner` on an entity with an empty
// name in the current world, made on first use; the world's frames resume its routines. The entity is not
// kept from being destroyed: its routines stop with it, and the next call makes a new host.
// Without a world (the server client's own tests, tools) the host is a detached scheduler that `Step`
// drives by hand, which makes its clock a fake one that only moves when told.
#include <cstddef>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace narravel::api {

// The behaviour the host's routines run on; it has nothing of its own.
class RoutineRunner : public platform::Behaviour {
public:
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
};

class RoutineHost {
public:
    // Starts a routine on the host (made first when needed); its first step runs inside the call.
    static platform::RoutineHandle Run(platform::Routine routine);
    // Stops a routine of the host (made first when needed); stale handles are ignored.
    static void Stop(platform::RoutineHandle handle);
    // Makes the host when there is none or its entity was destroyed: a runner in the current world, or
    // the detached scheduler when no world exists.
    static void EnsureHost();
    // The runner of the host in a world, or null (no host yet, or the detached one).
    static RoutineRunner* Runner();

    // One frame of the detached host: advances its clock by `deltaSeconds` and resumes the routines that
    // are due. A host in a world is resumed by the world's frames; there this does nothing.
    static void Step(double deltaSeconds);
    // The host's clock: the world's game time, or the detached host's own.
    static double Time();
    static std::size_t RunningCount();
};

} // namespace narravel::api
