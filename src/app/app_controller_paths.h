#pragma once
// AppControllerPaths: the file and folder names the application controller makes from server texts (the
// drama's package name, the language title), kept inside the app's own folders, and the move of an older
// install's asset cache into the current one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace narravel::app {

class AppControllerPaths {
public:
    // The cache folder of downloaded assets, under the persistent-data folder.
    static constexpr const char* kCacheFolder = "data";
    // Where an older install kept them, under the temporary-cache folder.
    static constexpr const char* kLegacyCacheFolder = "app/assets/";

    // True for a dotted package name ("com.example.story", "sample-drama"): non-empty segments of ASCII
    // letters, digits, '_' and '-' joined by single dots, at most 255 characters. Only such a name becomes
    // part of a path (so never "..", a separator or an absolute path).
    static bool IsPackageName(std::string_view name);

    // The folder name under which the saves and transcripts of a language are kept. A title that is a
    // plain folder name is used as it is (the stored files of earlier runs keep their place); one that is
    // not (empty, a separator, "." or "..", a control character, too long) becomes "lang-" and the hex
    // digits of its UTF-8 bytes, so no server text can name a place outside the save folder.
    static std::string LanguageFolder(std::string_view title);

    // The cache folder's name for a drama package: the name itself when it is one (IsPackageName), else
    // "pkg-" and the hex digits of its first 64 bytes.
    static std::string PackageFolder(std::string_view package);
    // <persistent data>/data/<PackageFolder>.
    static std::filesystem::path LocalCacheFolder(std::string_view package);
    // <temporary cache>/app/assets/<package>; none likewise.
    static std::optional<std::filesystem::path> LegacyCacheFolder(std::string_view package);

    // Moves every file at the top level of `legacy` into `local` under its name (creating `local` when
    // needed; a file already present there, or one that cannot be moved, stays), then deletes `legacy`
    // with everything in it. Nothing happens when `legacy` does not exist; errors are ignored. Gives the
    // number of files moved.
    static int MigrateLegacyCache(const std::filesystem::path& legacy, const std::filesystem::path& local);
};

} // namespace narravel::app
