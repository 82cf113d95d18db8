#pragma once
// AndroidDeviceInfo: the device name, country code and version name the server calls send, read through
// the platform's device-information service on every call (nothing is cached). None where the platform
// answers null.
#include <optional>
#include <string>

namespace narravel::api {

class AndroidDeviceInfo {
public:
    static std::optional<std::string> GetDeviceName();
    static std::optional<std::string> GetCountryCode();
    static std::optional<std::string> GetVersionName();
    static float GetMaxVolume();
};

} // namespace narravel::api
