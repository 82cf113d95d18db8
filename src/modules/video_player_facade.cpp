/*
 * Holds one volume for the whole process and at most one listener, which hears each
 * SetGlobalVolume call but not a reset.
 */
#include "modules/video_player_facade.h"

#include "platform/core/statics.h"

namespace narravel::player {
namespace {
float globalVolume = 1;
VideoPlayerFacade::VolumeListener listener;
const bool kJoined =
    platform::Statics::Join("modules.video_volume", [] { VideoPlayerFacade::ResetStaticsForTesting(); });
} // namespace

void VideoPlayerFacade::SetGlobalVolume(float volume) {
    globalVolume = volume;
    // A copy is called, so a callback that replaces the listener does not destroy the function
    // while it runs.
    if (const VolumeListener tell = listener) tell(volume);
}

float VideoPlayerFacade::GlobalVolume() { return globalVolume; }

void VideoPlayerFacade::SetVolumeListener(VolumeListener l) { listener = std::move(l); }

void VideoPlayerFacade::ResetStaticsForTesting() {
    globalVolume = 1;
    listener = nullptr;
}

} // namespace narravel::player
