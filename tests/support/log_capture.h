#pragma once
// LogCapture: collects every log line while it lives, then restores the previous sink.
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace narravel::test {

class LogCapture {
public:
    struct Entry {
        platform::LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    // True when some entry of the level contains the text.
    bool Contains(platform::LogLevel level, std::string_view text) const;
    bool ContainsError(std::string_view text) const { return Contains(platform::LogLevel::Error, text); }
    size_t Count(platform::LogLevel level) const;
    // Every message, one a line: what a failing expectation prints.
    std::string Text() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    platform::Log::Sink previous_;
};

} // namespace narravel::test
