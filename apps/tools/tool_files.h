#pragma once
// Whole-file reads and writes for the tool's subcommands, with the reason of a failure as text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace narravel::tools {

// The tool reads developer files, but a wrong argument (a device, a huge dump) must not exhaust memory.
inline constexpr size_t kMaxToolInput = size_t{512} << 20;

// False (with the reason in error) when the file is missing, unreadable or larger than maxBytes.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                   size_t maxBytes = kMaxToolInput);
// Writes the whole file under a temporary name beside it, flushed to the device, then renames it into place:
// a failed write (a full disk, a killed process) leaves the previous file as it was and no temporary.
bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

} // namespace narravel::tools
