/*
 * Serves reads at given offsets from memory or from an open file descriptor, and counts the open
 * files. Open and the destructor change that count in pairs.
 */
#include "platform/audio/audio_byte_source.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace narravel::platform {
namespace {
std::atomic<int> openFiles{0};
}

int64_t MemoryByteSource::ReadAt(int64_t offset, std::span<uint8_t> out) const {
    if (offset < 0 || offset >= Size()) return 0;
    // The check above keeps this difference positive. With 10 bytes, offset 8 and room for 4, it
    // copies 2.
    const size_t n = std::min(out.size(), size_t(Size() - offset));
    std::memcpy(out.data(), bytes_.data() + offset, n);
    return int64_t(n);
}

std::shared_ptr<FileByteSource> FileByteSource::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // A directory can be opened read-only, so the type is checked here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    ++openFiles;
    return std::shared_ptr<FileByteSource>(new FileByteSource(fd, int64_t(st.st_size)));
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) {
        ::close(fd_);
        --openFiles;
    }
}

int64_t FileByteSource::ReadAt(int64_t offset, std::span<uint8_t> out) const {
    if (offset < 0 || offset >= size_) return 0;
    size_t done = 0;
    const size_t want = std::min(out.size(), size_t(size_ - offset));
    while (done < want) {
        // pread leaves the descriptor's file position alone, which lets several decoders share it.
        const ssize_t n = ::pread(fd_, out.data() + done, want - done, off_t(offset + int64_t(done)));
        if (n < 0 && errno == EINTR) continue;
        // A file that shrank since it was opened ends here with a short count.
        if (n <= 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

int FileByteSource::OpenCount() { return openFiles.load(); }

} // namespace narravel::platform
