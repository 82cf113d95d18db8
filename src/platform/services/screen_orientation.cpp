/*
 * Keeps one shared orientation state, handed out by reference, so a write through Current() lasts
 * until the reset restores the defaults.
 */
#include "platform/services/screen_orientation.h"

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

ScreenOrientation::State& Stored() {
    static ScreenOrientation::State state;
    return state;
}

const bool kJoined = Statics::Join("platform.screen_orientation", [] { Stored() = {}; });

} // namespace

ScreenOrientation::State& ScreenOrientation::Current() { return Stored(); }

} // namespace narravel::platform
