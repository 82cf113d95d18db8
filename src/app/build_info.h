#pragma once
// BuildInfo: what the build says about itself (the built-in text resource "build-info", JSON written at
// build time from git). Initialize hands it to the crash reporter and the log before the first scene
// loads; a missing or unreadable text never stops the start.
#include <optional>
#include <string>
#include <string_view>

namespace narravel::app {

struct BuildInfo {
    std::string buildID;
    std::string date;
    std::string gitCommit;

    // Reads "build-info" from the built-in resources: crash-report metadata "buildID" and "gitCommit", and
    // the log line "BuildInfo: <buildID> commit <gitCommit> date <date>".
    static void Initialize();
    // Reads a JSON object; text fields take strings as they are and numbers as their text, and are empty
    // when absent or of another kind. Null for the JSON null; throws on text that is not JSON or JSON that
    // is neither an object nor null.
    static std::optional<BuildInfo> FromJson(std::string_view text);
    // The text this build was made with (generated at build time).
    static const char* BuiltText();
};

} // namespace narravel::app
