/*
 * Reads, writes and trims cached files on disk, reporting failures through return values and error
 * codes. Reads and writes both end in Touch, and Trim orders files by the time it sets, so that
 * call is what keeps recently used files from being deleted first. WriteAtomic asks FreeSpaceMb
 * before it writes, and that answer can come from the replaceable source, the one piece of state
 * shared between calls.
 */
#include "resources/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <fstream>

#include "platform/core/log.h"

namespace narravel::player {
namespace fs = std::filesystem;
namespace {

// The function-local static is built on first use, so it does not depend on the start-up order of
// other files. While it is empty, FreeSpaceMb asks the disk.
std::function<std::int64_t(const fs::path&)>& Source() {
    static std::function<std::int64_t(const fs::path&)> source;
    return source;
}

} // namespace

std::optional<std::vector<std::uint8_t>> CacheFile::Read(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt; // changed under us
    Touch(path);
    return bytes;
}

void CacheFile::Touch(const fs::path& path) {
    // The access time only: the modification time still tells when the file was written.
    // The clock's own reading, finer than the coarse time the kernel stamps on writes.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The first entry is the access time and the second the modification time, which UTIME_OMIT
    // leaves alone. The result of the call is ignored, so a failed touch does not fail the read or
    // write before it.
    const timespec times[2] = {now, {0, UTIME_OMIT}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// False covers both a file that was not there and one that could not be removed.
bool CacheFile::Discard(const fs::path& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::size_t CacheFile::Trim(const fs::path& folder, std::uint64_t maxBytes, const fs::path& keep,
                            const std::function<bool(const std::string& name)>& select) {
    struct Entry {
        std::int64_t used; // the later of the access and modification times, in nanoseconds
        std::uint64_t size;
        fs::path path;
    };
    std::vector<Entry> files;
    std::uint64_t total = 0;
    std::error_code ec;
    // A folder that cannot be opened yields no entries, so the result is 0.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Each file has its own error code, so one that vanishes during the listing is skipped
        // without ending the loop.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        if (select && !select(it->path().filename().string())) continue;
        const auto size = it->file_size(fileEc);
        if (fileEc) continue;
        struct stat info {};
        if (::stat(it->path().c_str(), &info) != 0) continue;
        // A use is the later of the last read and the write (a disk mounted without access times).
        const std::int64_t read = std::int64_t(info.st_atim.tv_sec) * 1000000000 + info.st_atim.tv_nsec;
        const std::int64_t written = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        total += size;
        files.push_back({std::max(read, written), size, it->path()});
    }
    if (total <= maxBytes) return 0;
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    std::size_t removed = 0;
    for (const auto& f : files) {
        if (total <= maxBytes) break;
        // Compared by name alone, which is enough because the listing covers one folder. The kept
        // file still counts towards the total, so others are deleted to make room for it.
        if (!keep.empty() && f.path.filename() == keep.filename()) continue;
        std::error_code removeEc;
        // A file that cannot be deleted stays in the total, and the loop goes on to the next
        // oldest.
        if (!fs::remove(f.path, removeEc)) continue;
        total -= f.size;
        ++removed;
    }
    if (removed > 0)
        platform::Log::Info("Cache " + folder.filename().string() + ": " + std::to_string(removed) +
                            " least recently used files removed to stay within " + std::to_string(maxBytes >> 20) +
                            " MiB");
    return removed;
}

bool CacheFile::WriteAtomic(const fs::path& path, const std::string& tempSuffix, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const std::int64_t free = FreeSpaceMb(path.parent_path());
    // Rounded up to whole MB: 1 byte needs 1, and 1048577 bytes need 2. As the test below refuses
    // equality, 1 byte is not written with 1 MB free. A negative answer skips the test.
    const auto needMb = static_cast<std::int64_t>((bytes.size() + (1u << 20) - 1) >> 20);
    if (free >= 0 && needMb >= free) {
        platform::Log::Warning("Not caching " + path.filename().string() + ": not enough free disk space");
        return false;
    }
    // The temporary file lies in the target's own folder, so the rename stays on one disk. Writers
    // of the same target at the same time need different suffixes, or they would truncate each
    // other's file.
    fs::path temp = path;
    temp += tempSuffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only here; the stream is tested
        // after it, before the rename.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            platform::Log::Warning("Not caching " + path.filename().string() + ": the file could not be written");
            return false;
        }
    }
    fs::rename(temp, path, ec); // replaces an existing file
    if (ec) {
        fs::remove(temp, ec);
        platform::Log::Warning("Not caching " + path.filename().string() + ": the file could not be renamed");
        return false;
    }
    Touch(path); // its first use, on the fine clock that orders uses
    return true;
}

std::int64_t CacheFile::FreeSpaceMb(const fs::path& folder) {
    if (Source()) return Source()(folder);
    std::error_code ec;
    const auto info = fs::space(folder, ec);
    if (ec) return -1;
    return static_cast<std::int64_t>(info.available >> 20);
}

void CacheFile::SetFreeSpaceSource(std::function<std::int64_t(const fs::path&)> source) {
    Source() = std::move(source);
}

} // namespace narravel::player
