#pragma once
// "store": the file store's envelope (12-byte header, raw deflate body, CRC-32). read unwraps a stored
// file, such as a copy of usrdata/cfg.dat, and says why one is damaged; a missing or damaged file is read
// from its ".backup" copy, as the app does, with a note on the error stream. pack wraps a payload.
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kStoreUsage =
    "  store read FILE [OUT]             unwrap a file-store file; the payload goes to OUT or the output\n"
    "                                    (from FILE.backup, said on the error stream, when FILE is bad)\n"
    "  store pack PAYLOAD OUT            wrap a payload as the file store stores it\n";

int RunStoreCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
