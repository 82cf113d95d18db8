#pragma once
// Files of the video back ends: the content hash that names cache copies of videos, and the copy itself.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace narravel::player::video {

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits (VideoPlayerFacade::GetHash).
std::string ContentHash(std::span<const uint8_t> bytes);
// The whole file, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path);
// "<temporary cache>/<hash>.mp4" holding `bytes`: written unless a file there already hashes to the same
// name (missing or damaged copies are replaced). The copies together keep within the download cache limit
// (DownloadLimits::cacheMaxBytes): the least recently used go first. Throws std::runtime_error when the copy
// cannot be made.
std::string CacheCopy(std::span<const uint8_t> bytes);

} // namespace narravel::player::video
