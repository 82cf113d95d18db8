/*
 * Resolves, remembers and creates the data and cache folders. The first request for a folder picks
 * its path from the environment and keeps it in state guarded by a mutex; later requests reuse it,
 * so a changed variable counts only after Reset. The getters create the folder on each call, while
 * the setters only store a path. A failure to create is logged and the path is returned all the
 * same.
 */
#include "platform/core/folders.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/private_files.h"
#include "platform/core/statics.h"

namespace narravel::platform {

namespace {
// The constant exists for its initialiser, which hands Reset to Statics.
const bool kFolderStatics = Statics::Join("platform.folders", [] { Folders::Reset(); });
} // namespace
namespace {

struct State {
    std::mutex mutex;
    std::optional<std::filesystem::path> persistent, cache;
};

State& S() {
    // Built on first use, so it is ready even when a static initialiser elsewhere asks for a
    // folder.
    static State s;
    return s;
}

std::filesystem::path FromEnvironment(const char* own, const char* xdg, const char* homeFallback) {
    // An empty variable counts as unset. With XDG_CACHE_HOME set to /x the cache is /x/narravel;
    // without any of the three variables and a temporary folder of /tmp it is
    // /tmp/narravel/.cache.
    if (const char* v = std::getenv(own); v && *v) return v;
    if (const char* v = std::getenv(xdg); v && *v) return std::filesystem::path(v) / "narravel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / homeFallback / "narravel";
    return std::filesystem::temp_directory_path() / "narravel" / homeFallback;
}

std::filesystem::path Ensure(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Error("Folders: unable to create \"" + folder.string() + "\": " + ec.message());
    return folder;
}

// The data folder holds the device password and the saves: for the user only, also when an older build
// made it readable to others.
std::filesystem::path EnsurePrivate(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!CreatePrivateFolders(folder, ec))
        Log::Error("Folders: unable to create \"" + folder.string() + "\": " + ec.message());
    else if (!MakePrivate(folder))
        Log::Warning("Folders: unable to make \"" + folder.string() + "\" private to its user");
    return folder;
}

} // namespace

std::filesystem::path Folders::PersistentData() {
    State& s = S();
    // Held through EnsurePrivate and its logging. The mutex is not recursive, so nothing called
    // from there may come back to Folders.
    std::lock_guard lock(s.mutex);
    if (!s.persistent) s.persistent = FromEnvironment("NARRAVEL_DATA_DIR", "XDG_DATA_HOME", ".local/share");
    return EnsurePrivate(*s.persistent);
}

std::filesystem::path Folders::TemporaryCache() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.cache) s.cache = FromEnvironment("NARRAVEL_CACHE_DIR", "XDG_CACHE_HOME", ".cache");
    return Ensure(*s.cache);
}

void Folders::SetPersistentData(std::filesystem::path folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.persistent = std::move(folder);
}

void Folders::SetTemporaryCache(std::filesystem::path folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cache = std::move(folder);
}

void Folders::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.persistent.reset();
    s.cache.reset();
}

} // namespace narravel::platform
