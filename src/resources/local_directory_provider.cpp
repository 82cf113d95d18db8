/*
 * Serves the files of one folder by turning a resource path into a checked location, then reading
 * the whole file or walking the folder. A path passes two gates: ResourcePath::Confine judges its
 * text, and InsideBase judges where it lands once links are resolved. Loading takes its location
 * from TryGetFilePathImplementation and so inherits both checks, while listing runs them itself on
 * the folder it is given.
 */
#include "resources/local_directory_provider.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "resources/resource_path.h"

namespace narravel::player {
namespace fs = std::filesystem;
namespace {

// Gives none for a missing, oversized or unreadable file but an empty array for an empty file, so
// the two stay distinct. Only the oversized case is logged here.
std::optional<ResourceProvider::Bytes> ReadWholeFile(const std::string& filePath, std::uint64_t maxSize) {
    std::error_code ec;
    const auto size = fs::file_size(filePath, ec);
    if (ec) return std::nullopt;
    // Tested before the array is allocated, so an oversized file costs no memory. The limit itself
    // is allowed: with the default, 536870912 bytes pass and 536870913 are refused.
    if (size > maxSize) {
        platform::Log::Error("Unable to load " + filePath + ": " + std::to_string(size) +
                             " bytes, above the limit of " + std::to_string(maxSize));
        return std::nullopt;
    }
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return std::nullopt;
    ResourceProvider::Bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    // A file that grew while being read still ends where its size said; one that shrank failed the read.
    return bytes;
}

// Compares whole path components, not characters: /data/app holds /data/app/x but not /data/app2,
// which a plain text prefix would let in. Equal paths count as inside, so the base itself can be
// listed.
bool IsPrefixPath(const fs::path& base, const fs::path& candidate) {
    auto b = base.begin();
    auto c = candidate.begin();
    for (; b != base.end(); ++b, ++c) {
        if (b->empty()) continue; // a trailing separator of the base
        if (c == candidate.end() || *b != *c) return false;
    }
    return true;
}

// Files directly in `folder` first, then each sub-folder's, depth first; names relative to the listed root.
void ProcessDirectory(const fs::path& folder, const std::string& relative, std::vector<std::string>& names) {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    // An unreadable folder makes this iterator throw, which ends the whole listing;
    // ListImplementation catches it.
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code ec;
        const std::string name = entry.path().filename().string();
        // Linked folders are not followed: they could lead out of the root or round in a loop.
        if (entry.is_symlink(ec)) {
            // This test follows the link, so a link to a file is listed under the link's own name,
            // and a link to a folder or to nothing is dropped.
            if (entry.is_regular_file(ec)) files.push_back(name);
        } else if (entry.is_directory(ec)) {
            folders.push_back(name);
        } else if (entry.is_regular_file(ec)) {
            files.push_back(name);
        }
    }
    // The platform's order differs between file systems; sorted names keep listings reproducible.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& f : files)
        names.push_back(relative + f);
    // With relative "/", a file b.txt and a folder a holding c.txt give "/b.txt", then "/a/c.txt".
    for (const auto& d : folders)
        ProcessDirectory(folder / d, relative + d + "/", names);
}

} // namespace

LocalDirectoryProvider::LocalDirectoryProvider(std::optional<std::string> basePath)
    : basePath_(basePath ? std::move(*basePath) : platform::Folders::PersistentDataPath()) {}

// Links are resolved on both sides, so a base that is itself reached through a link still matches
// its own files. A path that cannot be resolved counts as outside.
bool LocalDirectoryProvider::InsideBase(const std::string& candidate) const {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(basePath_.empty() ? fs::path(".") : fs::path(basePath_), ec);
    if (ec) return false;
    const fs::path resolved = fs::weakly_canonical(candidate.empty() ? fs::path(".") : fs::path(candidate), ec);
    if (ec) return false;
    return IsPrefixPath(base, resolved);
}

bool LocalDirectoryProvider::TryGetFilePathImplementation(const std::string& path, std::string& filePath) {
    filePath.clear();
    const auto confined = ResourcePath::Confine(path);
    if (!confined.ok()) {
        if (confined.problem != ResourcePath::Problem::Empty) {
            platform::Log::Error("Refused resource path " + ResourcePath::Printable(path) + ": " +
                                 std::string(ResourcePath::Describe(confined.problem)));
        }
        return true;
    }
    if (confined.path.empty()) return true; // the folder itself is not a file
    const std::string candidate = ResourcePath::Join(basePath_, confined.path);
    std::error_code ec;
    // A missing file or a folder ends here without a log line. The test follows links, so a target
    // outside the base still passes it and is caught by InsideBase below.
    if (!fs::is_regular_file(candidate, ec) || ec) return true;
    if (!InsideBase(candidate)) {
        platform::Log::Error("Refused resource path " + ResourcePath::Printable(path) +
                             ": leaves the root through a link");
        return true;
    }
    filePath = candidate;
    return true;
}

void LocalDirectoryProvider::LoadDataImplementation(const std::string& path, BytesCallback onLoaded) {
    std::string filePath;
    TryGetFilePathImplementation(path, filePath);
    std::optional<Bytes> bytes;
    if (!filePath.empty()) bytes = ReadWholeFile(filePath, maxFileSize_);
    onLoaded(std::move(bytes));
}

// Returns true even when the listing fails, because the result only says that this provider can
// list; the failure itself is the none given to onReady.
bool LocalDirectoryProvider::ListImplementation(const std::string& subPath, NamesCallback onReady) {
    std::string folder = basePath_;
    // Confine reports an empty path as a problem, so the request for the root has to bypass it.
    if (!subPath.empty()) {
        const auto confined = ResourcePath::Confine(subPath);
        if (!confined.ok()) {
            platform::Log::Error("Refused resource path " + ResourcePath::Printable(subPath) + ": " +
                                 std::string(ResourcePath::Describe(confined.problem)));
            onReady(std::nullopt);
            return true;
        }
        folder = ResourcePath::Join(basePath_, confined.path);
    }
    // Names start with "/" unless the listed folder's path ends with one.
    const std::string lead = !folder.empty() && folder.back() == '/' ? "" : "/";
    std::vector<std::string> names;
    try {
        const fs::path root = folder.empty() ? fs::path(".") : fs::path(folder);
        // Thrown so that a refused folder shares the log line and the answer of a disk error.
        if (!InsideBase(root.string())) throw fs::filesystem_error("leaves the root through a link", root, {});
        ProcessDirectory(root, lead, names);
    } catch (const std::exception& e) {
        platform::Log::Error("Unable to list " + ResourcePath::Printable(folder) + ": " + e.what());
        onReady(std::nullopt);
        return true;
    }
    // Called outside the try block: an error thrown by the receiver must not be taken for a
    // listing failure and answered a second time.
    onReady(std::move(names));
    return true;
}

} // namespace narravel::player
