#pragma once
// Requests and responses of the HTTP client (http_client.h). Plain records: a request names its method,
// URL, headers, body and limits; a response carries the status, headers, body and, on failure, a typed
// error with a short text for the log.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace narravel::platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, PostForm, PostBinary };

enum class HttpError {
    None,
    InvalidRequest, // not an http(s) URL, or a request the client cannot form
    Connection,     // no connection, refused, reset or closed before a complete response
    Tls,            // certificate not trusted, wrong host name, handshake failure
    Timeout,        // connect, total or stall time-out
    HttpStatus,     // a response with a status outside 200-299
    Redirect,       // a redirect to another origin, or too many redirects
    TooLarge,       // body or headers beyond the request's limits
    Data,           // a truncated body, a wrong length, a malformed response
    Cancelled,      // cancelled, or the client was destroyed first
};

std::string_view Describe(HttpError error);

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers; // sent as given; an empty value is sent as an empty header
    // PostForm: name/value pairs sent URL-encoded. PostBinary: `body` with `contentType`.
    HttpHeaders formFields;
    std::vector<std::uint8_t> body;
    std::string contentType = "application/octet-stream";

    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 0; // 0: no limit on the whole transfer
    // Fails when fewer than `minBytesPerSecond` arrive on average over this long (whole seconds; 0: off).
    long stallTimeoutMs = 30000;
    long minBytesPerSecond = 1;
    // When above 0, a deadline scaled to the size: the transfer fails with Timeout once it has run longer
    // than this plus the time the expected size takes at `minBytesPerSecond`. The expected size is
    // `expectedBytes`, else the declared length, else `maxBodyBytes`.
    long sizeDeadlineBaseMs = 0;
    std::uint64_t expectedBytes = 0;
    std::uint64_t maxBodyBytes = 512ull << 20;
    std::uint64_t maxHeaderBytes = 64u << 10;
    int maxRedirects = 5; // same-origin GET redirects only
    // When set, the body of a 2xx response is handed over in pieces as it arrives instead of being kept in
    // the response (large files go straight to disk). Runs inside Poll; it must not call the client.
    // Returning false stops the transfer with the error Cancelled.
    std::function<bool(std::span<const std::uint8_t> piece)> onBodyData;
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText; // for the log; never holds request headers
    long status = 0;       // 0 when no response arrived
    HttpHeaders headers;   // of the final response, names as received
    std::vector<std::uint8_t> body;

    bool ok() const { return error == HttpError::None; }
    // First header of that name, compared without regard to ASCII case.
    std::optional<std::string> Header(std::string_view name) const;
};

} // namespace narravel::platform
