#pragma once
// PlaybackSettings: the reader preferences that change how a story plays, handed by the engine to every
// module that takes settings. The stored settings file is LocalUserSettings, which derives from this.
#include "drama/record_registry.h"
#include "platform/data/record.h"

namespace narravel::player {

struct PlaybackSettings : platform::Record {
    float mainVolume = 1;             // 0 to 1
    float textBackgroundAlpha = 0.6f; // opacity of the text box background, 0 to 1
    float autoModeSpeed = 0.5f;       // 0 slowest to 1 fastest
    bool typeAnimation = true;        // reveal lines letter by letter
};

// Declared only as the base of stored settings records; never stored as itself.
void RegisterPlaybackSettingsRecord(drama::RecordRegistry& registry);

} // namespace narravel::player
