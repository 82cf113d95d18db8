#include "resources/asset_download_transport.h"

#include <algorithm>
#include <memory>

#include "platform/core/log.h"
#include "platform/crypto/md5.h"
#include "platform/net/url.h"
#include "platform/text/base64.h"

namespace narravel::player {
namespace {

platform::Ref<AssetDownloadTransport::RequestHost>& HostSlot() {
    static platform::Ref<AssetDownloadTransport::RequestHost> host;
    return host;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

void AssetDownloadTransport::RequestHost::Request(const std::string& url, platform::HttpHeaders headers,
                                                  OnLoaded onLoaded, OnFail onFail) {
    platform::HttpRequest request = DownloadLimits::Request(url, DownloadLimits::KindOf(url));
    request.headers = std::move(headers);
    Request(std::move(request), std::move(onLoaded), std::move(onFail));
}

void AssetDownloadTransport::RequestHost::Request(platform::HttpRequest request, OnLoaded onLoaded, OnFail onFail) {
    HttpRequestHost::Request(std::move(request),
                             [onLoaded = std::move(onLoaded), onFail = std::move(onFail)](platform::HttpResponse r) {
                                 if (r.ok()) {
                                     onLoaded(std::move(r.body), r.headers);
                                 } else {
                                     onFail(std::string(platform::Describe(r.error)) + ": " + r.errorText);
                                 }
                             });
}

std::array<std::uint8_t, 16> AssetDownloadTransport::GetHash(const std::string& text) {
    return platform::Md5::Hash(std::string_view(text));
}

platform::HttpHeaders AssetDownloadTransport::KeyHeaders(const std::optional<std::string>& key) {
    if (!key || key->empty()) return {};
    const auto digest = GetHash(*key);
    return {{"x-amz-server-side-encryption-customer-algorithm", "AES256"},
            {"x-amz-server-side-encryption-customer-key", platform::Base64Encode(std::string_view(*key))},
            {"x-amz-server-side-encryption-customer-key-MD5",
             platform::Base64Encode(std::span<const std::uint8_t>(digest))}};
}

AssetDownloadTransport::RequestHost* AssetDownloadTransport::GetRequestHost() {
    RequestHost* host = HttpRequestHost::Obtain(HostSlot(), "WebResProvider");
    if (host) host->maxConnections = maxConnections;
    return host;
}

void AssetDownloadTransport::Download(const std::string& url, std::int32_t retryCount,
                                      const std::optional<std::string>& key, ResourceProvider::BytesCallback onLoaded,
                                      std::optional<std::string> expectedMd5, const std::string& name,
                                      std::uint64_t expectedBytes) {
    auto headers = KeyHeaders(key);
    const auto parsed = platform::Url::Parse(url);
    if (!headers.empty() && (!parsed || parsed->scheme != "https")) {
        platform::Log::Error("Refusing to send a content key over a connection that is not HTTPS: " +
                             platform::Url::Redact(url));
        onLoaded(std::nullopt);
        return;
    }
    RequestHost* host = GetRequestHost();
    if (!host) {
        platform::Log::Error("Content download without a running world: " + platform::Url::Redact(url));
        onLoaded(std::nullopt);
        return;
    }
    auto callback = std::make_shared<ResourceProvider::BytesCallback>(std::move(onLoaded));
    auto retry = [url, retryCount, key, callback, expectedMd5, name, expectedBytes](const std::string& error) {
        // A cancelled request (its host is going away) is final: retrying would only be cancelled again.
        const bool cancelled = error.starts_with(platform::Describe(platform::HttpError::Cancelled));
        if (cancelled || retryCount - 1 < 0) {
            platform::Log::Warning("Download of " + platform::Url::Redact(url) + " failed; no attempts left (" + error +
                                   ")");
            (*callback)(std::nullopt);
            return;
        }
        Download(url, retryCount - 1, key, std::move(*callback), expectedMd5, name, expectedBytes);
    };
    platform::HttpRequest request =
        DownloadLimits::Request(url, DownloadLimits::KindOf(name.empty() ? url : name), expectedBytes);
    request.headers = std::move(headers);
    host->Request(
        std::move(request),
        [retry, callback, url, expectedMd5](std::vector<std::uint8_t> bytes,
                                            const platform::HttpHeaders& responseHeaders) {
            std::optional<std::string> serverHash;
            for (const auto& [n, v] : responseHeaders) {
                if (EqualsNoCase(n, "x-amz-meta-customhash")) {
                    serverHash = v;
                    break;
                }
            }
            const bool checkList = expectedMd5 && !expectedMd5->empty();
            if (serverHash || checkList) {
                const std::string actual = platform::Md5::HashHex(std::span<const std::uint8_t>(bytes));
                if ((serverHash && *serverHash != actual) || (checkList && !EqualsNoCase(*expectedMd5, actual))) {
                    platform::Log::Warning("Download of " + platform::Url::Redact(url) + " does not match its hash");
                    retry("hash mismatch");
                    return;
                }
            }
            (*callback)(std::move(bytes));
        },
        retry);
}

} // namespace narravel::player
