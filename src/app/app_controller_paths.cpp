/*
 * Turns text from the server into folder names and moves an old asset cache into the current
 * place. Text that passes its check is used unchanged; text that fails becomes a prefix plus hex
 * digits, or no path at all in LegacyCacheFolder. The functions share no state. MigrateLegacyCache
 * uses the two folders it is given without checking their names.
 */
#include "app/app_controller_paths.h"

#include <system_error>

#include "platform/core/folders.h"

namespace narravel::app {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxPackageName = 255;
constexpr size_t kMaxFolderName = 64;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte above 0x7f would be negative and index outside kDigits. The
        // byte 0xC3 gives "c3".
        const auto u = static_cast<unsigned char>(c);
        text += kDigits[u >> 4];
        text += kDigits[u & 15];
    }
    return text;
}
} // namespace

bool AppControllerPaths::IsPackageName(std::string_view name) {
    if (name.empty() || name.size() > kMaxPackageName) return false;
    bool segmentStart = true;
    for (const char c : name) {
        if (c == '.') {
            if (segmentStart) return false; // an empty segment: a leading dot, "..", or a trailing dot
            segmentStart = true;
            continue;
        }
        if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-')) return false;
        segmentStart = false;
    }
    // A trailing dot leaves segmentStart true, so "a." fails here.
    return !segmentStart;
}

std::string AppControllerPaths::LanguageFolder(std::string_view title) {
    bool plain = !title.empty() && title.size() <= kMaxFolderName && title != "." && title != "..";
    for (const char c : title) {
        const auto u = static_cast<unsigned char>(c);
        // UTF-8 bytes from 0x80 up pass, so a title in a non-Latin script can stay readable.
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') plain = false;
    }
    // The test of plain comes first because front() and back() need a non-empty title.
    if (plain && (title.front() == ' ' || title.back() == ' ' || title.back() == '.')) plain = false;
    if (plain) return std::string(title);
    // 64 bytes give 128 digits, so the name has at most 133 characters.
    return "lang-" + Hex(title.substr(0, kMaxFolderName));
}

fs::path AppControllerPaths::LocalCacheFolder(std::string_view package) {
    return platform::Folders::PersistentData() / kCacheFolder / PackageFolder(package);
}

std::string AppControllerPaths::PackageFolder(std::string_view package) {
    if (IsPackageName(package)) return std::string(package);
    return "pkg-" + Hex(package.substr(0, kMaxFolderName));
}

std::optional<fs::path> AppControllerPaths::LegacyCacheFolder(std::string_view package) {
    if (!IsPackageName(package)) return std::nullopt;
    return platform::Folders::TemporaryCache() / kLegacyCacheFolder / std::string(package);
}

int AppControllerPaths::MigrateLegacyCache(const fs::path& legacy, const fs::path& local) {
    std::error_code ec;
    if (!fs::is_directory(legacy, ec)) return 0;
    int moved = 0;
    fs::create_directories(local, ec);
    for (fs::directory_iterator it(legacy, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which ends the loop: one file's failure must not stop the others.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const fs::path target = local / it->path().filename();
        if (fs::exists(target, fileEc) || fileEc) continue; // the current cache's copy wins
        fs::rename(it->path(), target, fileEc);
        if (fileEc) { // another file system: copy, the legacy folder goes below anyway
            fileEc.clear();
            fs::copy_file(it->path(), target, fileEc);
        }
        // A copied file counts like a renamed one.
        if (!fileEc) ++moved;
    }
    fs::remove_all(legacy, ec);
    return moved;
}

} // namespace narravel::app
