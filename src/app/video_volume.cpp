/*
 * Installs a listener that passes volumes to the like-named facade in player::video, then copies
 * the current volume, which was set before it listened.
 */
#include "app/video_volume.h"

#include "modules/video_player_facade.h"
#include "video/video_player_facade.h"

namespace narravel::app {

void ConnectVideoVolume() {
    player::VideoPlayerFacade::SetVolumeListener(
        [](float volume) { player::video::VideoPlayerFacade::SetGlobalVolume(volume); });
    player::video::VideoPlayerFacade::SetGlobalVolume(player::VideoPlayerFacade::GlobalVolume());
}

} // namespace narravel::app
