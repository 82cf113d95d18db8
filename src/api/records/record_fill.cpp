/*
 * Formats through std::to_chars, which adds no terminator, so the string ends at result.ptr.
 */
#include "api/records/record_fill.h"

#include <charconv>

namespace narravel::api {

std::string InvariantText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace narravel::api
