#pragma once
// Drives the API client's routines in tests: HTTP replies are waited for while a request is in flight, and
// the routine clock moves on by a quarter second otherwise (retry waits pass without real time).
#include <functional>

#include "api/client/http_transport.h"
#include "api/client/routine_host.h"
#include "platform/net/http_client.h"
#include "support/pump.h"

namespace narravel::test {

// Steps the routine host until done() holds, or a bound of steps is reached; gives done().
inline bool PumpClientRoutines(const std::function<bool()>& done, int maxSteps = 3000) {
    const Pump routines([](double) {
        if (api::RequestSender::Active() > 0) {
            platform::HttpClient::Shared().Wait(5);
            api::RoutineHost::Step(0);
        } else {
            api::RoutineHost::Step(0.25);
        }
    });
    return routines.Until(done, {.frames = maxSteps});
}

} // namespace narravel::test
