#pragma once
// "particles": content checks of particle bundles. "render" plays one emitter of a bundle headless from
// a seed at fixed 1/30 s steps up to a time and writes the frame as PNG (the effect's origin at the
// picture's centre, one effect unit per pixel, y up). "sample-atlas" draws the page picture of the
// project's sample particle atlas (the atlas JSON beside it names its frames).
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kParticlesUsage =
    "  particles render BUNDLE ATLAS OUT.png [--emitter NAME] [--at SECONDS] [--seed N] [--size WxH]\n"
    "                                    play a particle effect headless and write the frame at a time\n"
    "  particles sample-atlas OUT.png    draw the page picture of the sample particle atlas\n";

int RunParticlesCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
