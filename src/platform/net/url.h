#pragma once
// Url: an absolute http or https address split into its parts (through libcurl's URL parser, which also
// removes "." and ".." path segments). Used to decide whether an address lies under a base address:
// same scheme, host and port, and a path inside the base path on a "/" boundary.
#include <optional>
#include <string>
#include <string_view>

namespace narravel::platform {

struct Url {
    std::string scheme; // lower case
    std::string host;   // lower case
    int port = 0;       // the scheme's default port when none is written
    std::string path;   // "/" at least
    std::string query;  // without "?"

    // None unless `text` is an absolute http(s) URL with a host.
    static std::optional<Url> Parse(std::string_view text);

    bool SameOrigin(const Url& other) const;
    // Same origin, and other's path equals this path or continues it after a "/".
    bool Contains(const Url& other) const;
    // scheme://host:port/path: no user name, password or query, so tokens do not reach the log.
    std::string Redacted() const;
    // Redacted form of any text; "(invalid URL)" when it does not parse.
    static std::string Redact(std::string_view text);
    // Percent-encoding (upper-case hex) of every byte outside the unreserved characters (letters, digits,
    // "-._~") and outside `keep`.
    static std::string Escape(std::string_view value, std::string_view keep = {});
};

} // namespace narravel::platform
