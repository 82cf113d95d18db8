/*
 * Logs a failed check with its condition, message and place, then aborts, so control does not
 * return to the caller.
 */
#include "platform/core/check.h"

#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace narravel::platform {

void CheckFailed(std::string_view condition, std::string_view message, const char* file, int line) {
    Log::Error("Check failed: " + std::string(condition) + " (" + std::string(message) + ") at " + file + ":" +
               std::to_string(line));
    std::abort();
}

} // namespace narravel::platform
