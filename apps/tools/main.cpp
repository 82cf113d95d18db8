/*
 * Passes the arguments after the program name to RunTool and returns its result as exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/file_size_signal.h"
#include "tool_command.h"

int main(int argc, char** argv) {
    narravel::platform::IgnoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    return narravel::tools::RunTool(args, std::cout, std::cerr);
}
