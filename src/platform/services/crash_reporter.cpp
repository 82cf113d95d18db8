/*
 * Keeps the process's one crash reporter and falls back to an in-memory one, created by the first
 * Current that finds none installed. Metadata written through it can be read back with Value.
 */
#include "platform/services/crash_reporter.h"

#include <stdexcept>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<CrashReporter>& Installed() {
    static std::shared_ptr<CrashReporter> reporter;
    return reporter;
}

const bool kJoined = Statics::Join("platform.crash_reporter", [] { Installed().reset(); });

} // namespace

// The reference shares no ownership, so fetch it again after Install or a statics reset.
CrashReporter& CrashReporter::Current() {
    if (!Installed()) Installed() = std::make_shared<MemoryCrashReporter>();
    return *Installed();
}

void CrashReporter::Install(std::shared_ptr<CrashReporter> reporter) { Installed() = std::move(reporter); }

void MemoryCrashReporter::SetUserMetadata(const std::string& key, const std::string& value) {
    // A refused value leaves the key's previous value readable.
    if (refuse) throw std::runtime_error("crash reporter refused the value");
    values_[key] = value;
}

std::optional<std::string> MemoryCrashReporter::Value(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

} // namespace narravel::platform
