#pragma once
// WebResourceProvider: files fetched over HTTP(S) with one plain GET each; the path is a full URL or a
// path relative to the base URL. Downloads run on one shared download host (a behaviour on the scene object
// "WebResProvider", made on first use) with a limit on requests in flight. No listing.
//
// Admission: with a base URL and `allowOtherUrls` false, a URL is accepted only when it lies under the base
// URL: same scheme, host and port, and a path equal to the base path or continuing it after a "/" (so a
// base https://cdn.example.com/drama admits neither https://cdn.example.com.evil.net/ nor /dramatic/).
// Relative paths that climb out of the base path with ".." are refused the same way.
//
// CachedWebResourceProvider adds a disk cache: one file per path in `cacheDirectory`, named by the Base64
// text of the path with "/" written as "_" (so every path has a flat, valid file name and the names of all
// other paths are their plain Base64). A cached path is answered from its file without any request. A file
// is written under its name followed by "_" and renamed into place, so a half-written file is never read;
// only successful downloads are cached. A reply that cannot be the file (empty, or an HTML page for a file
// that is not one) counts as a failed download. A cached copy that its reader cannot read is dropped
// (Discard) and fetched again. The folder is kept within DownloadLimits::cacheMaxBytes by evicting the least
// recently used files; reads count as uses. Downloads keep the limits of their kind of file.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/object.h"
#include "resources/http_request_host.h"
#include "resources/resource_provider.h"

namespace narravel::player {

class WebResourceProvider : public ResourceProvider {
public:
    class DownloadHost : public HttpRequestHost {
    public:
        // Fetches url; onLoaded gets the body on success, none on any failure.
        void Download(const std::string& url, std::int32_t maxConnections, BytesCallback onLoaded);
    };

    WebResourceProvider();
    // `baseUrl` is kept only when it is an absolute http(s) URL.
    WebResourceProvider(const std::string& baseUrl, bool allowOtherUrls);

    std::int32_t maxConnections = 8;
    const std::optional<std::string>& basePath() const { return basePath_; }
    bool allowOtherUrls() const { return allowOtherUrls_; }

    // The shared download host; made when there is none (or its object was destroyed). Null without a world.
    static DownloadHost* GetHost();

protected:
    using ResourceProvider::LoadDataImplementation;
    void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) override;
    // Always true; filePath is the resolved URL, or empty when the path is refused.
    bool TryGetFilePathImplementation(const std::string& path, std::string& filePath) override;

private:
    std::optional<std::string> basePath_;
    bool allowOtherUrls_ = false;
};

class CachedWebResourceProvider : public WebResourceProvider {
public:
    explicit CachedWebResourceProvider(std::string cacheDirectory);
    // Paths relative to `baseUrl` (full URLs only under it); files are cached under their full URL, so
    // one cache folder can serve several bases.
    CachedWebResourceProvider(std::string cacheDirectory, const std::string& baseUrl);

    const std::string& cacheDirectory() const { return cacheDirectory_; }
    // The cache file name of a path: its Base64 text with "/" written as "_".
    static std::string CacheFileName(const std::string& path);

protected:
    using WebResourceProvider::LoadDataImplementation;
    void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) override;
    bool DiscardImplementation(const std::string& path) override;

private:
    std::string cacheDirectory_;
};

} // namespace narravel::player
