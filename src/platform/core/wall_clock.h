#pragma once
// WallClock: the device's clock (date and time), as opposed to the frame clock. Tests fix it with Set
// and move it with Advance; Reset (and the statics reset) returns to the system clock.
#include <chrono>
#include <cstdint>

namespace narravel::platform {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // Seconds since 1970-01-01 UTC.
    static int64_t UnixSeconds();
    static void Set(TimePoint now);
    static void Advance(std::chrono::seconds seconds);
    static void Reset();
};

} // namespace narravel::platform
