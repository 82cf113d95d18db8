/*
 * Returns the system time unless an optional fixed time is set; Set, Advance, Reset and the joined
 * reset act on that one value.
 */
#include "platform/core/wall_clock.h"

#include <optional>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::optional<WallClock::TimePoint>& Fixed() {
    static std::optional<WallClock::TimePoint> fixed;
    return fixed;
}

const bool kJoined = Statics::Join("platform.wall_clock", [] { Fixed().reset(); });

} // namespace

WallClock::TimePoint WallClock::Now() { return Fixed() ? *Fixed() : std::chrono::system_clock::now(); }

int64_t WallClock::UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

void WallClock::Set(TimePoint now) { Fixed() = now; }

// Now() is the base, so advancing an unfixed clock also freezes it, at the system time of the call
// plus `seconds`.
void WallClock::Advance(std::chrono::seconds seconds) { Fixed() = Now() + seconds; }

void WallClock::Reset() { Fixed().reset(); }

} // namespace narravel::platform
