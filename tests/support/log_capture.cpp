/*
 * Swaps in a log sink that appends each message to a list, and puts the former sink back on
 * destruction. The sink and the queries take the same mutex, so a message logged on another thread
 * cannot change the list while it is being read. Nested captures must end in reverse order, since
 * each restores the sink it displaced.
 */
#include "support/log_capture.h"

namespace narravel::test {

LogCapture::LogCapture() {
    previous_ = platform::Log::SetSink([this](platform::LogLevel level, std::string_view message) {
        std::lock_guard lock(mutex_);
        // The view is copied, as its characters need not outlive the call.
        entries_.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() { platform::Log::SetSink(std::move(previous_)); }

std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool LogCapture::Contains(platform::LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

std::string LogCapture::Text() const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const auto& e : entries_)
        text += e.message + "\n";
    return text;
}

size_t LogCapture::Count(platform::LogLevel level) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& e : entries_)
        n += e.level == level;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace narravel::test
