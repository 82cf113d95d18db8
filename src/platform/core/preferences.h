#pragma once
// Preferences: small key-value settings that survive restarts (device ids, counters, flags). Values are
// text, 32-bit integers or floats; a key holds one type at a time and a read of another type returns the
// default. Kept in memory and written to "preferences.json" in the persistent-data folder by `Save` (at
// once, through a temporary file and a rename, so a crash leaves the old or the new file). The file is read
// on first use; an unreadable or malformed file is logged and treated as empty (and replaced on the next
// Save). `Reset` forgets the memory copy so the next use reads the file again (tests, folder changes).
// Thread-safe.
#include <string>
#include <string_view>

namespace narravel::platform {

class Preferences {
public:
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file; false (and a logged error) when it cannot be written.
    static bool Save();
    static void Reset();
    static constexpr const char* kFileName = "preferences.json";
};

} // namespace narravel::platform
