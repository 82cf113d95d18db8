#pragma once
// Folders: the program's writable folders. `PersistentData` keeps what must survive (saves, preferences);
// `TemporaryCache` holds what may be deleted at any time (downloaded files, decoded videos). Both are made
// (with parents) when asked for; the data folder (and the parents made for it) is for the user only (0700). Defaults:
// $NARRAVEL_DATA_DIR, else $XDG_DATA_HOME/narravel, else
// ~/.local/share/narravel; $NARRAVEL_CACHE_DIR, else $XDG_CACHE_HOME/narravel, else ~/.cache/narravel.
// Tests point them elsewhere with the setters; `Reset` returns to the defaults. Thread-safe.
#include <filesystem>
#include <string>

namespace narravel::platform {

class Folders {
public:
    static std::filesystem::path PersistentData();
    static std::filesystem::path TemporaryCache();
    // UTF-8 text forms of the above.
    static std::string PersistentDataPath() { return PersistentData().string(); }
    static std::string TemporaryCachePath() { return TemporaryCache().string(); }

    static void SetPersistentData(std::filesystem::path folder);
    static void SetTemporaryCache(std::filesystem::path folder);
    static void Reset();
};

} // namespace narravel::platform
