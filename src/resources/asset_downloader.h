#pragma once
// AssetDownloader: the provider of the server's content files. It knows each listed file by name (an
// entry with its MD5, download address, optional key and size), keeps downloaded files in one flat cache
// folder named by MD5 ("<hash>" or "<hash>.mp4"), answers reads from that cache, fetches missing files
// when allowed (AssetDownloadTransport), fetches whole lists ahead of play with progress and a free-space
// check, and deletes cache files that belong to no entry.
//
// Names are looked up case-insensitively with "\" read as "/". A hash that is not 32 hexadecimal digits
// never becomes a file name (the entry is then served without cache), so no entry can reach outside the
// cache folder. A download counts only when it matches the entry's MD5; cache files are written under a
// ".tmp" name, after the free-space check, and renamed into place.
//
// Reads through the full form may lend the shared read buffer (longer than the file; valid during the
// callback only); the bytes-only form always gets its own exact copy (ResourceProvider).
//
// Progress: `Download` reports (sizeKb done, totalKb, isOutOfSpace, finished, failed): first (0, T, false,
// false, false), one call after each file, and exactly one call with finished set. Success is finished
// without `failed` — never inferred from done == total, which also holds when the files left have size 0.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "resources/asset_download_transport.h"
#include "resources/resource_provider.h"

namespace narravel::player {

class AssetDownloader : public ResourceProvider {
public:
    struct DownloadEntry {
        std::string name;
        std::string hash;
        std::string url;
        std::optional<std::string> encryptionKey;
        bool encryptLocal = false;
        std::int32_t sizeKb = 0;
    };

    using DownloadProgressHandler =
        std::function<void(std::int32_t size, std::int32_t total, bool isOutOfSpace, bool finished, bool failed)>;
    using RequestHost = AssetDownloadTransport::RequestHost;

    // A read buffer lent to a consumer: files up to 4 MiB share one buffer (whole MiB, at least 1 MiB)
    // while it is free; others, and reads while it is lent, get an array of their own.
    class BufferLease {
    public:
        explicit BufferLease(std::int64_t n);
        ~BufferLease() { Dispose(); }
        BufferLease(const BufferLease&) = delete;
        BufferLease& operator=(const BufferLease&) = delete;
        Bytes* data() const { return data_; }
        std::int32_t length = 0;
        bool ownsShared = false;
        void Dispose();
        static const Bytes& SharedBuffer() { return Shared(); }
        static bool SharedInUse() { return sharedInUse_; }
        // Frees the shared buffer while it is not lent (memory relief; tests start from none).
        static void ReleaseShared();

    private:
        static Bytes& Shared();
        static inline bool sharedInUse_ = false;
        Bytes own_;
        Bytes* data_ = nullptr;
    };

    struct LocalCipher {
        enum class Size { Bits128, Bits256 };
        // 32 ASCII characters whose bytes are the IV (a setting; every build that shares a cache uses the
        // same text).
        static inline std::string localIv = "NarravelLocalCacheIV/v1-00000000";
        static std::optional<Bytes> Encrypt(std::span<const std::uint8_t> bytes, const std::string& iv,
                                            const std::string& key, Size size);
        static std::optional<Bytes> Decrypt(std::span<const std::uint8_t> bytes, const std::string& iv,
                                            const std::string& key, Size size);
    };

    static inline std::int32_t& maxConnections = AssetDownloadTransport::maxConnections;
    static inline std::int32_t defaultRetryCount = 4;

    AssetDownloader(std::vector<DownloadEntry> entries, bool allowDownload, std::optional<std::string> cacheDirectory,
                    std::optional<std::string> rootDirectory);

    bool allowDownload() const { return allowDownload_; }
    const std::optional<std::string>& cacheDirectory() const { return cacheDirectory_; }

    void LoadDataImplementation(const std::string& name, bool allowDownload, FullBytesCallback onLoaded);
    void Download(const std::vector<std::string>& names, DownloadProgressHandler onProgress,
                  std::int32_t preserveExtraSpaceMb);
    std::int32_t GetDownloadSizeKb(const std::vector<std::string>& names) const;
    // Deletes files directly in the cache folder that are neither in `keep` nor an entry's cache file; the
    // given set is extended with the entries' names.
    void CleanCache(std::set<std::string>* keep = nullptr);

    static std::optional<std::string> NormalizeName(const std::optional<std::string>& text);
    static std::string GetCacheFileName(const DownloadEntry& entry);
    std::optional<std::string> GetCachePath(const DownloadEntry& entry) const;
    std::vector<DownloadEntry> SelectMissing(const std::vector<std::string>& names) const;
    static std::unique_ptr<BufferLease> ReadCacheFile(const std::string& path);
    static std::string ComputeMd5Hex(std::span<const std::uint8_t> bytes);
    std::int64_t GetFreeSpaceMb() const;

protected:
    void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) override;
    void LoadDataImplementation(const std::string& path, FullBytesCallback onLoaded) override;
    bool ListImplementation(const std::string& subPath, NamesCallback onReady) override;
    bool TryGetFilePathImplementation(const std::string& path, std::string& filePath) override;
    // The entry's hash when it is a valid MD5: a reader that fetches the entry's URL itself checks it.
    std::optional<std::string> ListedMd5Implementation(const std::string& path) override;

private:
    struct Sequence;
    static void Fetch(const DownloadEntry& entry, std::optional<std::string> cachePath, bool allowDownload,
                      FullBytesCallback onLoaded);
    static void Store(const DownloadEntry& entry, const std::string& cachePath, std::span<const std::uint8_t> bytes);
    static void DownloadNext(std::shared_ptr<Sequence> seq);
    std::optional<std::map<std::string, std::string>> EnumerateRoot() const;

    bool allowDownload_ = false;
    std::optional<std::string> cacheDirectory_;
    std::optional<std::string> rootDirectory_;
    std::map<std::string, DownloadEntry> entries_;
};

} // namespace narravel::player
