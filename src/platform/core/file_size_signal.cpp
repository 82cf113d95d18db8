/*
 * Sets the SIGXFSZ disposition to ignore for the whole process.
 */
#include "platform/core/file_size_signal.h"

#include <csignal>

namespace narravel::platform {

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace narravel::platform
