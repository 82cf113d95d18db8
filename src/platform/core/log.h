#pragma once
// Log: the engine's log (information, warning, error). Messages go to one process-wide sink, stderr by
// default; tests swap the sink to capture what was logged. Safe to call from any thread.
#include <functional>
#include <string_view>

namespace narravel::platform {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Installs a sink (an empty one restores stderr) and returns the previous one.
    static Sink SetSink(Sink sink);
};

} // namespace narravel::platform
