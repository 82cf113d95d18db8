#include "api/client/crash_report_metadata.h"

#include "platform/services/crash_reporter.h"

namespace narravel::api {

void CrashReportMetadata::Set(std::string_view key, std::optional<std::string_view> value) {
    std::string text(value.value_or(""));
    if (text.size() > kMaxValueLength) text.resize(kMaxValueLength);
    try {
        platform::CrashReporter::Current().SetUserMetadata(std::string(key), text);
    } catch (...) {
        // A reporter that refuses leaves the breadcrumb unwritten; a breadcrumb is never worth a failure.
    }
}

} // namespace narravel::api
