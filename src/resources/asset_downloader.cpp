/*
 * Looks up a normalised name in the entry map and serves the bytes from the hash-named cache file
 * or, failing that, from the server. All read paths end in Fetch, which tries ReadCacheFile first,
 * then the transport, and passes a fetched body through Store before handing it on. Download
 * instead puts the missing entries into a shared Sequence that DownloadNext works through one file
 * at a time, taking verified copies from the root folder before using Fetch. Fetch, Store and
 * DownloadNext are static and work on copies of the entries, so a running transfer does not depend
 * on the AssetDownloader that started it. Cached reads compete for one process-wide buffer, which
 * a BufferLease holds until it is disposed.
 */
#include "resources/asset_downloader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/rijndael.h"
#include "resources/cache_file.h"
#include "resources/resource_path.h"

namespace narravel::player {
namespace fs = std::filesystem;
namespace {

constexpr std::int64_t kMiB = 1 << 20;
// Reads above this size get a private array, so the shared buffer never grows past 4 MiB.
constexpr std::int64_t kSharedLimit = 4 * kMiB;

// Accepts both letter cases. Digits and a to f leave no room for a separator or a dot, which is
// what lets GetCachePath use the hash as a file name.
bool ValidHash(const std::string& hash) {
    return hash.size() == 32 && std::all_of(hash.begin(), hash.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// A view, not a copy: the string must outlive the span.
std::span<const std::uint8_t> Utf8(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Store, Fetch and TryGetFilePathImplementation all ask this one question, so they agree on
// whether the file on disk is ciphertext. A flag without a key, or with an empty one, means a
// plain file.
bool Encrypts(const AssetDownloader::DownloadEntry& e) {
    return e.encryptLocal && e.encryptionKey && !e.encryptionKey->empty();
}

// True when `folder` is `root` or lies inside it (whole path components, not a text prefix).
bool Inside(const fs::path& folder, const fs::path& root) {
    // Comparing components keeps "/data/cache2" outside "/data/cache". A root written as
    // "/data/cache/" normalises to a path with an empty last component; the second half of the
    // return accepts a mismatch at that component, so "/data/cache" still counts as inside.
    auto f = folder.lexically_normal();
    auto r = root.lexically_normal();
    auto [ri, fi] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
    return ri == r.end() || (std::next(ri) == r.end() && ri->empty());
}

// The cache folder of a file just stored keeps within the size limit; the new file stays.
void TrimAround(const std::string& cachePath) {
    const fs::path path(cachePath);
    CacheFile::Trim(path.parent_path(), DownloadLimits::cacheMaxBytes, path);
}

} // namespace

// ---- BufferLease

AssetDownloader::Bytes& AssetDownloader::BufferLease::Shared() {
    static Bytes shared;
    return shared;
}

AssetDownloader::BufferLease::BufferLease(std::int64_t n) {
    // A negative size leaves an empty lease: data() is null and length is 0.
    if (n < 0) return;
    length = static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
    // A second read while the shared buffer is lent must not overwrite the first reader's bytes,
    // so it gets its own array of exactly n bytes.
    if (n > kSharedLimit || sharedInUse_) {
        own_.resize(static_cast<std::size_t>(n));
        data_ = &own_;
        return;
    }
    sharedInUse_ = true;
    ownsShared = true;
    Bytes& shared = Shared();
    if (static_cast<std::int64_t>(shared.size()) <= n) {
        // Rounds up to whole MiB: n = 1.5 MiB gives 2 MiB, and n = 10 bytes gives the minimum of 1
        // MiB. The buffer is therefore usually longer than the file, and consumers must go by
        // `length`, not by the vector's size.
        const std::int64_t size = n <= kMiB ? kMiB : (n + kMiB - 1) / kMiB * kMiB;
        shared = Bytes(static_cast<std::size_t>(size));
    }
    data_ = &shared;
}

void AssetDownloader::BufferLease::ReleaseShared() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    if (!sharedInUse_) Bytes().swap(Shared());
}

void AssetDownloader::BufferLease::Dispose() {
    // Makes repeated calls harmless: a lease that has already given the buffer back cannot clear
    // the in-use flag of a later borrower. A lease with its own array keeps its data until it is
    // destroyed.
    if (!ownsShared) return;
    ownsShared = false;
    sharedInUse_ = false;
    data_ = nullptr;
}

// ---- LocalCipher

std::optional<AssetDownloader::Bytes> AssetDownloader::LocalCipher::Encrypt(std::span<const std::uint8_t> bytes,
                                                                            const std::string& iv,
                                                                            const std::string& key, Size size) {
    // Size selects the cipher's block length, not the key length. CBC needs an IV of exactly one
    // block, so Bits256 takes 32 bytes, the length of localIv.
    const std::size_t block = size == Size::Bits256 ? 32 : 16;
    if (iv.size() != block) return std::nullopt;
    return platform::RijndaelCbc::Encrypt(bytes, Utf8(key), Utf8(iv));
}

std::optional<AssetDownloader::Bytes> AssetDownloader::LocalCipher::Decrypt(std::span<const std::uint8_t> bytes,
                                                                            const std::string& iv,
                                                                            const std::string& key, Size size) {
    const std::size_t block = size == Size::Bits256 ? 32 : 16;
    // Must mirror Encrypt: the same block size, IV and key, or existing cache files can no longer
    // be read.
    if (iv.size() != block) return std::nullopt;
    return platform::RijndaelCbc::Decrypt(bytes, Utf8(key), Utf8(iv));
}

// ---- Construction and names

AssetDownloader::AssetDownloader(std::vector<DownloadEntry> entries, bool allowDownload,
                                 std::optional<std::string> cacheDirectory, std::optional<std::string> rootDirectory)
    : allowDownload_(allowDownload), cacheDirectory_(std::move(cacheDirectory)),
      rootDirectory_(std::move(rootDirectory)) {
    if (cacheDirectory_ && !cacheDirectory_->empty()) {
        std::error_code ec;
        fs::create_directories(*cacheDirectory_, ec);
        // An unusable folder is treated like none at all: GetCachePath then yields nothing and
        // files are served without being stored.
        if (ec || !fs::is_directory(*cacheDirectory_, ec)) cacheDirectory_.reset();
    } else {
        cacheDirectory_.reset();
    }
    for (auto& e : entries) {
        if (e.name.empty()) {
            platform::Log::Warning("Resource list entry without a name ignored");
            continue;
        }
        // The entry is still kept, but without a valid hash it gets no cache path and its download
        // is not compared with a listed MD5.
        if (!ValidHash(e.hash)) {
            platform::Log::Warning("Resource " + ResourcePath::Printable(e.name) +
                                   " has no valid MD5; it is not cached");
        }
        // The key is computed before the assignment moves the entry, so e.name is still intact
        // here. Of two entries whose names normalise alike, the later one wins.
        entries_[*NormalizeName(e.name)] = std::move(e);
    }
}

// Only an absent input gives an absent result, which is why callers passing a string dereference
// it directly. "Img\BG.PNG" becomes "img/bg.png"; only ASCII letters are folded, so other UTF-8
// bytes pass unchanged.
std::optional<std::string> AssetDownloader::NormalizeName(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string out = *text;
    for (char& c : out) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string AssetDownloader::GetCacheFileName(const DownloadEntry& entry) {
    const auto slash = entry.name.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
    const auto dot = file.rfind('.');
    // Looks at the last path component only, and case-sensitively: "movies/op.mp4" yields
    // "<hash>.mp4", while "op.MP4" or a file named just ".mp4" yields the bare hash.
    const bool video = dot != std::string::npos && dot != 0 && file.substr(dot) == ".mp4";
    return entry.hash + (video ? ".mp4" : "");
}

std::optional<std::string> AssetDownloader::GetCachePath(const DownloadEntry& entry) const {
    if (!cacheDirectory_ || !ValidHash(entry.hash)) return std::nullopt;
    return ResourcePath::Join(*cacheDirectory_, GetCacheFileName(entry));
}

std::vector<AssetDownloader::DownloadEntry>
AssetDownloader::SelectMissing(const std::vector<std::string>& names) const {
    std::vector<DownloadEntry> out;
    for (const auto& name : names) {
        auto it = entries_.find(*NormalizeName(name));
        // Unlisted names are dropped silently.
        if (it == entries_.end()) continue;
        const auto path = GetCachePath(it->second);
        std::error_code ec;
        // Tests existence only, not content. An entry without a cache path always counts as
        // missing.
        if (path && fs::exists(*path, ec)) continue;
        out.push_back(it->second);
    }
    return out;
}

std::int32_t AssetDownloader::GetDownloadSizeKb(const std::vector<std::string>& names) const {
    // Summed in 64 bits and clamped at the end, so a long list cannot wrap the 32-bit result.
    std::int64_t sum = 0;
    for (const auto& e : SelectMissing(names))
        sum += e.sizeKb;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::string AssetDownloader::ComputeMd5Hex(std::span<const std::uint8_t> bytes) {
    return platform::Md5::HashHex(bytes);
}

std::int64_t AssetDownloader::GetFreeSpaceMb() const {
    if (!cacheDirectory_) return 0;
    return CacheFile::FreeSpaceMb(*cacheDirectory_);
}

// ---- Reading

std::unique_ptr<AssetDownloader::BufferLease> AssetDownloader::ReadCacheFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    const auto size = fs::file_size(path, ec);
    // Lengths are handed out as int32, so a larger file is reported as not cached.
    if (ec || size > static_cast<std::uintmax_t>(INT32_MAX)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto lease = std::make_unique<BufferLease>(static_cast<std::int64_t>(size));
    in.read(reinterpret_cast<char*>(lease->data()->data()), static_cast<std::streamsize>(size));
    // A short read (the file shrank) would leave stale bytes inside `length`: treat it as missing.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return nullptr;
    CacheFile::Touch(path); // a use, for the cache's size limit
    return lease;
}

void AssetDownloader::Store(const DownloadEntry& entry, const std::string& cachePath,
                            std::span<const std::uint8_t> bytes) {
    if (Encrypts(entry)) {
        auto sealed =
            LocalCipher::Encrypt(bytes, LocalCipher::localIv, *entry.encryptionKey, LocalCipher::Size::Bits256);
        // Only caching is given up here; Fetch still delivers the plain bytes to its caller.
        if (!sealed) {
            platform::Log::Warning("Resource " + ResourcePath::Printable(entry.name) +
                                   " not cached: its key does not fit the cipher");
            return;
        }
        if (CacheFile::WriteAtomic(cachePath, ".tmp", *sealed)) TrimAround(cachePath);
        return;
    }
    if (CacheFile::WriteAtomic(cachePath, ".tmp", bytes)) TrimAround(cachePath);
}

void AssetDownloader::Fetch(const DownloadEntry& entry, std::optional<std::string> path, bool allowDownload,
                            FullBytesCallback onLoaded) {
    const bool encrypt = Encrypts(entry);
    if (path) {
        if (auto lease = ReadCacheFile(*path)) {
            if (!encrypt) {
                // The release callback needs a copyable capture, hence the shared_ptr. The
                // consumer may release early; the Dispose after the call covers one that did not,
                // and ends the loan in either case.
                std::shared_ptr<BufferLease> held(std::move(lease));
                onLoaded(held->data(), held->length, [held] { held->Dispose(); });
                held->Dispose();
                return;
            }
            auto plain = LocalCipher::Decrypt(ResourceProvider::FileBytes(lease->data(), lease->length),
                                              LocalCipher::localIv, *entry.encryptionKey, LocalCipher::Size::Bits256);
            // The plaintext is a separate array, so the shared buffer goes back before the
            // callback, which may itself start another read.
            lease->Dispose();
            // A cache file that does not decrypt falls through to the download branch as if it
            // were missing.
            if (plain) {
                const auto length = static_cast<std::int32_t>(plain->size());
                onLoaded(&*plain, length, {});
                return;
            }
        }
    }
    if (!allowDownload) {
        onLoaded(nullptr, 0, {});
        return;
    }
    std::optional<std::string> expected;
    if (ValidHash(entry.hash)) expected = entry.hash;
    // A size of 3 KB becomes 3072 bytes; a negative size becomes 0, which the transport takes as
    // unknown.
    const auto expectedBytes = static_cast<std::uint64_t>(std::max(entry.sizeKb, 0)) * 1024;
    AssetDownloadTransport::Download(
        entry.url, defaultRetryCount, entry.encryptionKey,
        [entry, path, onLoaded = std::move(onLoaded)](std::optional<Bytes> bytes) {
            if (!bytes) {
                onLoaded(nullptr, 0, {});
                return;
            }
            // Stored before the callback, because the consumer receives a mutable pointer and may
            // change or move the bytes.
            if (path) Store(entry, *path, *bytes);
            const auto length = static_cast<std::int32_t>(std::min<std::size_t>(bytes->size(), INT32_MAX));
            onLoaded(&*bytes, length, {});
        },
        expected, entry.name, expectedBytes);
}

void AssetDownloader::LoadDataImplementation(const std::string& name, bool allowDownload, FullBytesCallback onLoaded) {
    auto it = entries_.find(*NormalizeName(name));
    if (it == entries_.end()) {
        onLoaded(nullptr, 0, {});
        return;
    }
    Fetch(it->second, GetCachePath(it->second), allowDownload, std::move(onLoaded));
}

void AssetDownloader::LoadDataImplementation(const std::string& path, FullBytesCallback onLoaded) {
    LoadDataImplementation(path, allowDownload_, std::move(onLoaded));
}

void AssetDownloader::LoadDataImplementation(const std::string& path, BytesCallback onLoaded) {
    LoadDataImplementation(
        path, allowDownload_,
        FullBytesCallback([onLoaded = std::move(onLoaded)](Bytes* data, std::int32_t length, Release release) {
            // Copies just `length` bytes out of the possibly longer buffer, then releases it
            // before calling on, so a read started inside onLoaded can borrow it again.
            std::optional<Bytes> own;
            if (data) {
                const auto view = FileBytes(data, length);
                own.emplace(view.begin(), view.end());
            }
            if (release) release();
            onLoaded(std::move(own));
        }));
}

// ---- Listing and paths

bool AssetDownloader::ListImplementation(const std::string& subPath, NamesCallback onReady) {
    std::vector<std::string> names;
    // The prefix is plain text, not a folder: "bg/" turns "bg/day.png" into "day.png", and "bg"
    // would also match "bgm/a.ogg". Returned names are in normalised, lower-case form.
    const std::string prefix = *NormalizeName(subPath);
    for (const auto& [name, entry] : entries_) {
        if (prefix.empty()) {
            names.push_back(name);
        } else if (name.starts_with(prefix)) {
            names.push_back(name.substr(prefix.size()));
        }
    }
    onReady(std::move(names));
    return true;
}

bool AssetDownloader::TryGetFilePathImplementation(const std::string& path, std::string& filePath) {
    filePath.clear();
    auto it = entries_.find(*NormalizeName(path));
    // Returns true with an empty path, as for any listed file that cannot be offered directly.
    if (it == entries_.end()) return true;
    const DownloadEntry& e = it->second;
    const auto cache = GetCachePath(e);
    std::error_code ec;
    // An encrypted cache file would hand the consumer ciphertext, so only a plain one is offered.
    if (cache && !Encrypts(e) && fs::exists(*cache, ec)) {
        filePath = *cache;
    } else if (allowDownload_ && (!e.encryptionKey || e.encryptionKey->empty())) {
        // A bare URL cannot carry the key headers, so it is offered only for entries without a
        // key.
        filePath = e.url;
    }
    return true;
}

std::optional<std::string> AssetDownloader::ListedMd5Implementation(const std::string& path) {
    auto it = entries_.find(*NormalizeName(path));
    if (it == entries_.end() || !ValidHash(it->second.hash)) return std::nullopt;
    return it->second.hash;
}

// ---- Download of lists

struct AssetDownloader::Sequence {
    std::vector<DownloadEntry> list;
    // Parallel to `list`: paths[i] is the cache path of list[i], or absent when that entry cannot
    // be cached.
    std::vector<std::optional<std::string>> paths;
    std::int32_t totalKb = 0;
    std::size_t index = 0;
    std::int32_t doneKb = 0;
    std::int32_t reserveMb = 0;
    std::optional<std::string> cacheDirectory;
    // Maps a file name without its extension to the full path, for files found under the root
    // folder.
    std::optional<std::map<std::string, std::string>> localCache;
    DownloadProgressHandler onProgress;

    bool IsOutOfSpace() const {
        // No cache folder counts as 0 MB free, so the result is then true. A negative figure never
        // reports a lack of space.
        const std::int64_t free = cacheDirectory ? CacheFile::FreeSpaceMb(*cacheDirectory) : 0;
        if (free < 0) return false;
        // Kilobytes round up to whole MB: a reserve of 100 and a total of 2049 KB need 100 + 3 =
        // 103 MB. Exactly 103 MB free is already too little; 104 passes.
        const std::int64_t need = std::max(0, reserveMb) + (std::max<std::int64_t>(totalKb, 0) + 1023) / 1024;
        return need >= free;
    }
};

void AssetDownloader::Download(const std::vector<std::string>& names, DownloadProgressHandler onProgress,
                               std::int32_t preserveExtraSpaceMb) {
    auto seq = std::make_shared<Sequence>();
    seq->list = SelectMissing(names);
    std::int64_t total = 0;
    for (const auto& e : seq->list) {
        total += e.sizeKb;
        seq->paths.push_back(GetCachePath(e));
    }
    seq->totalKb = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
    seq->reserveMb = preserveExtraSpaceMb;
    seq->cacheDirectory = cacheDirectory_;
    seq->onProgress = onProgress ? std::move(onProgress) : [](std::int32_t, std::int32_t, bool, bool, bool) {};
    // Checked before the root folder is scanned or anything is fetched; this is then the only
    // progress call.
    if (seq->IsOutOfSpace()) {
        seq->onProgress(0, seq->totalKb, true, true, true);
        return;
    }
    seq->localCache = EnumerateRoot();
    DownloadNext(seq);
}

void AssetDownloader::DownloadNext(std::shared_ptr<Sequence> seq) {
    while (true) {
        // An empty list reaches this at once, so its single report is already the finished one.
        const bool last = seq->index == seq->list.size();
        seq->onProgress(seq->doneKb, seq->totalKb, false, last, false);
        if (last) return;
        const DownloadEntry& d = seq->list[seq->index];
        const auto& path = seq->paths[seq->index];
        bool fromRoot = false;
        if (seq->localCache) {
            auto it = seq->localCache->find(d.hash);
            if (it != seq->localCache->end()) {
                auto bytes = CacheFile::Read(it->second);
                // A matching file name is only a hint; the content must hash to the listed MD5.
                // The comparison ignores case because the list may use upper-case digits.
                if (bytes && EqualsNoCase(ComputeMd5Hex(*bytes), d.hash)) {
                    if (path) Store(d, *path, *bytes);
                    fromRoot = true;
                }
            }
        }
        // Local copies are consumed by the loop rather than by recursion, so a long run of them
        // does not deepen the stack.
        if (!fromRoot) break;
        seq->doneKb += d.sizeKb;
        ++seq->index;
    }
    const DownloadEntry& d = seq->list[seq->index];
    // Capturing seq keeps the list, and with it the reference d, alive until the transfer ends.
    // Fetch looks in the cache first, so an entry listed twice can be answered from the file its
    // first turn stored.
    Fetch(d, seq->paths[seq->index], true, [seq](Bytes* data, std::int32_t, Release release) {
        const bool ok = data != nullptr;
        if (release) release();
        if (!ok) {
            // Free space is measured again, so a disk that filled up meanwhile is reported along
            // with the failure. The sequence stops here and the remaining files are not tried.
            seq->onProgress(seq->doneKb, seq->totalKb, seq->IsOutOfSpace(), true, true);
            return;
        }
        seq->doneKb += seq->list[seq->index].sizeKb;
        ++seq->index;
        DownloadNext(seq);
    });
}

std::optional<std::map<std::string, std::string>> AssetDownloader::EnumerateRoot() const {
    if (!rootDirectory_ || !cacheDirectory_) return std::nullopt;
    std::map<std::string, std::string> found;
    std::function<void(const fs::path&)> process = [&](const fs::path& folder) {
        // The cache may lie below the root; skipping it keeps its own files from being offered as
        // local copies.
        if (Inside(folder, *cacheDirectory_)) return;
        std::error_code ec;
        std::vector<fs::path> subfolders;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec)) {
                found[it->path().stem().string()] = it->path().string();
            } else if (it->is_directory(ec)) {
                subfolders.push_back(it->path());
            }
        }
        // Sorting fixes the visiting order of subfolders. A folder's files are recorded before its
        // subfolders are entered, so for equal stems the one visited later replaces the earlier.
        std::sort(subfolders.begin(), subfolders.end());
        for (const auto& sub : subfolders)
            process(sub);
    };
    process(*rootDirectory_);
    return found;
}

void AssetDownloader::CleanCache(std::set<std::string>* keep) {
    if (!cacheDirectory_) return;
    std::error_code ec;
    fs::directory_iterator it(*cacheDirectory_, ec);
    if (ec) return;
    std::set<std::string> local;
    std::set<std::string>& names = keep ? *keep : local;
    // Every entry's file name is added before the first deletion, so listed files survive whether
    // or not the caller passed a set.
    for (const auto& [name, entry] : entries_)
        names.insert(GetCacheFileName(entry));
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // A separate error code per file: one that cannot be examined or removed does not end the
        // loop, which stops only when the iteration itself fails.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        // Anything unnamed goes, including a leftover ".tmp" file from an interrupted write;
        // subfolders are left alone.
        if (names.count(it->path().filename().string()) == 0) fs::remove(it->path(), fileEc);
    }
}

} // namespace narravel::player
