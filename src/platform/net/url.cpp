/*
 * Turns address text into comparable parts through libcurl's URL parser, then answers origin and
 * path questions from those parts alone. Parse is the gate: it lower-cases scheme and host and
 * settles the port, so SameOrigin and Contains can compare plain values. Redact goes through Parse
 * as well, while Escape stands apart and works byte by byte.
 */
#include "platform/net/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace narravel::platform {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Copies the part out so that libcurl's own buffer can be freed here; a failed lookup becomes
// none, which lets Parse reject or default it.
std::optional<std::string> Part(CURLU* u, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(u, part, &value, flags) != CURLUE_OK || !value) return std::nullopt;
    std::string out(value);
    curl_free(value);
    return out;
}

} // namespace

std::optional<Url> Url::Parse(std::string_view text) {
    // c_str() ends at the first NUL, so libcurl would otherwise judge only the front of such a
    // text.
    if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) return std::nullopt;
    Url url;
    auto scheme = Part(u.get(), CURLUPART_SCHEME);
    auto host = Part(u.get(), CURLUPART_HOST);
    // With this flag an https address without a port yields 443 and matches one that writes :443.
    auto port = Part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || host->empty() || !port) return std::nullopt;
    url.scheme = Lower(*scheme);
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    url.host = Lower(*host);
    url.port = std::atoi(port->c_str());
    url.path = Part(u.get(), CURLUPART_PATH).value_or("/");
    if (url.path.empty()) url.path = "/";
    url.query = Part(u.get(), CURLUPART_QUERY).value_or("");
    return url;
}

bool Url::SameOrigin(const Url& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
}

bool Url::Contains(const Url& other) const {
    if (!SameOrigin(other)) return false;
    if (other.path.size() < path.size() || other.path.compare(0, path.size(), path) != 0) return false;
    // A bare prefix match would let "/app" contain "/apple"; there other.path[4] is 'l', so the
    // answer is false, while "/app/x" has '/' at 4 and passes. back() needs a non-empty path,
    // which Parse guarantees.
    return other.path.size() == path.size() || path.back() == '/' || other.path[path.size()] == '/';
}

std::string Url::Redacted() const { return scheme + "://" + host + ":" + std::to_string(port) + path; }

std::string Url::Redact(std::string_view text) {
    auto url = Parse(text);
    return url ? url->Redacted() : std::string("(invalid URL)");
}

std::string Url::Escape(std::string_view value, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~' || keep.find(char(c)) != keep.npos;
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: a space (0x20) becomes "%20". The unsigned loop variable keeps
            // both indexes within 0-15 for bytes above 127.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace narravel::platform
