#pragma once
// ZipArchiveProvider: the entries of one ZIP archive, opened from a file or a stream and kept open for the
// provider's life. Look-ups ignore letter case: every file entry is indexed once, at opening, under its
// lower-cased name (the first entry of a name wins) and every requested path is lower-cased. Answers at
// once (inside the call), extracting from the archive on every load.
//
// Entry names are read as UTF-8 (invalid bytes become U+FFFD) with "\" taken as "/". Entries whose names
// are absolute or climb out of the archive's root with ".." are left out of the index with an error log
// line; requested paths of that kind are refused the same way. An entry above `maxEntrySize` bytes, or
// whose data is damaged, encrypted or not the size it declares, gives no data and an error log line.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "platform/data/zip_archive.h"
#include "resources/resource_provider.h"

namespace narravel::player {

class ZipArchiveProvider : public ResourceProvider {
public:
    static constexpr std::uint64_t kDefaultMaxEntrySize = 256ull << 20;

    explicit ZipArchiveProvider(const std::string& archivePath);
    explicit ZipArchiveProvider(std::unique_ptr<std::istream> stream);
    // An archive held in memory (a stream of its bytes).
    explicit ZipArchiveProvider(std::vector<std::uint8_t> archiveBytes);

    bool IsOpen() const { return zipFile != nullptr; }
    void SetMaxEntrySize(std::uint64_t bytes) { maxEntrySize_ = bytes; }

protected:
    using ResourceProvider::LoadDataImplementation;
    void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) override;
    // Lower-cased names relative to subPath; none and false when the archive could not be opened.
    bool ListImplementation(const std::string& subPath, NamesCallback onReady) override;

private:
    void Opened(std::unique_ptr<platform::ZipArchive> archive, const std::string& error,
                const std::string& failurePrefix);
    void BuildIndex();

    std::unique_ptr<platform::ZipArchive> zipFile;
    // Lower-cased entry name -> index into zipFile->Entries(), in archive order; absent when not opened.
    std::unique_ptr<tsl::ordered_map<std::string, std::uint64_t>> entryIndex;
    std::uint64_t maxEntrySize_ = kDefaultMaxEntrySize;
};

} // namespace narravel::player
