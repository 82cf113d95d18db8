/*
 * Loads and saves one settings record through the record serializer and the file store. Load
 * decodes the file if it can, falls back to a default object, and then stamps the path on
 * whichever it got. Save serializes the object back to that stamped path. Both register the drama
 * records first, because the serializer looks types up in the global registry when its options
 * name none.
 */
#include "drama/local_user_settings.h"

#include "drama/file_store.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/core/log.h"

namespace narravel::player::orlenna {

void RegisterLocalUserSettingsRecord(drama::RecordRegistry& reg) {
    RegisterPlaybackSettingsRecord(reg);
    NARRAVEL_RECORD_DERIVED(reg, LocalUserSettings, PlaybackSettings, "Narravel.Player.Orlenna.LocalUserSettings",
                            language, lastAskedForReviewTime, userReviewedAsPerfect);
}

std::shared_ptr<LocalUserSettings> LocalUserSettings::Load(const std::string& path) {
    drama::RegisterDramaRecords();
    std::shared_ptr<LocalUserSettings> settings;
    if (const std::optional<std::vector<uint8_t>> bytes = FileStore::ReadBytes(path)) {
        drama::ReadOptions options;
        // Whatever name an older build stored the settings under, they are these settings.
        options.typeFactory = [](const std::string&) -> platform::RecordPtr {
            return std::make_shared<LocalUserSettings>();
        };
        // The reader reports damage itself and gives null; a bad file means defaults, never a failed start.
        try {
            settings = drama::RecordSerializer::Deserialize<LocalUserSettings>(*bytes, options);
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("Unable to load settings: ") + e.what());
        }
    }
    // Reached with null in three cases: no bytes from the file, a null from the reader, or an
    // exception caught above.
    if (!settings) {
        settings = std::make_shared<LocalUserSettings>();
    }
    // Set on default settings too, so the first run, which has no file yet, can still Save.
    settings->path_ = path;
    return settings;
}

bool LocalUserSettings::Save() const {
    if (path_.empty()) {
        return false;
    }
    drama::RegisterDramaRecords();
    try {
        const std::optional<std::vector<uint8_t>> bytes =
            drama::RecordSerializer::Serialize(*this, {.compression = drama::Compression::Deflate});
        return bytes && FileStore::WriteBytes(path_, *bytes);
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Unable to save settings: ") + e.what());
        return false;
    }
}

} // namespace narravel::player::orlenna
