#pragma once
// "api": server call and reply bodies (MessagePack) as JSON and back. dump finds the record of a body (a
// call by the code of its first request, a reply by its keys, or the record named with --as) and prints
// it with record and field names; a body that fits no record is printed as plain JSON. pack writes the
// call (or, when the JSON's "$type" names it, the reply) of the endpoint with that code from such JSON;
// fields the JSON leaves out keep the record's presets, so "{}" gives a fresh call.
#include <iosfwd>
#include <string_view>

#include "tool_command.h"

namespace narravel::tools {

inline constexpr std::string_view kApiUsage =
    "  api dump [--as RECORD] FILE       print a server call or reply (MessagePack) as JSON with names\n"
    "  api pack CODE JSON OUT            write the call (or reply) of the endpoint with API code CODE\n"
    "                                    (or endpoint name) from JSON as printed by dump\n";

int RunApiCommand(ToolArgs args, std::ostream& out, std::ostream& err);

} // namespace narravel::tools
