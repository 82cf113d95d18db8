#include <iostream>
#include <string>
#include <vector>

#include "tool_command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return narravel::tools::RunTool(args, std::cout, std::cerr);
}
