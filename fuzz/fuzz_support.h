#pragma once
// Shared by the fuzz targets: their inputs are mostly refused, and a log line per refusal would drown the
// fuzzer's own output.
#include <string_view>

#include "platform/core/log.h"

namespace narravel::fuzz {

inline void SilenceLog() {
    static const bool silenced = [] {
        platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
        return true;
    }();
    (void)silenced;
}

} // namespace narravel::fuzz
