#include "support/pump.h"

#include <cassert>

#include "platform/core/world.h"

namespace narravel::test {

Pump::Pump(platform::World& world) : frame_([&world](double seconds) { world.Tick(seconds); }) {}

bool Pump::Until(const Done& done, double seconds, Limit limit) const {
    // An unbounded wait would hang the whole test run on a regression.
    assert(limit.frames > 0 || limit.realTime.count() > 0);
    const auto until = std::chrono::steady_clock::now() + limit.realTime;
    for (int i = 0; limit.frames == 0 || i < limit.frames; ++i) {
        if (done()) return true;
        if (limit.realTime.count() > 0 && std::chrono::steady_clock::now() > until) return false;
        frame_(seconds);
    }
    return done();
}

} // namespace narravel::test
