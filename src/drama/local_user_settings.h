#pragma once
// LocalUserSettings: the playback settings plus what the app remembers about the reader between runs,
// stored in the file store as "cfg.dat" (record "Narravel.Player.Orlenna.LocalUserSettings", deflate).
// Load once at start (never null: defaults when nothing can be read); Save after a change. The path it was
// loaded from is kept for Save and is not part of the stored record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drama/playback_settings.h"
#include "drama/record_registry.h"

namespace narravel::player::orlenna {

struct LocalUserSettings : PlaybackSettings {
    std::optional<std::string> language; // the chosen language; none until the reader has chosen one
    int32_t lastAskedForReviewTime = 0;  // whole seconds since 1970-01-01 UTC
    bool userReviewedAsPerfect = false;  // the reader gave the top rating

    // Reads the record stored at path (any stored type name reads as this record); defaults when the file
    // is missing or cannot be decoded. The result remembers path.
    static std::shared_ptr<LocalUserSettings> Load(const std::string& path);
    // Writes the record to the remembered path; false when nothing was written (no path, a failed write).
    bool Save() const;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void RegisterLocalUserSettingsRecord(drama::RecordRegistry& registry);

} // namespace narravel::player::orlenna
