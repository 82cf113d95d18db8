#pragma once
// FileStore: the app's own small files (save, settings, transcripts, server caches) under the folder
// "usrdata" of the persistent data folder (platform::Folders::PersistentData(), which tests redirect).
//
//   FileStore::WriteBytes("en/save.data", bytes);               // false: nothing new was stored
//   std::optional<std::vector<uint8_t>> got = FileStore::ReadBytes("en/save.data"); // nullopt: nothing good
//
// Every stored file is an envelope: int32 compressedLength, int32 payloadLength, uint32 CRC-32 of the
// payload (all little-endian, 12 bytes), then compressedLength bytes of raw deflate (RFC 1951); bytes after
// the deflate data are ignored. Callers see only payloads.
//
// Backup: a write first moves the current main file, when it is good, to "<path>.backup", so the last good
// version survives a damaged main file. A read takes the main file and falls back to the backup when the
// main one is missing, unreadable or fails any check (size, lengths, deflate, CRC). The new content is
// written completely to "<path>.writing" and renamed into place, so no write leaves both copies damaged: a
// write that fails changes nothing, and a crash between the two renames leaves the old version in the
// backup. A bad main file is replaced without touching the backup.
//
// Paths are relative, "/"-separated (sub-folders are made on write). A path that is empty, absolute, has an
// empty, "." or ".." component, a backslash, a ':' or a control character is refused (reads give nullopt,
// writes false) so that a language code or other outside text can never reach outside the store's folder.
// A payload larger than MaxPayloadLength is refused on write and read as damaged, so a hostile header
// cannot make a read allocate without bound.
//
// Nothing throws. Damaged files and refused paths are logged as warnings (with the relative path only);
// missing files are not. No locks: two operations on the same path must not overlap (main thread).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace narravel::player {

class FileStore {
public:
    static constexpr std::string_view BackupSuffix = ".backup";
    // Suffix of the file a write fills before renaming it into place.
    static constexpr std::string_view WritingSuffix = ".writing";
    static constexpr std::string_view FolderName = "usrdata";
    static constexpr size_t HeaderLength = 12;
    static constexpr size_t MaxPayloadLength = size_t{64} << 20;

    // The payload of path, else of its backup; nullopt when neither is good or the path is refused.
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path);
    // Stores data (empty: an empty payload), keeping the previous good version as the backup. True when
    // the new file is in place.
    static bool WriteBytes(std::string_view path, std::span<const uint8_t> data);
    // ReadBytes as UTF-8 text; nullopt (not "") when nothing can be read.
    static std::optional<std::string> ReadText(std::string_view path);
    // The text's UTF-8 bytes (no byte-order mark) as WriteBytes; "" stores an empty payload.
    static bool WriteText(std::string_view path, std::string_view text);

    // The store's folder: the persistent data folder joined with "usrdata".
    static std::filesystem::path RootFolder();
    // RootFolder() joined with path, or nullopt when the path is refused.
    static std::optional<std::filesystem::path> FullPath(std::string_view path);
    // True when path is a relative path the store accepts (see above).
    static bool IsAcceptedPath(std::string_view path);

    // The payload of path; with tryBackup, of "<path>.backup" when path's own file is not good.
    static std::optional<std::vector<uint8_t>> ReadWithFallback(std::string_view path, bool tryBackup);
    // Writes data to path; with keepBackup the current good main file becomes the backup first.
    static bool WriteWithBackup(std::string_view path, std::span<const uint8_t> data, bool keepBackup);

    // The envelope of a payload; nullopt when it is too large or compression fails.
    static std::optional<std::vector<uint8_t>> Pack(std::span<const uint8_t> payload);
    // The payload of an envelope, or nullopt when any check fails; reason (when given) says which.
    static std::optional<std::vector<uint8_t>> Unpack(std::span<const uint8_t> file, std::string* reason = nullptr);
};

} // namespace narravel::player
