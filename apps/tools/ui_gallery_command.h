#pragma once
// "ui-gallery": builds one canvas with every widget of the UI toolkit (rich-text and CJK labels, best fit,
// images, rounded corners, buttons in their states, toggles in a group, slider, scrollbar, a scrolled
// recycling list, input fields, an open drop-down, layout groups, a faded canvas group and a modal backdrop)
// and renders it headless into a PNG; then renders every modal dialog over a sample screen, one PNG each
// ("OUT-<dialog>.png"), banner pictures from the --banners folder ("banner.png", placeholder when missing).
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kUiGalleryUsage =
    "  ui-gallery --capture OUT.png [--size WxH] [--banners DIR]\n"
    "                                     render every UI widget and every dialog headless into PNGs (720x1280)\n";

int RunUiGalleryCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
