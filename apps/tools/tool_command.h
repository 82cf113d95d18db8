#pragma once
// narravel-tool: a developer's inspection tool. One executable, one subcommand per concern
// ("records", "store", later "play", "decode", "ui-gallery"). Each subcommand is a function over its
// arguments and two streams, so tests run it without a process. A subcommand returns 0 on success and
// writes one line "narravel-tool: <reason>" to the error stream with a non-zero result on bad input.
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace narravel::tools {

using ToolArgs = std::span<const std::string>;

struct ToolCommand {
    std::string_view name;
    std::string_view usage; // one line per form, shown by "help" and on a usage error
    int (*run)(ToolArgs args, std::ostream& out, std::ostream& err);
};

// Every subcommand the tool knows, in the order "help" lists them.
std::span<const ToolCommand> ToolCommands();

// Runs "narravel-tool <args...>": finds the subcommand by its first argument and hands it the rest.
int RunTool(ToolArgs args, std::ostream& out, std::ostream& err);

// Writes "narravel-tool: <reason>" and returns the failure exit code.
int Fail(std::ostream& err, std::string_view reason);

} // namespace narravel::tools
