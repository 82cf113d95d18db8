#pragma once
// What the process holds, read from /proc (Linux), for the memory benchmarks.
#include <fstream>
#include <string>

namespace narravel::test {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM", "RssAnon"), 0 when it cannot be read.
inline double StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
    return 0;
}

// Starts the peak resident size (VmHWM) again from what is resident now.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace narravel::test
