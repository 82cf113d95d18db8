#pragma once
// "video frame": plays a video file through one of the video back ends (the engine's own player by
// default, or VLC) and writes the frame shown at a time as a PNG with the top row first. A file that cannot
// be played gives one line "narravel-tool: <file>: <reason>" and a non-zero result.
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kVideoUsage =
    "  video frame IN OUT.png [--at SECONDS] [--backend engine|vlc]\n"
    "                                    write the video frame shown at a time as PNG\n";

int RunVideoCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
