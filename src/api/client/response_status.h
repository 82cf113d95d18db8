#pragma once
// ResponseStatus: how a server call ended. The names are part of failure messages.
#include <cstdint>
#include <optional>
#include <string_view>

namespace narravel::api {

enum class ResponseStatus : int32_t {
    Ok = 1,
    Error = 2,
    ForceUpdate = 3,
    Unauthorized = 4,
    Maintenance = 100,
    NetworkError = 126,
    InvalidResponse = 127,
};

std::string_view NameOf(ResponseStatus status);
// The status of an X-Status value: a decimal whole number that is one of the values; none otherwise.
std::optional<ResponseStatus> ParseResponseStatus(std::string_view text);

} // namespace narravel::api
