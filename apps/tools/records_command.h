#pragma once
// "records": record files ("TBSD") as JSON and back. dump reads a record file (or a file-store file that
// holds one, such as cfg.dat or save.data) without needing its types and prints every object with its
// stored type name and members; pack writes a record file from that JSON (the form RecordJson describes).
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kRecordsUsage =
    "  records dump FILE                 print a record file (or a file-store file holding one) as JSON,\n"
    "                                    with its compression; null stays null, apart from \"\"\n"
    "  records pack [--compression none|zlib|deflate] JSON OUT\n"
    "                                    write a record file from such JSON: a dump gives back the same\n"
    "                                    bytes (its own compression unless --compression says otherwise;\n"
    "                                    default zlib)\n";

int RunRecordsCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
