#pragma once
// NARRAVEL_CHECK(condition, message): an invariant of the program itself (a null module registered, a
// handler registered twice, a sink destroyed while installed). When it does not hold, Debug and sanitize
// builds, and optimised builds configured with NARRAVEL_CHECKS (the ci build), log the message with file
// and line and abort, so the fault shows where it was made; the release build compiles the check away.
// Bad data (a damaged file, a wrong record) is never checked this way: it keeps its logged error and
// defined result.
//
// NARRAVEL_CHECKS_ENABLED is 1 where checks are on, for tests that expect the abort.
#include <string_view>

#include "narravel_checks.h"

#if !defined(NDEBUG) || NARRAVEL_CHECKS_KEPT
#define NARRAVEL_CHECKS_ENABLED 1
#else
#define NARRAVEL_CHECKS_ENABLED 0
#endif

namespace narravel::platform {

// Logs "Check failed: <condition> (<message>) at <file>:<line>" as an error and aborts.
[[noreturn]] void CheckFailed(std::string_view condition, std::string_view message, const char* file, int line);

} // namespace narravel::platform

#if NARRAVEL_CHECKS_ENABLED
#define NARRAVEL_CHECK(condition, message)                                                                             \
    do {                                                                                                               \
        if (!(condition)) ::narravel::platform::CheckFailed(#condition, (message), __FILE__, __LINE__);                \
    } while (false)
#else
#define NARRAVEL_CHECK(condition, message)                                                                             \
    do {                                                                                                               \
        (void)sizeof(!(condition));                                                                                    \
    } while (false)
#endif
