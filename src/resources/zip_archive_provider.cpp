/*
 * Serves resources from one ZIP archive through a name index built at opening. The constructors
 * differ in where the bytes come from, but all end in Opened, which sets zipFile and entryIndex or
 * leaves both null. Loading and listing therefore test entryIndex alone to learn whether there is
 * an archive, and each path through them calls the callback once before returning.
 */
#include "resources/zip_archive_provider.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/text/text_encoding.h"
#include "platform/text/unicode.h"
#include "resources/resource_path.h"

namespace narravel::player {
namespace {

constexpr int kMaxRefusalLines = 8; // a hostile archive must not flood the log

// The index key of a stored name: UTF-8, "/" separated, confined, lower-cased. Empty when refused.
std::string EntryKey(const std::string& storedName, ResourcePath::Problem& problem) {
    // Separators are unified before Confine so that a climb written with backslashes is judged
    // like one written with slashes. "Art\Hero.PNG" reaches Confine as "Art/Hero.PNG";
    // lower-casing comes last, on the path Confine returns.
    std::string name = platform::SanitizeUtf8(storedName);
    std::replace(name.begin(), name.end(), '\\', '/');
    const auto confined = ResourcePath::Confine(name);
    problem = confined.problem;
    if (!confined.ok()) return {};
    return platform::ToLowerInvariant(confined.path);
}

} // namespace

ZipArchiveProvider::ZipArchiveProvider(const std::string& archivePath) {
    std::string error;
    auto archive = platform::ZipArchive::OpenFile(archivePath, error);
    Opened(std::move(archive), error, "Unable to read zip file " + archivePath + " error: ");
}

ZipArchiveProvider::ZipArchiveProvider(std::unique_ptr<std::istream> stream) {
    std::string error;
    auto archive = platform::ZipArchive::OpenStream(std::move(stream), error);
    Opened(std::move(archive), error, "Unable to read zip, error: ");
}

ZipArchiveProvider::ZipArchiveProvider(std::vector<std::uint8_t> archiveBytes) {
    std::string error;
    auto archive = platform::ZipArchive::OpenMemory(std::move(archiveBytes), error);
    Opened(std::move(archive), error, "Unable to read zip, error: ");
}

void ZipArchiveProvider::Opened(std::unique_ptr<platform::ZipArchive> archive, const std::string& error,
                                const std::string& failurePrefix) {
    // A failed opening does not throw: the object stays usable, IsOpen gives false and later
    // requests are answered with no data.
    if (!archive) {
        platform::Log::Error(failurePrefix + error);
        return;
    }
    // zipFile must be set first, because BuildIndex reads its entries.
    zipFile = std::move(archive);
    BuildIndex();
}

void ZipArchiveProvider::BuildIndex() {
    entryIndex = std::make_unique<tsl::ordered_map<std::string, std::uint64_t>>();
    int refused = 0;
    for (const auto& entry : zipFile->Entries()) {
        if (entry.isDirectory) continue;
        ResourcePath::Problem problem = ResourcePath::Problem::None;
        std::string key = EntryKey(entry.name, problem);
        if (key.empty()) {
            // The increment sits in the condition so that refusals past the limit are still
            // counted: 11 bad names give 8 lines here and one closing line for the other 3. An
            // empty key without a problem is skipped silently and not counted.
            if (problem != ResourcePath::Problem::None && ++refused <= kMaxRefusalLines) {
                platform::Log::Error("Skipped zip entry " + ResourcePath::Printable(entry.name) + ": name " +
                                     std::string(ResourcePath::Describe(problem)));
            }
            continue;
        }
        // emplace leaves an existing key untouched, so "A.png" followed by "a.PNG" keeps the index
        // of "A.png".
        entryIndex->emplace(std::move(key), entry.index); // the first entry of a name wins
    }
    if (refused > kMaxRefusalLines) {
        platform::Log::Error("Skipped " + std::to_string(refused - kMaxRefusalLines) +
                             " more zip entries with bad names");
    }
}

void ZipArchiveProvider::LoadDataImplementation(const std::string& path, BytesCallback onLoaded) {
    if (path.empty() || !entryIndex) {
        onLoaded(std::nullopt);
        return;
    }
    const auto confined = ResourcePath::Confine(path);
    if (!confined.ok()) {
        platform::Log::Error("Refused resource path " + ResourcePath::Printable(path) + ": " +
                             std::string(ResourcePath::Describe(confined.problem)));
        onLoaded(std::nullopt);
        return;
    }
    // This must be the same lower-casing as in EntryKey, or names that differ only in case would
    // miss their entry. A miss is not logged, unlike a refused path.
    const auto found = entryIndex->find(platform::ToLowerInvariant(confined.path));
    if (found == entryIndex->end()) {
        onLoaded(std::nullopt);
        return;
    }
    Bytes bytes;
    std::string error;
    // The size limit is read at each extraction, so SetMaxEntrySize affects later loads without
    // reopening the archive.
    if (!zipFile->Extract(found->second, bytes, maxEntrySize_, error)) {
        platform::Log::Error("Unable to extract " + ResourcePath::Printable(path) + " from zip: " + error);
        onLoaded(std::nullopt);
        return;
    }
    onLoaded(std::move(bytes));
}

bool ZipArchiveProvider::ListImplementation(const std::string& subPath, NamesCallback onReady) {
    if (!entryIndex) {
        onReady(std::nullopt);
        return false;
    }
    std::vector<std::string> names;
    if (subPath.empty()) {
        for (const auto& [key, index] : *entryIndex)
            names.push_back(key);
    } else {
        // Keys are already lower-case, so the prefix must be too: "Art/" matches "art/hero.png"
        // and yields "hero.png". Results keep the index's archive order.
        const std::string prefix = platform::ToLowerInvariant(subPath);
        for (const auto& [key, index] : *entryIndex) {
            if (key.size() >= prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
                names.push_back(key.substr(prefix.size()));
            }
        }
    }
    onReady(std::move(names));
    return true;
}

} // namespace narravel::player
