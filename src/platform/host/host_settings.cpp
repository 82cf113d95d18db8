/*
 * Keeps the requested vertical sync and frame rate in one process-wide record that outlives any
 * single world.
 */
#include "platform/host/host_settings.h"

#include "platform/core/statics.h"
#include "platform/core/world.h"

namespace narravel::platform {
namespace {

struct Settings {
    int vSyncCount = 0;
    int requestedFrameRate = 0;
};

// A function-local static is built on first use, so it is ready even when called during static
// initialisation.
Settings& Current() {
    static Settings settings;
    return settings;
}

const bool kJoined = Statics::Join("platform.host_settings", [] { Current() = Settings{}; });

} // namespace

int HostSettings::VSyncCount() { return Current().vSyncCount; }

void HostSettings::SetVSyncCount(int count) { Current().vSyncCount = count; }

int HostSettings::TargetFrameRate() {
    World* world = World::Current();
    return world ? world->GetTime().TargetFrameRate() : -1;
}

void HostSettings::SetTargetFrameRate(int framesPerSecond) {
    Current().requestedFrameRate = framesPerSecond;
    // Without a world the rate is only stored, and Host::Start applies it to the world it makes.
    if (World* world = World::Current()) world->GetTime().SetTargetFrameRate(framesPerSecond);
}

int HostSettings::RequestedFrameRate() { return Current().requestedFrameRate; }

} // namespace narravel::platform
