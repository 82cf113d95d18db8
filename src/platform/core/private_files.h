#pragma once
// Private files: the app's data folder holds the device password, the user's ids, saves and settings, so
// what the program writes there is for its user only. Folders it makes are 0700 and files it writes 0600,
// whatever the process's umask; an existing file or folder of its own loses its group and other bits
// when it is written again.
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace narravel::platform {

// Makes the folder and any missing parents, each 0700. False with ec set on failure.
bool CreatePrivateFolders(const std::filesystem::path& folder, std::error_code& ec);

// Opens the file for writing ("wb": created or truncated) with mode 0600; null (errno set) on failure.
std::FILE* OpenPrivateFile(const std::filesystem::path& path);

// Clears the group and other permission bits of an existing file or folder; false when that failed.
bool MakePrivate(const std::filesystem::path& path);

} // namespace narravel::platform
