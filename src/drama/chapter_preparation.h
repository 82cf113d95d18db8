#pragma once
// Chapter preparation: what is done to a chapter's records once, when it is read (DramaLoader runs it),
// so that the engine plays the commands as they stand and knows no command kind.
//
// PrepareChapter, in this order:
// 1. Choice keys: every Choice with an empty `purchaseID` gets "choice_<chapter id>_<k>_<i>", where k counts
//    the states that hold such a choice before this one and i counts those choices inside the state.
// 2. Old commands (LegacyCommand) are swapped for what their LegacyFix returns (a null result keeps the
//    command as it is).
// 3. Content lines become the Text and WaitInput pair the content module plays (ExpandContentLines),
//    with the next state's id as the fallback target of a state's last line.
// 4. Null commands are left out.
//
// ExpandContentLines: a line's Text goes to the start of its segment (the first command after the previous
// interactive command or line), its WaitInput keeps the line's id and time, and leads to the command after
// it, or to `fallbackNextId` when the line is the last command. Example: [A, B, C1, D, C2] with lines C1,
// C2 becomes [T1, A, B, W1, T2, D, W2]; T1 starts at A's time, T2 at D's. The input list is not changed;
// the result shares its commands. An old command is judged by what its LegacyFix returns, and that result
// takes its place. Null entries pass through unchanged.
#include <optional>
#include <string>

#include "drama/chapter.h"

namespace narravel::player {

void PrepareChapter(Chapter& chapter);

void AssignChoiceKeys(Chapter& chapter);

CommandList ExpandContentLines(const CommandList& commands, const std::optional<std::string>& fallbackNextId);

} // namespace narravel::player
