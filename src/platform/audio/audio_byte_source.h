#pragma once
// Random-access bytes an audio decoder reads from: a buffer held in memory, or a file kept open for as long
// as anything streams from it. Reads are positional, so several decoders may share one source.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace narravel::platform {

class AudioByteSource {
public:
    virtual ~AudioByteSource() = default;
    virtual int64_t Size() const = 0;
    // Copies up to out.size() bytes from offset; the count read (0 at or past the end, or on an error).
    virtual int64_t ReadAt(int64_t offset, std::span<uint8_t> out) const = 0;
};

class MemoryByteSource final : public AudioByteSource {
public:
    explicit MemoryByteSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int64_t Size() const override { return int64_t(bytes_.size()); }
    int64_t ReadAt(int64_t offset, std::span<uint8_t> out) const override;

private:
    std::vector<uint8_t> bytes_;
};

// An open file. Its size is taken when it is opened.
class FileByteSource final : public AudioByteSource {
public:
    // Null (with the reason in error) when the file cannot be opened.
    static std::shared_ptr<FileByteSource> Open(const std::string& path, std::string& error);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    int64_t Size() const override { return size_; }
    int64_t ReadAt(int64_t offset, std::span<uint8_t> out) const override;
    // Open files made here and not yet closed (a check that loaders release what they hold).
    static int OpenCount();

private:
    FileByteSource(int fd, int64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    int64_t size_ = 0;
};

} // namespace narravel::platform
