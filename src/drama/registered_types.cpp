/*
 * Fills a record registry by running the registration functions of the separate record groups. The
 * overload without arguments does this for the global registry, which BodyWriter uses when its
 * options name none.
 */
#include "drama/registered_types.h"

#include <mutex>

#include "drama/commands/command_records.h"
#include "drama/data/data_records.h"
#include "drama/drama_data.h"
#include "drama/local_user_settings.h"
#include "drama/playback_settings.h"
#include "drama/save_data.h"

namespace narravel::drama {

void RegisterDramaRecords(RecordRegistry& registry) {
    player::commands::RegisterCommandRecords(registry);
    player::RegisterDramaDataRecords(registry);
    player::RegisterPlaybackSettingsRecord(registry);
    player::orlenna::RegisterLocalUserSettingsRecord(registry);
    player::orlenna::RegisterSaveDataRecords(registry);
    data::RegisterDataRecords(registry);
}

void RegisterDramaRecords() {
    static std::once_flag once;
    // Concurrent callers wait until the first has finished, so none returns with the registry half
    // filled.
    std::call_once(once, [] { RegisterDramaRecords(RecordRegistry::Global()); });
}

} // namespace narravel::drama
