#pragma once
// "decode": runs a picture file through the texture loader exactly as the player would (format detection
// by the first bytes, the same decoders and upload rules) and writes what the texture then holds, read
// back from the device, as a PNG with the top row first. A refused or damaged file gives one line
// "narravel-tool: <file>: <reason>" and a non-zero result; the decoders' own log lines are folded into it.
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kDecodeUsage =
    "  decode IN OUT.png                 decode a picture as the player does and write it as PNG\n";

int RunDecodeCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
