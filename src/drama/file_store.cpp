/*
 * Stores small payloads as checksummed, deflated files and reads them back, falling to a backup
 * when the main file fails. A write packs the payload in memory, fills a side file and flushes it,
 * moves a main file that still verifies to the backup name, then renames the side file into place.
 * A read runs the path check, the raw file read and the envelope checks in turn, and repeats them
 * once for the backup. No state is kept between calls, so everything depends on the order of these
 * file operations.
 */
#include "drama/file_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include <unistd.h>

#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/private_files.h"
#include "platform/data/crc32.h"
#include "platform/data/zlib_codec.h"

namespace narravel::player {
namespace {

namespace fs = std::filesystem;
using platform::ZlibCodec;

// Deflate cannot expand data by more than 1032:1, so a header that claims more is damage and is refused
// before the payload buffer is allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Raw deflate of incompressible data costs 5 bytes per 65535-byte block; leave room for that and junk.
constexpr uint64_t kMaxFileLength = FileStore::MaxPayloadLength + (FileStore::MaxPayloadLength >> 6) + 4096;

uint32_t ReadLE32(const uint8_t* p) {
    // Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not
    // shift into a sign bit. Bytes 10 02 00 00 (hex) read as 0x210, or 528.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteLE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void Warn(std::string_view path, const std::string& what) {
    platform::Log::Warning("FileStore: " + std::string(path) + ": " + what);
}

std::string WithSuffix(std::string_view path, std::string_view suffix) {
    std::string s(path);
    s += suffix;
    return s;
}

// Missing is the quiet outcome, normal before a first write. Damaged comes with a reason that the
// caller logs. Good only means that the bytes were read; Unpack still has to judge them.
enum class ReadResult { Missing, Damaged, Good };

// Reads the whole file at full; Missing when there is none.
ReadResult ReadFile(const fs::path& full, std::vector<uint8_t>& out, std::string& reason) {
    std::error_code ec;
    const fs::file_status status = fs::status(full, ec);
    if (ec || !fs::exists(status)) {
        return ReadResult::Missing;
    }
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return ReadResult::Damaged;
    }
    const uintmax_t size = fs::file_size(full, ec);
    if (ec) {
        reason = "unable to read the size: " + ec.message();
        return ReadResult::Damaged;
    }
    // Checked before the buffer is sized, so an oversized file costs no allocation. The limit is
    // 67108864 + 1048576 + 4096 = 68161536 bytes.
    if (size > kMaxFileLength) {
        reason = "file of " + std::to_string(size) + " bytes is over the limit";
        return ReadResult::Damaged;
    }
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) {
        reason = std::string("unable to open: ") + std::strerror(errno);
        return ReadResult::Damaged;
    }
    out.resize(static_cast<size_t>(size));
    // An empty file skips fread, because an empty vector's data pointer may be null. It counts as
    // Good here and is turned down later for lacking a header.
    const size_t got = size > 0 ? std::fread(out.data(), 1, out.size(), f) : 0;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        reason = "read error";
        return ReadResult::Damaged;
    }
    out.resize(got); // the file may have shrunk since its size was taken
    return ReadResult::Good;
}

// Writes bytes as the whole content of full, flushed to the device. False (and no file) on failure.
bool WriteWhole(const fs::path& full, std::span<const uint8_t> bytes) {
    // Saves, settings and the user's ids are for the user only.
    std::FILE* f = platform::OpenPrivateFile(full);
    if (!f) {
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands left of && so that it runs even after an earlier failure; the same form
    // below ensures that the file is closed on every path. fflush has to precede fsync, which only
    // sees bytes that have left the stdio buffer.
    ok = std::fflush(f) == 0 && ok;
    // The rename that follows must never publish a file whose bytes are still only in the page cache.
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::error_code ec;
        fs::remove(full, ec);
    }
    return ok;
}

} // namespace

fs::path FileStore::RootFolder() { return platform::Folders::PersistentData() / FolderName; }

