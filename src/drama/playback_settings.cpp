/*
 * Declares the four playback preferences as record members, so that settings derived from them can
 * be stored.
 */
#include "drama/playback_settings.h"

namespace narravel::player {

void RegisterPlaybackSettingsRecord(drama::RecordRegistry& reg) {
    NARRAVEL_RECORD(reg, PlaybackSettings, "Narravel.Player.PlaybackSettings", mainVolume, textBackgroundAlpha,
                    autoModeSpeed, typeAnimation);
}

} // namespace narravel::player
