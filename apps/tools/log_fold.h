#pragma once
// LogFold: holds the log while a file is decoded. The first error becomes the failure's reason and nothing
// else reaches the terminal, so a failure is exactly one line.
#include <mutex>
#include <string>

#include "platform/core/log.h"

namespace narravel::tools {

class LogFold {
public:
    LogFold() {
        previous_ = platform::Log::SetSink([this](platform::LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            if (level == platform::LogLevel::Error && firstError_.empty()) firstError_ = message;
        });
    }
    ~LogFold() { platform::Log::SetSink(previous_); }
    LogFold(const LogFold&) = delete;
    LogFold& operator=(const LogFold&) = delete;

    std::string FirstError() {
        std::lock_guard lock(mutex_);
        return firstError_;
    }

private:
    std::mutex mutex_;
    std::string firstError_;
    platform::Log::Sink previous_;
};

} // namespace narravel::tools
