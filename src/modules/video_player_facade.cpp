#include "modules/video_player_facade.h"

namespace narravel::player {
namespace {
float globalVolume = 1;
VideoPlayerFacade::VolumeListener listener;
} // namespace

void VideoPlayerFacade::SetGlobalVolume(float volume) {
    globalVolume = volume;
    if (const VolumeListener tell = listener) tell(volume);
}

float VideoPlayerFacade::GlobalVolume() { return globalVolume; }

void VideoPlayerFacade::SetVolumeListener(VolumeListener l) { listener = std::move(l); }

void VideoPlayerFacade::ResetStaticsForTesting() {
    globalVolume = 1;
    listener = nullptr;
}

} // namespace narravel::player
