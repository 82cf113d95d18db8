/*
 * Delivers log messages and makes their text printable. Write hands a message to the installed
 * sink unchanged or, with none installed, prints one escaped line to stderr. One mutex covers both
 * delivery and the swap in SetSink, so messages from several threads come out one at a time.
 * Escaped walks the text and relies on Utf8Length to tell which multi-byte sequences may be kept
 * whole.
 */
#include "platform/core/log.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace narravel::platform {
namespace {

// Built on first use, so a message logged while another file's statics are being initialised still
// finds a constructed mutex.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

// Length of the well-formed UTF-8 sequence at text[at], or 0.
size_t Utf8Length(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    size_t n = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so these
    // leads return 0, as does a stray continuation byte.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    if (at + n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[at + i]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 << 6 | 0x29 =
        // 0xE9.
        cp = cp << 6 | (b & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates and values past the
    // Unicode range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

std::string Log::Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r' || c == '\t') {
            out += '\\';
            out += c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t n = Utf8Length(text, i); n == 0) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            // Skips only the bad byte, so that valid text right after it is still recognised.
            ++i;
        } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            const auto low = static_cast<unsigned char>(text[i + 1]); // U+0080-U+009F
            out += "\\u00";
            out += kHex[low >> 4];
            out += kHex[low & 15];
            i += 2;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view message) {
    // Held while the sink runs, so a sink must not log or call SetSink: the mutex is not
    // recursive.
    std::lock_guard lock(SinkMutex());
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    const std::string safe = Escaped(message);
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(safe.size()), safe.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    auto previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

} // namespace narravel::platform
