/*
 * Turns video bytes into a cache file named by their content, so the same video is stored once and
 * found again without an index. The name doubles as a checksum when an existing copy is reused.
 */
#include "video/video_files.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/folders.h"
#include "platform/crypto/md5.h"
#include "resources/cache_file.h"
#include "resources/download_limits.h"

namespace narravel::player::video {

std::string ContentHash(std::span<const uint8_t> bytes) { return platform::Md5::HashHex(bytes); }

// An empty file gives an empty vector, not nullopt; a folder or other non-regular path gives
// nullopt.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string CacheCopy(std::span<const uint8_t> bytes) {
    // With ".mp4" the 32 digits make 36 characters, the length the trim filter below tests; a
    // ".mp4.part" name has 41 and is passed over.
    const std::string name = ContentHash(bytes);
    const std::filesystem::path folder = platform::Folders::TemporaryCache();
    std::error_code ec;
    // A failure is not tested here: the write below then fails and throws.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path target = folder / (name + ".mp4");
    if (auto existing = ReadWholeFile(target.string()); existing && ContentHash(*existing) == name) {
        CacheFile::Touch(target); // a use, for the size limit
        return target.string();
    }
    // Written beside the target and renamed over it, so a reader never sees half a copy.
    const std::filesystem::path partial = folder / (name + ".mp4.part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    // The error code form is used so that a failed rename also leaves as std::runtime_error, with
    // the target named.
    std::filesystem::rename(partial, target, ec);
    if (ec) throw std::runtime_error("cannot write " + target.string() + ": " + ec.message());
    // The copies share the cache folder with others' files: only "<hash>.mp4" copies count and go.
    CacheFile::Trim(folder, DownloadLimits::cacheMaxBytes, target,
                    [](const std::string& file) { return file.size() == 36 && file.ends_with(".mp4"); });
    return target.string();
}

} // namespace narravel::player::video
