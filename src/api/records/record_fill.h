#pragma once
// Helpers of the call records' fill operations: numbers go out as decimal text, and a position that is
// null (a call read back from the wire) gets a fresh record before it is filled.
#include <cstdint>
#include <optional>
#include <string>

namespace narravel::api {

inline std::string DecimalText(int32_t value) { return std::to_string(value); }

// Invariant text of a volume: the shortest form that reads back to the same float, with a point as the
// decimal separator whatever the locale (1.0 gives "1", 0.5 gives "0.5").
std::string InvariantText(float value);

template <class R> R& Ensure(std::optional<R>& position) {
    if (!position) position.emplace();
    return *position;
}

} // namespace narravel::api
