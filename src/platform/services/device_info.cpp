/*
 * Keeps the process's one DeviceInfo, creating the configured desktop one when Current finds none.
 */
#include "platform/services/device_info.h"

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<DeviceInfo>& Installed() {
    static std::shared_ptr<DeviceInfo> info;
    return info;
}

// After this reset, changed answers and query counts are gone with the old object.
const bool kJoined = Statics::Join("platform.device_info", [] { Installed().reset(); });

} // namespace

DeviceInfo& DeviceInfo::Current() {
    if (!Installed()) Installed() = std::make_shared<ConfiguredDeviceInfo>();
    return *Installed();
}

void DeviceInfo::Install(std::shared_ptr<DeviceInfo> info) { Installed() = std::move(info); }

} // namespace narravel::platform