bool FileStore::IsAcceptedPath(std::string_view path) {
    if (path.empty() || path.front() == '/') {
        return false;
    }
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "en/" the second pass starts at 3,
    // equal to the size, and finds an empty component. For "en/save.data" the start moves from 0
    // to 3 to 13, past the size of 12, and the loop ends.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        for (const char c : part) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F || c == '\\' || c == ':') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> FileStore::FullPath(std::string_view path) {
    if (!IsAcceptedPath(path)) {
        return std::nullopt;
    }
    return RootFolder() / fs::path(std::string(path));
}

// ---------------------------------------------------------------------------------------------- envelope

std::optional<std::vector<uint8_t>> FileStore::Pack(std::span<const uint8_t> payload) {
    if (payload.size() > MaxPayloadLength) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> deflated =
        ZlibCodec::Compress(payload, ZlibCodec::Format::Raw, ZlibCodec::DefaultLevel);
    // The compressed length must fit the header's signed 32-bit field, and the whole file
    // including the header stays within INT32_MAX.
    if (!deflated || deflated->size() > static_cast<size_t>(INT32_MAX) - HeaderLength) {
        return std::nullopt;
    }
    std::vector<uint8_t> file(HeaderLength + deflated->size());
    WriteLE32(file.data(), static_cast<uint32_t>(deflated->size()));
    WriteLE32(file.data() + 4, static_cast<uint32_t>(payload.size()));
    // The checksum covers the payload before compression, so on reading it also verifies the
    // result of inflating.
    WriteLE32(file.data() + 8, platform::Crc32::Compute(payload));
    std::memcpy(file.data() + HeaderLength, deflated->data(), deflated->size());
    return file;
}

