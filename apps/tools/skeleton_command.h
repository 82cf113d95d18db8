#pragma once
// "skeleton render": draws a Spine skeleton or a DragonBones armature (told apart by content) headless at a time of one
// of its animations, framed on the posed skeleton's bounds, and writes the picture as PNG, for checking content. A file
// it cannot read gives one line "narravel-tool: <reason>" and a non-zero result.
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kSkeletonUsage =
    "  skeleton render SKELETON ATLAS OUT.png [--animation NAME] [--skin NAME] [--at SECONDS] [--size WxH]\n"
    "                  [--armature NAME]  draw a Spine skeleton (JSON, .atlas) or a DragonBones armature\n"
    "                                    (NAME_ske.json NAME_tex.json) posed at a time of an animation\n";

int RunSkeletonCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
