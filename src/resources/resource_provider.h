#pragma once
// ResourceProvider: the one way content files are read (drama and chapter files, pictures, audio,
// skeleton, atlas and particle data, videos). A file is named by a path relative to the provider, never by
// a location on disk.
//
// Callers use the static operations: without a provider argument they go to the app-wide provider
// (`SetProvider` installs it; the app controller does so), or to a provider passed explicitly. There is no
// fallback between providers: a provider that lacks a file answers with no data.
//
// Every callback is called exactly once, inside the call (providers that answer at once, and every refused
// request) or later on the main thread; callers accept both. A provider that throws before it has called
// back is answered with no data and an error log line; an error thrown by the callback itself goes on to
// the caller.
//
// Bytes: the full form hands (data, length, release). Only the first `length` bytes belong to the file;
// `data` may be a longer buffer the provider lends. With a `release` the bytes are the provider's: read
// them inside the callback and call `release` once done (at the latest before returning). Without one the
// array is the receiver's, who may move it out. The bytes-only form always gets an array of exactly the
// file's bytes that it owns.
//
// Writing a provider: override slot 1 (and the others as needed) and add
// `using ResourceProvider::LoadDataImplementation;` so the other overload stays visible. A provider that
// lends buffers overrides slot 2 and must accept `release` being called inside its callback.
//
// Identity: each provider has an `Id()` never reused within the process; `ProviderGeneration()` changes on
// every `SetProvider`, so code can tell "same provider as last time" without comparing pointers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace narravel::player {

// Shared ownership is the rule (a reader that loads again later holds the provider weakly).
class ResourceProvider : public std::enable_shared_from_this<ResourceProvider> {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Release = std::function<void()>;
    using BytesCallback = std::function<void(std::optional<Bytes> data)>;
    using FullBytesCallback = std::function<void(Bytes* data, std::int32_t length, Release release)>;
    using NamesCallback = std::function<void(std::optional<std::vector<std::string>> names)>;
    using TextCallback = std::function<void(std::optional<std::string> text)>;

    ResourceProvider();
    virtual ~ResourceProvider() = default;
    ResourceProvider(const ResourceProvider&) = delete;
    ResourceProvider& operator=(const ResourceProvider&) = delete;

    std::uint64_t Id() const { return id_; }

    // The app-wide provider (none at start). A replacement affects only requests made after it.
    static std::shared_ptr<ResourceProvider> GetProvider();
    static void SetProvider(std::shared_ptr<ResourceProvider> provider);
    static std::uint64_t ProviderGeneration();

    static void LoadData(const std::string& path, BytesCallback onLoaded);
    static void LoadData(ResourceProvider* provider, const std::string& path, BytesCallback onLoaded);
    static void LoadData(const std::string& path, FullBytesCallback onLoaded);
    static void LoadData(ResourceProvider* provider, const std::string& path, FullBytesCallback onLoaded);
    static void LoadText(const std::string& path, TextCallback onLoaded);
    static void LoadText(ResourceProvider* provider, const std::string& path, TextCallback onLoaded);

    // The file names under subPath (relative to it, or joined to it when fullPaths is set); false when no
    // provider is installed or it cannot list.
    static bool List(const std::string& subPath, NamesCallback onReady, bool fullPaths);
    static bool List(ResourceProvider* provider, const std::string& subPath, NamesCallback onReady, bool fullPaths);

    // A path the platform can open itself (a file, or a URL for web providers). Use filePath only when the
    // result is true and filePath is not empty; it is emptied otherwise.
    static bool TryGetFilePath(const std::string& path, std::string& filePath);
    static bool TryGetFilePath(ResourceProvider* provider, const std::string& path, std::string& filePath);

    // Drops a stored copy of path that turned out unreadable (a cache deletes its file), so that the next
    // load fetches it afresh; true when there was one to drop. A reader that cannot read a file it loaded
    // asks this and, on true, loads the file once more.
    static bool Discard(ResourceProvider* provider, const std::string& path);

    // The MD5 (32 hexadecimal digits) the provider's list holds for path, for a reader that fetches the
    // file by its URL itself and must check it as the provider would; none when the list holds none.
    static std::optional<std::string> ListedMd5(ResourceProvider* provider, const std::string& path);

    // Text of a file's bytes: trailing NUL bytes dropped, a UTF-8, UTF-16 or UTF-32 byte-order mark
    // honoured, UTF-8 otherwise; invalid sequences become U+FFFD. None for no data.
    static std::optional<std::string> DecodeText(const Bytes* data, std::int32_t length);
    static std::string DecodeText(std::span<const std::uint8_t> bytes);

    // The part of a full-form delivery that belongs to the file (empty for none or a negative length).
    static std::span<const std::uint8_t> FileBytes(const Bytes* data, std::int32_t length);

protected:
    // The bytes-only load: every provider answers it.
    virtual void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) = 0;
    // The full-form load: providers that lend buffers override it; by default it wraps the bytes-only load
    // with no release.
    virtual void LoadDataImplementation(const std::string& path, FullBytesCallback onLoaded);
    // Listing: by default the provider cannot list (none, false).
    virtual bool ListImplementation(const std::string& subPath, NamesCallback onReady);
    // The file path of an entry: by default none (empty, false).
    virtual bool TryGetFilePathImplementation(const std::string& path, std::string& filePath);
    // By default nothing is stored to drop (false).
    virtual bool DiscardImplementation(const std::string& path);
    // By default no list (none).
    virtual std::optional<std::string> ListedMd5Implementation(const std::string& path);

private:
    std::uint64_t id_;
};

} // namespace narravel::player
