#pragma once
// DeviceInfo: facts about the device and the installed package that the mobile platform's helper classes
// give (device name, country code, the package's version name, the music stream's top volume step). The
// desktop implementation returns configured values; none stands for a null answer of the platform. Install
// one with Install; Current() is never null. Each query asks the implementation again (nothing is cached).
#include <memory>
#include <optional>
#include <string>

namespace narravel::platform {

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual std::optional<std::string> DeviceName() = 0;
    virtual std::optional<std::string> CountryCode() = 0;
    virtual std::optional<std::string> VersionName() = 0;
    virtual float MaxVolume() = 0;

    static DeviceInfo& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<DeviceInfo> info);
};

// Configured answers; counts its queries (tests script it through the fields).
class ConfiguredDeviceInfo : public DeviceInfo {
public:
    std::optional<std::string> deviceName = std::string("Desktop");
    std::optional<std::string> countryCode = std::string("US");
    std::optional<std::string> versionName = std::string("1.0.0");
    float maxVolume = 15;
    int queries = 0;

    std::optional<std::string> DeviceName() override { return ++queries, deviceName; }
    std::optional<std::string> CountryCode() override { return ++queries, countryCode; }
    std::optional<std::string> VersionName() override { return ++queries, versionName; }
    float MaxVolume() override { return ++queries, maxVolume; }
};

} // namespace narravel::platform
