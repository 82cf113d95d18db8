#pragma once
// TextWaitHelper: rewrites every Content line of a command list into the Text and WaitInput pair the
// content module plays, before the list is prepared.
//
// A line's Text goes to the start of its segment (the first command after the previous interactive
// command or line), its WaitInput keeps the line's id and time, and leads to the command after it, or to
// `fallbackNextId` (the next state) when the line is the last command. Example: [A, B, C1, D, C2] with
// lines C1, C2 becomes [T1, A, B, W1, T2, D, W2]; T1 starts at A's time, T2 at D's.
//
// The input list is not changed; the result shares its commands. An old command (LegacyCommand) is tested
// by what its LegacyFix returns, and that result takes its place; with a null result the command stays as
// it is and counts as an ordinary one. Null entries pass through unchanged.
#include <optional>
#include <string>

#include "engine/engine_module.h"

namespace narravel::player {

class TextWaitHelper {
public:
    static CommandList ExpandContentCommands(const CommandList& commands,
                                             const std::optional<std::string>& fallbackNextId);
};

} // namespace narravel::player
