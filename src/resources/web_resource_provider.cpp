/*
 * Fetches resources over HTTP, optionally with a disk cache in front. A path is first resolved to
 * a URL by TryGetFilePathImplementation, where an empty result means refusal, and the URL then
 * goes to one download host shared by all providers. The cached provider looks for a file named
 * after the URL, and only on a miss uses the base class's download and stores what comes back.
 * Loading and discarding must derive the URL in the same way, or they would address different
 * files.
 */
#include "resources/web_resource_provider.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/net/url.h"
#include "platform/text/base64.h"
#include "resources/cache_file.h"
#include "resources/resource_path.h"

namespace narravel::player {
namespace fs = std::filesystem;
namespace {

// Returns the slot by reference so that HttpRequestHost::Obtain can work on the shared entry
// itself, not on a copy.
platform::Ref<WebResourceProvider::DownloadHost>& HostSlot() {
    static platform::Ref<WebResourceProvider::DownloadHost> host;
    return host;
}

} // namespace

void WebResourceProvider::DownloadHost::Download(const std::string& url, std::int32_t limit, BytesCallback onLoaded) {
    // The limit is stored on the shared host, so the value from the latest call replaces that of
    // earlier callers, whichever provider they used.
    maxConnections = limit;
    Request(url, {}, [url, onLoaded = std::move(onLoaded)](platform::HttpResponse response) {
        if (!onLoaded) return;
        if (!response.ok()) {
            onLoaded(std::nullopt);
            return;
        }
        // A server that answers 200 with an error page must not leave that page as the file.
        if (auto why = DownloadLimits::NotTheFile(url, response)) {
            platform::Log::Warning("Download of " + platform::Url::Redact(url) + " is not the file: " + *why);
            onLoaded(std::nullopt);
            return;
        }
        onLoaded(std::move(response.body));
    });
}

WebResourceProvider::WebResourceProvider() = default;

WebResourceProvider::WebResourceProvider(const std::string& baseUrl, bool allowOtherUrls)
    : allowOtherUrls_(allowOtherUrls) {
    if (platform::Url::Parse(baseUrl)) basePath_ = baseUrl;
}

WebResourceProvider::DownloadHost* WebResourceProvider::GetHost() {
    return HttpRequestHost::Obtain(HostSlot(), "WebResProvider");
}

bool WebResourceProvider::TryGetFilePathImplementation(const std::string& path, std::string& filePath) {
    // Cleared first so that a refused path leaves an empty string even when the caller preset it,
    // as the cached provider does. For the same reason path and filePath must not be the same
    // string.
    filePath.clear();
    if (!basePath_ || basePath_->empty()) {
        filePath = path;
        return true;
    }
    const auto base = platform::Url::Parse(*basePath_);
    const bool absolute = platform::Url::Parse(path).has_value();
    const std::string candidate = absolute ? path : ResourcePath::Join(*basePath_, path);
    const auto url = platform::Url::Parse(candidate);
    if (!url) return true;
    // Joined paths go through this test as well as full URLs, which is how a relative path that
    // climbs out of the base is caught.
    if (!allowOtherUrls_ && !(base && base->Contains(*url))) return true;
    filePath = candidate;
    return true;
}

void WebResourceProvider::LoadDataImplementation(const std::string& path, BytesCallback onLoaded) {
    std::string url;
    if (!path.empty()) WebResourceProvider::TryGetFilePathImplementation(path, url);
    // The host is only requested for an accepted URL, so a refused path never causes one to be
    // created. Below, a null host with a non-empty URL therefore means that no host could be had,
    // and only that case is logged.
    DownloadHost* host = url.empty() ? nullptr : GetHost();
    if (!host) {
        if (!url.empty()) platform::Log::Error("Web download without a running world: " + platform::Url::Redact(url));
        onLoaded(std::nullopt);
        return;
    }
    host->Download(url, maxConnections, std::move(onLoaded));
}

CachedWebResourceProvider::CachedWebResourceProvider(std::string cacheDirectory)
    : cacheDirectory_(std::move(cacheDirectory)) {
    std::error_code ec;
    // The error_code overload does not throw. If the folder cannot be made, construction goes on,
    // and downloads still reach the caller because the load callback passes data on even when
    // writing fails.
    fs::create_directories(cacheDirectory_, ec);
}

CachedWebResourceProvider::CachedWebResourceProvider(std::string cacheDirectory, const std::string& baseUrl)
    : WebResourceProvider(baseUrl, false), cacheDirectory_(std::move(cacheDirectory)) {
    std::error_code ec;
    fs::create_directories(cacheDirectory_, ec);
}

std::string CachedWebResourceProvider::CacheFileName(const std::string& path) {
    std::string name = platform::Base64Encode(std::string_view(path));
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

void CachedWebResourceProvider::LoadDataImplementation(const std::string& path, BytesCallback onLoaded) {
    if (path.empty()) {
        onLoaded(std::nullopt);
        return;
    }
    // Without a base URL the path is the URL itself; with one, the resolved URL names the file.
    std::string url = path;
    if (basePath()) WebResourceProvider::TryGetFilePathImplementation(path, url);
    if (url.empty()) {
        onLoaded(std::nullopt);
        return;
    }
    const fs::path cachePath = fs::path(ResourcePath::Join(cacheDirectory_, CacheFileName(url)));
    // On a hit the answer is given inside this call, before it returns.
    if (auto bytes = CacheFile::Read(cachePath)) {
        onLoaded(std::move(bytes));
        return;
    }
    WebResourceProvider::LoadDataImplementation(
        path, [cachePath, folder = cacheDirectory_, onLoaded = std::move(onLoaded)](std::optional<Bytes> data) {
            // Writing has to come before the move below, which gives the bytes away. Trimming
            // follows only a successful write, as nothing was added otherwise.
            if (data && CacheFile::WriteAtomic(cachePath, "_", *data))
                CacheFile::Trim(folder, DownloadLimits::cacheMaxBytes, cachePath);
            onLoaded(std::move(data));
        });
}

bool CachedWebResourceProvider::DiscardImplementation(const std::string& path) {
    if (path.empty()) return false;
    std::string url = path;
    if (basePath()) WebResourceProvider::TryGetFilePathImplementation(path, url);
    if (url.empty()) return false;
    const fs::path cachePath = fs::path(ResourcePath::Join(cacheDirectory_, CacheFileName(url)));
    // False means no stored file was dropped, and TextureLoader then gives up instead of loading
    // again.
    if (!CacheFile::Discard(cachePath)) return false;
    platform::Log::Warning("Cached copy of " + platform::Url::Redact(url) + " could not be read; it is fetched again");
    return true;
}

} // namespace narravel::player
