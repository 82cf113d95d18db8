#pragma once
// VideoPlayerFacade: the part of video playback the audio module drives, the global video volume. Video
// players multiply their own volume by it. Until video playback exists this only stores the value and tells
// an optional listener (the video players, later).
#include <functional>

namespace narravel::player {

class VideoPlayerFacade {
public:
    using VolumeListener = std::function<void(float volume)>;

    // Stores the volume (0 to 1 as the user set it) and tells the listener.
    static void SetGlobalVolume(float volume);
    static float GlobalVolume();
    static void SetVolumeListener(VolumeListener listener);
    static void ResetStaticsForTesting();
};

} // namespace narravel::player
