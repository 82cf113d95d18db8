/*
 * Translates status codes in both directions: a number in text to an enumerator, and an enumerator
 * to the name used in messages.
 */
#include "api/client/response_status.h"

#include <charconv>

namespace narravel::api {

std::string_view NameOf(ResponseStatus status) {
    switch (status) {
    case ResponseStatus::Ok:
        return "Ok";
    case ResponseStatus::Error:
        return "Error";
    case ResponseStatus::ForceUpdate:
        return "ForceUpdate";
    case ResponseStatus::Unauthorized:
        return "Unauthorized";
    case ResponseStatus::Maintenance:
        return "Maintenance";
    case ResponseStatus::NetworkError:
        return "NetworkError";
    case ResponseStatus::InvalidResponse:
        return "InvalidResponse";
    }
    // Reached for a number cast to the enum that matches no enumerator.
    return "Unknown";
}

std::optional<ResponseStatus> ParseResponseStatus(std::string_view text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters are refused, so "4" is Unauthorized and "4x" is none.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // A new enumerator must be listed here too, or its number parses as none.
    switch (value) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 100:
    case 126:
    case 127:
        return static_cast<ResponseStatus>(value);
    default:
        return std::nullopt;
    }
}

} // namespace narravel::api
