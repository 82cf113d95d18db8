#pragma once
// CacheFile: the file operations the download caches share. Whole-file reads that fail on a short read,
// and atomic writes: the bytes go to a temporary name next to the target and are renamed into place only
// once all are written, after a check that the disk has room; on any failure the temporary file is removed
// and nothing is cached.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace narravel::player {

struct CacheFile {
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);
    // False (and a warning) when it was not written.
    static bool WriteAtomic(const std::filesystem::path& path, const std::string& tempSuffix,
                            std::span<const std::uint8_t> bytes);
    // Free space of the disk holding `folder` in MB; negative when it cannot be told.
    static std::int64_t FreeSpaceMb(const std::filesystem::path& folder);
    // Tests replace the free-space source; an empty function restores the disk's answer.
    static void SetFreeSpaceSource(std::function<std::int64_t(const std::filesystem::path&)> source);
};

} // namespace narravel::player
