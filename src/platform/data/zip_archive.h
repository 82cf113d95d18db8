#pragma once
// ZipArchive: read-only access to a ZIP archive (libzip) opened from a file, from bytes in memory or from a
// seekable stream. Open, read `Entries()` (archive order, names as stored), then `Extract` entries by
// index as often as needed; the archive stays open for the object's life.
//
// Limits: at most `kMaxEntries` entries; `Extract` refuses an entry whose declared size is above the
// caller's cap before allocating, and fails when the data is longer or shorter than declared, fails its
// CRC, is encrypted or uses an unsupported method. Failures come back as false / null with a message;
// nothing throws. Stored and deflated entries are supported (and whatever else libzip was built with).
// One archive may be used from several threads; calls are serialised.
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct zip;

namespace narravel::platform {

class ZipArchive {
public:
    static constexpr std::size_t kMaxEntries = 1u << 20;

    struct Entry {
        std::uint64_t index = 0;
        std::string name; // raw bytes as stored; the archive does not promise any encoding
        bool isDirectory = false;
        std::uint64_t size = 0;           // uncompressed, as declared
        std::uint64_t compressedSize = 0; // as declared
        bool encrypted = false;
    };

    static std::unique_ptr<ZipArchive> OpenFile(const std::string& path, std::string& error);
    static std::unique_ptr<ZipArchive> OpenMemory(std::vector<std::uint8_t> bytes, std::string& error);
    // The stream must be seekable; the archive owns it.
    static std::unique_ptr<ZipArchive> OpenStream(std::unique_ptr<std::istream> stream, std::string& error);

    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }

    // Replaces `out` with the entry's data. Refuses entries larger than maxSize bytes.
    bool Extract(std::uint64_t index, std::vector<std::uint8_t>& out, std::uint64_t maxSize, std::string& error) const;

    struct Source; // keeps the bytes or the stream alive behind libzip

private:
    ZipArchive() = default;
    static std::unique_ptr<ZipArchive> Adopt(zip* archive, std::unique_ptr<Source> source, std::string& error);
    bool ReadEntries(std::string& error);
    bool ReadAll(std::uint64_t index, std::vector<std::uint8_t>& out, std::uint64_t size, std::string& error) const;

    std::unique_ptr<Source> source_;
    zip* archive_ = nullptr;
    std::vector<Entry> entries_;
    mutable std::mutex mutex_;
};

} // namespace narravel::platform
