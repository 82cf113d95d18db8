#pragma once
// AssetDownloadTransport: how the asset downloader fetches one content file. A GET carrying the headers of
// server-side encryption with a customer-provided key (S3's SSE-C, algorithm AES256) when the file has a
// key; the server's "x-amz-meta-customhash" header, when present, must be exactly the lower-case hex MD5
// of the body, and so must the resource list's hash when the caller passes one. A failed attempt is retried
// at once while the retry count allows (retryCount 4: at most five attempts). Each attempt keeps the
// download limits of the file's kind and expected size (DownloadLimits); the last failure is logged with
// its reason.
//
// Safety: a customer key is sent only over https (a plain http URL with a key fails without a request),
// and keys never reach the log (the HTTP client logs URLs without their query, never headers).
//
// RequestHost: the behaviour on its own scene object "WebResProvider" that runs these requests, with the
// limit `maxConnections` (4: up to five in flight). Destroying it completes its requests as failures.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "resources/http_request_host.h"
#include "resources/resource_provider.h"

namespace narravel::player {

struct AssetDownloadTransport {
    class RequestHost : public HttpRequestHost {
    public:
        using HttpRequestHost::Request;
        using OnLoaded = std::function<void(std::vector<std::uint8_t> bytes, const platform::HttpHeaders& headers)>;
        using OnFail = std::function<void(const std::string& error)>;
        void Request(const std::string& url, platform::HttpHeaders headers, OnLoaded onLoaded, OnFail onFail);
        void Request(platform::HttpRequest request, OnLoaded onLoaded, OnFail onFail);
    };

    static inline std::int32_t maxConnections = 4;

    // Calls onLoaded exactly once: with the body, or with none after the last failed attempt. `name` tells
    // the kind of file (by its extension; the URL's when empty); expectedBytes 0: size not known.
    static void Download(const std::string& url, std::int32_t retryCount,
                         const std::optional<std::string>& encryptionKey, ResourceProvider::BytesCallback onLoaded,
                         std::optional<std::string> expectedMd5 = std::nullopt, const std::string& name = {},
                         std::uint64_t expectedBytes = 0);
    // MD5 digest of the text's UTF-8 bytes.
    static std::array<std::uint8_t, 16> GetHash(const std::string& text);
    // The request host, made when there is none or its object was destroyed; its limit is set from
    // `maxConnections`. Null without a world.
    static RequestHost* GetRequestHost();
    // The headers sent for a key (none for an empty or absent key).
    static platform::HttpHeaders KeyHeaders(const std::optional<std::string>& encryptionKey);
};

} // namespace narravel::player
