#pragma once
// RoutineHost: where the server client's resumable work runs when no scene object owns it (requests, retry
// waits). The app steps it once per frame with the frame's game time; tests step it by hand, which makes
// its clock a fake one that only moves when told.
#include "platform/core/routine.h"

namespace narravel::api {

class RoutineHost {
public:
    // Starts a routine; its first step runs inside the call.
    static platform::RoutineHandle Run(platform::Routine routine);
    static void Stop(platform::RoutineHandle handle);
    // One frame: advances the host's clock by `deltaSeconds` and resumes the routines that are due.
    static void Step(double deltaSeconds);
    static double Time();
    static std::size_t RunningCount();
};

} // namespace narravel::api
