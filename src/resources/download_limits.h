#pragma once
// DownloadLimits: the budgets every content download keeps (settings; tests shorten them, and the statics
// reset puts them back):
//   - a minimum rate: a transfer that averages under `minBytesPerSecond` over `minRateWindowMs` fails, so a
//     server that drips bytes cannot hold a download for ever;
//   - a deadline scaled to the expected size: `deadlineBaseMs` plus the time that size takes at the
//     minimum rate (the declared length, else the kind's cap, when the size is not known beforehand);
//   - a size cap per kind of file, told by the name's extension: data (chapters, records, atlases and
//     the like), a picture, a sound, a video; a larger reply fails as too large before it is all read;
//   - a bound on bytes in flight: each running request holds its largest possible body (its cap, or the
//     expected size with slack), and a request waits while its share would pass the bound, unless none is
//     running (HttpRequestHost);
//   - a size limit on each download cache folder, kept by evicting the least recently used files
//     (CacheFile::Trim).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_types.h"

namespace narravel::player {

enum class ContentKind { Data, Picture, Sound, Video };

struct DownloadLimits {
    static inline long minBytesPerSecond = 1024;
    static inline long minRateWindowMs = 30000;
    static inline long deadlineBaseMs = 60000;
    static inline std::uint64_t dataMaxBytes = 16ull << 20;
    static inline std::uint64_t pictureMaxBytes = 32ull << 20;
    static inline std::uint64_t soundMaxBytes = 64ull << 20;
    static inline std::uint64_t videoMaxBytes = 512ull << 20;
    static inline std::uint64_t maxBytesInFlight = 320ull << 20;
    static inline std::uint64_t cacheMaxBytes = 2ull << 30;

    // By the extension of a file name or URL (its query and fragment ignored); unknown ones are data.
    static ContentKind KindOf(std::string_view name);
    static std::uint64_t MaxBytes(ContentKind kind);
    // The largest body accepted: the kind's cap, or twice the expected size and 1 MiB when that is smaller
    // (a resource list's size is a hint, not exact). expectedBytes 0: not known.
    static std::uint64_t BodyLimit(ContentKind kind, std::uint64_t expectedBytes);
    // A GET of url with these limits set.
    static platform::HttpRequest Request(std::string url, ContentKind kind, std::uint64_t expectedBytes = 0);
    // Why a successful reply cannot be the file `name` (an empty body; an HTML page, by its type or its
    // first bytes, for a file that is not a page), or none when it can.
    static std::optional<std::string> NotTheFile(std::string_view name, const platform::HttpResponse& response);
    static void Reset();
};

} // namespace narravel::player
