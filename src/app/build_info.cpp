/*
 * Reads the built-in build text at startup and passes it to the crash reporter and the log. A
 * missing resource or a JSON null ends Initialize quietly, while text that fails to parse is
 * reported as "unknown".
 */
#include "app/build_info.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/services/built_in_resources.h"
#include "platform/services/crash_reporter.h"

namespace narravel::app {
namespace {

// For example, 42 gives "42" and true gives "true", while null, arrays and nested objects give an
// empty string.
std::string TextField(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number() || it->is_boolean()) return it->dump();
    return {};
}

} // namespace

std::optional<BuildInfo> BuildInfo::FromJson(std::string_view text) {
    const nlohmann::json json = nlohmann::json::parse(text); // throws on text that is not JSON
    if (json.is_null()) return std::nullopt;
    // Without this check an array such as [1] would pass as a build with three empty fields, since
    // find on a non-object finds nothing.
    if (!json.is_object()) throw std::runtime_error("build information is not a JSON object");
    BuildInfo info;
    info.buildID = TextField(json, "buildID");
    info.date = TextField(json, "date");
    info.gitCommit = TextField(json, "gitCommit");
    return info;
}

void BuildInfo::Initialize() {
    try {
        const std::optional<std::string> text = platform::BuiltInResources::LoadText("build-info");
        if (!text) return;
        const std::optional<BuildInfo> info = FromJson(*text);
        if (!info) return;
        platform::CrashReporter& reporter = platform::CrashReporter::Current();
        reporter.SetUserMetadata("buildID", info->buildID);
        reporter.SetUserMetadata("gitCommit", info->gitCommit);
        platform::Log::Info("BuildInfo: " + info->buildID + " commit " + info->gitCommit + " date " + info->date);
    } catch (const std::exception&) {
        // Exceptions from the reporter land here too, so a failure while setting gitCommit
        // replaces the buildID already stored.
        try {
            platform::CrashReporter::Current().SetUserMetadata("buildID", "unknown");
        } catch (const std::exception&) {
            // A reporter that refuses the fallback too keeps nothing; the log line still says it.
        }
        platform::Log::Info("BuildInfo: unknown");
    }
}

} // namespace narravel::app
