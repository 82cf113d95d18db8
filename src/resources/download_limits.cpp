/*
 * Chooses the limits of a download from its name and judges the reply that comes back. The
 * lower-cased extension gives a kind, the kind a size cap, and the cap with an optional size hint
 * the body limit that goes into the HTTP request. The limits are mutable statics read at each
 * call, so a changed setting reaches requests built after the change.
 */
#include "resources/download_limits.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/statics.h"

namespace narravel::player {
namespace {

const bool kJoined = platform::Statics::Join("resources.download_limits", [] { DownloadLimits::Reset(); });

std::string LowerExtension(std::string_view name) {
    // The query and fragment go first because they may hold dots and slashes of their own:
    // "a.PNG?v=1.2" gives "png".
    const auto end = name.find_first_of("?#");
    if (end != std::string_view::npos) name = name.substr(0, end);
    const auto slash = name.find_last_of("/\\");
    const auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/intro" has no extension and so counts
    // as data.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

template <std::size_t N> bool OneOf(const std::string& ext, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

} // namespace

ContentKind DownloadLimits::KindOf(std::string_view name) {
    static constexpr std::array<std::string_view, 11> pictures{"png", "jpg", "jpeg", "webp", "bmp", "tga",
                                                               "dds", "ktx", "heic", "heif", "gif"};
    static constexpr std::array<std::string_view, 6> sounds{"ogg", "wav", "mp3", "aiff", "aif", "m4a"};
    static constexpr std::array<std::string_view, 6> videos{"mp4", "webm", "ogv", "mkv", "mov", "m4v"};
    const std::string ext = LowerExtension(name);
    if (OneOf(ext, pictures)) return ContentKind::Picture;
    if (OneOf(ext, sounds)) return ContentKind::Sound;
    if (OneOf(ext, videos)) return ContentKind::Video;
    return ContentKind::Data;
}

std::uint64_t DownloadLimits::MaxBytes(ContentKind kind) {
    switch (kind) {
    case ContentKind::Picture:
        return pictureMaxBytes;
    case ContentKind::Sound:
        return soundMaxBytes;
    case ContentKind::Video:
        return videoMaxBytes;
    case ContentKind::Data:
        break;
    }
    return dataMaxBytes;
}

std::uint64_t DownloadLimits::BodyLimit(ContentKind kind, std::uint64_t expectedBytes) {
    const std::uint64_t cap = MaxBytes(kind);
    if (expectedBytes == 0) return cap;
    // Capping the hint before doubling keeps a huge hint from overflowing. With the 32 MiB picture
    // cap, a hint of 5 MiB allows 11 MiB, while 20 MiB gives 41 and is cut to 32.
    const std::uint64_t hinted = std::min<std::uint64_t>(expectedBytes, cap) * 2 + (1u << 20);
    return std::min(cap, hinted);
}

platform::HttpRequest DownloadLimits::Request(std::string url, ContentKind kind, std::uint64_t expectedBytes) {
    platform::HttpRequest r;
    r.url = std::move(url);
    r.maxBodyBytes = BodyLimit(kind, expectedBytes);
    r.minBytesPerSecond = minBytesPerSecond;
    r.stallTimeoutMs = minRateWindowMs;
    r.sizeDeadlineBaseMs = deadlineBaseMs;
    // The hint passed on never exceeds the body limit, and 0 stays 0 for an unknown size.
    r.expectedBytes = std::min(expectedBytes, r.maxBodyBytes);
    return r;
}

std::optional<std::string> DownloadLimits::NotTheFile(std::string_view name, const platform::HttpResponse& response) {
    if (response.body.empty()) return "an empty reply";
    const std::string ext = LowerExtension(name);
    if (ext == "html" || ext == "htm") return std::nullopt;
    std::string type = response.Header("content-type").value_or("");
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Only the start is compared, so a type followed by "; charset=utf-8" still matches.
    if (type.starts_with("text/html")) return "an HTML page (" + type + ")";
    // A page sent under another type: look at its first bytes, past a byte-order mark and blanks.
    std::string head;
    std::size_t i =
        response.body.size() >= 3 && response.body[0] == 0xEF && response.body[1] == 0xBB && response.body[2] == 0xBF
            ? 3
            : 0;
    while (i < response.body.size() && std::isspace(response.body[i]))
        ++i;
    // 14 characters are the length of "<!doctype html", the longer of the two openings compared
    // below.
    for (; i < response.body.size() && head.size() < 14; ++i)
        head += char(std::tolower(response.body[i]));
    if (head.starts_with("<!doctype html") || head.starts_with("<html")) return std::string("an HTML page");
    return std::nullopt;
}

// These values repeat the initialisers in the header; change both together, or a reset will give
// other limits than a fresh start.
void DownloadLimits::Reset() {
    minBytesPerSecond = 1024;
    minRateWindowMs = 30000;
    deadlineBaseMs = 60000;
    dataMaxBytes = 16ull << 20;
    pictureMaxBytes = 32ull << 20;
    soundMaxBytes = 64ull << 20;
    videoMaxBytes = 512ull << 20;
    maxBytesInFlight = 320ull << 20;
    cacheMaxBytes = 2ull << 30;
}

} // namespace narravel::player
