#pragma once
// Log: the engine's log (information, warning, error). Messages go to one process-wide sink, stderr by
// default; tests swap the sink to capture what was logged. Safe to call from any thread.
//
// Messages carry content (drama text, paths, ids) that must not act on a terminal: the stderr sink, and
// every sink or message that reaches a terminal, passes the text through Escaped first.
#include <functional>
#include <string>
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

    // The text with control characters written as escapes, safe to print: line feed, carriage return and
    // tab as \n, \r and \t, other C0 controls, DEL and the C1 controls (U+0080-U+009F) as \u00xx (so a
    // JSON string stays JSON), and bytes that are not UTF-8 as \xhh. Everything else is kept as it is.
    static std::string Escaped(std::string_view text);
};

} // namespace narravel::platform
