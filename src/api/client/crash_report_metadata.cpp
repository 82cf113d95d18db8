#include "api/client/crash_report_metadata.h"

#include "platform/services/crash_reporter.h"
#include "platform/text/text_encoding.h"

namespace narravel::api {

void CrashReportMetadata::Set(std::string_view key, std::optional<std::string_view> value) {
    // Characters are UTF-16 code units, and the cut never splits one.
    const std::string text(platform::Utf8PrefixOfUtf16Length(value.value_or(""), kMaxValueLength));
    try {
        platform::CrashReporter::Current().SetUserMetadata(std::string(key), text);
    } catch (...) {
        // A reporter that refuses leaves the breadcrumb unwritten; a breadcrumb is never worth a failure.
    }
}

} // namespace narravel::api
