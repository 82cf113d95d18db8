#pragma once
// "audio decode IN OUT.wav": decodes an audio file through the clip loader exactly as the player does
// (format chosen by the first bytes, the same decoders and limits) and writes the clip as 16-bit PCM WAV at
// the file's own rate and channel count. A refused or damaged file gives one line
// "narravel-tool: <file>: <reason>" and a non-zero result.
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kAudioUsage =
    "  audio decode IN OUT.wav           decode a sound as the player does and write it as 16-bit WAV\n";

int RunAudioCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
