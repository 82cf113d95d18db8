/*
 * Forwards every query to the object DeviceInfo::Current() returns at that moment, so no state is
 * held here. The three text values can be none, while the volume is a plain float.
 */
#include "api/client/android_device_info.h"

#include "platform/services/device_info.h"

namespace narravel::api {

std::optional<std::string> AndroidDeviceInfo::GetDeviceName() { return platform::DeviceInfo::Current().DeviceName(); }
std::optional<std::string> AndroidDeviceInfo::GetCountryCode() { return platform::DeviceInfo::Current().CountryCode(); }
std::optional<std::string> AndroidDeviceInfo::GetVersionName() { return platform::DeviceInfo::Current().VersionName(); }
float AndroidDeviceInfo::GetMaxVolume() { return platform::DeviceInfo::Current().MaxVolume(); }

} // namespace narravel::api