std::optional<std::vector<uint8_t>> FileStore::Unpack(std::span<const uint8_t> file, std::string* reason) {
    auto fail = [reason](std::string what) -> std::optional<std::vector<uint8_t>> {
        if (reason) *reason = std::move(what);
        return std::nullopt;
    };
    if (file.size() < HeaderLength) {
        return fail("shorter than the 12-byte header");
    }
    // The fields are signed, so a stored value of 0x80000000 or above turns negative and is
    // refused before it is used as a size.
    const auto compressedLength = static_cast<int32_t>(ReadLE32(file.data()));
    const auto payloadLength = static_cast<int32_t>(ReadLE32(file.data() + 4));
    const uint32_t crc = ReadLE32(file.data() + 8);
    if (compressedLength < 0 || payloadLength < 0) {
        return fail("negative length in the header");
    }
    // Summed in 64 bits, because adding the header length to a value near INT32_MAX would overflow
    // an int32. Only a shortfall is an error; extra bytes at the end are allowed.
    if (static_cast<uint64_t>(compressedLength) + HeaderLength > file.size()) {
        return fail("compressed length runs past the end of the file");
    }
    // Bounds the allocation below by what the compressed bytes could yield: 10 compressed bytes
    // permit at most 10 * 1032 + 1024 = 11344 payload bytes. The added 1024 gives slack to very
    // small streams.
    if (static_cast<uint64_t>(payloadLength) > MaxPayloadLength ||
        static_cast<uint64_t>(payloadLength) > static_cast<uint64_t>(compressedLength) * kMaxDeflateRatio + 1024) {
        return fail("payload length " + std::to_string(payloadLength) + " is more than the data can hold");
    }
    std::vector<uint8_t> payload;
    try {
        payload.assign(static_cast<size_t>(payloadLength), 0);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    size_t written = 0;
    const ZlibCodec::Status status = ZlibCodec::DecompressInto(
        file.subspan(HeaderLength, static_cast<size_t>(compressedLength)), ZlibCodec::Format::Raw, payload, written);
    if (status != ZlibCodec::Status::Ok) {
        return fail(std::string("deflate data: ") + ZlibCodec::StatusText(status));
    }
    // A stream shorter than the stated length leaves zeros, which the CRC then judges.
    if (platform::Crc32::Compute(payload) != crc) {
        return fail("CRC-32 does not match");
    }
    return payload;
}

// ----------------------------------------------------------------------------------------------- reading

std::optional<std::vector<uint8_t>> FileStore::ReadWithFallback(std::string_view path, bool tryBackup) {
    const std::optional<fs::path> full = FullPath(path);
    if (!full) {
        // An empty path is refused without a log line, as there is no name to report.
        if (!path.empty()) Warn(path, "refused: not a plain relative path inside the store");
        return std::nullopt;
    }
    try {
        std::vector<uint8_t> bytes;
        std::string reason;
        const ReadResult read = ReadFile(*full, bytes, reason);
        if (read == ReadResult::Good) {
            if (std::optional<std::vector<uint8_t>> payload = Unpack(bytes, &reason)) {
                return payload;
            }
        }
        // Also reached when the file was read but Unpack refused it: the result is still Good
        // then, and reason holds the check that failed.
        if (read != ReadResult::Missing) {
            Warn(path, "damaged (" + reason + ")");
        }
    } catch (const std::exception& e) {
        Warn(path, std::string("unreadable (") + e.what() + ")");
    }
    if (tryBackup) {
        // Passing false ends the search after one step, so a bad backup never leads to a backup of
        // the backup. A refused path has returned earlier and does not get here.
        return ReadWithFallback(WithSuffix(path, BackupSuffix), false);
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> FileStore::ReadBytes(std::string_view path) { return ReadWithFallback(path, true); }

std::optional<std::string> FileStore::ReadText(std::string_view path) {
    std::optional<std::vector<uint8_t>> bytes = ReadBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

// ----------------------------------------------------------------------------------------------- writing

bool FileStore::WriteWithBackup(std::string_view path, std::span<const uint8_t> data, bool keepBackup) {
    const std::optional<fs::path> full = FullPath(path);
    if (!full) {
        if (!path.empty()) Warn(path, "refused: not a plain relative path inside the store");
        return false;
    }
    try {
        // Packing comes before any file operation, so a payload that is too large leaves the disk
        // untouched.
        const std::optional<std::vector<uint8_t>> packed = Pack(data);
        if (!packed) {
            Warn(path, "not written: the payload cannot be packed");
            return false;
        }
        std::error_code ec;
        platform::CreatePrivateFolders(full->parent_path(), ec);
        if (ec) {
            Warn(path, "not written: unable to create its folder: " + ec.message());
            return false;
        }
        // The side file sits in the same folder as its target, which keeps the later rename within
        // one directory. A leftover from an interrupted write is no obstacle to reads, which do
        // not look at this name.
        fs::path writing = *full;
        writing += std::string(WritingSuffix);
        if (!WriteWhole(writing, *packed)) {
            Warn(path, "not written: unable to write " + writing.filename().string());
            return false;
        }
        // Only a good main file becomes the backup; a damaged one is replaced and the backup kept.
        if (keepBackup && ReadWithFallback(path, false)) {
            fs::path backup = *full;
            backup += std::string(BackupSuffix);
            fs::rename(*full, backup, ec); // replaces the previous backup
            if (ec) {
                // The main file has not moved at this point, so dropping the side file leaves the
                // stored version as it was.
                fs::remove(writing, ec);
                Warn(path, "not written: unable to keep the backup");
                return false;
            }
            platform::MakePrivate(backup); // a main file written by an older build may be readable to others
        }
        // On POSIX systems rename replaces an existing target in one step. That matters when a
        // damaged main file, or one written without keeping a backup, is still in place.
        fs::rename(writing, *full, ec);
        if (ec) {
            Warn(path, "not written: unable to move the new file into place: " + ec.message());
            std::error_code ignored;
            fs::remove(writing, ignored);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Warn(path, std::string("not written (") + e.what() + ")");
        return false;
    }
}

bool FileStore::WriteBytes(std::string_view path, std::span<const uint8_t> data) {
    return WriteWithBackup(path, data, true);
}

bool FileStore::WriteText(std::string_view path, std::string_view text) {
    // The span views the caller's characters without copying them; its length comes from the view,
    // so embedded zero characters are stored too.
    return WriteBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace narravel::player
