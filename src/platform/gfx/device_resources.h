#pragma once
// Internal: hooks that free per-device caches (built-in textures, the temporary render-texture pool,
// compiled shader programs) before a device goes away.
#include <functional>

namespace narravel::platform::detail {

// Registers a function run when the current device is destroyed (while its context is still current).
void OnDeviceDestroyed(std::function<void()> release);
void RunDeviceDestroyedHooks();

// True when GL names made under the given generation may be deleted now.
bool DeviceAlive(uint32_t generation);

} // namespace narravel::platform::detail
