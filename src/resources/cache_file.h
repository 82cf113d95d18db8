#pragma once
// CacheFile: the file operations the download caches share. Whole-file reads that fail on a short read,
// and atomic writes: the bytes go to a temporary name next to the target and are renamed into place only
// once all are written, after a check that the disk has room; on any failure the temporary file is removed
// and nothing is cached.
//
// Size limit: `Trim` keeps a cache folder under a number of bytes by deleting its least recently used
// files; a read through `Read` (or `Touch`) counts as a use: it sets the file's access time (never its
// modification time), and the later of the two orders the files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace narravel::player {

struct CacheFile {
    // The whole file; a successful read marks it used.
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);
    static void Touch(const std::filesystem::path& path);
    // Deletes a cached file (a copy found bad); true when one was there.
    static bool Discard(const std::filesystem::path& path);
    // Deletes the least recently used regular files directly in `folder` (those whose name `select`
    // accepts, all without it) until they hold at most maxBytes together; `keep` is never deleted.
    // Returns the number of files deleted.
    static std::size_t Trim(const std::filesystem::path& folder, std::uint64_t maxBytes,
                            const std::filesystem::path& keep = {},
                            const std::function<bool(const std::string& name)>& select = {});
    // False (and a warning) when it was not written.
    static bool WriteAtomic(const std::filesystem::path& path, const std::string& tempSuffix,
                            std::span<const std::uint8_t> bytes);
    // Free space of the disk holding `folder` in MB; negative when it cannot be told.
    static std::int64_t FreeSpaceMb(const std::filesystem::path& folder);
    // Tests replace the free-space source; an empty function restores the disk's answer.
    static void SetFreeSpaceSource(std::function<std::int64_t(const std::filesystem::path&)> source);
};

} // namespace narravel::player
