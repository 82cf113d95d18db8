#pragma once
// "play" (without --capture): plays the chapter with the content module, so lines are shown and choices
// offered as the reader would see them, and answers for the reader.
//
// A headless UI and story flow are installed: lines are shown whole at once, auto mode advances them
// (taps never stop it), each popup or banner is answered in the frame after it opens with the next button
// of the --answer list (0 = the agreeing one: OK, Yes, close the banner; the first without it), AI chats
// end at once, and each choice list is answered with the next index of the --choose list (0 = the first
// button offered), or with its first button when no list is given (as narravel-player --headless does).
// The run notes, in the frame's log, every line shown, every choice offered, the choice made, and the
// chapter and episode ends, each dialog with its texts and numbered button captions and the button pressed. When a
// given list runs out, or names a button that is not offered, the story waits at that choice list.
#include <optional>
#include <string>
#include <vector>

namespace narravel::tools {

struct PlayOptions;
class PlaySession;

// The --choose flag: comma-separated button indices, e.g. "1,0" ("" = content module, no answers).
bool ParseChooseOption(PlayOptions& options, const std::string& value, std::string& error);
// The --answer flag: comma-separated button indices for the dialogs, in order.
bool ParseAnswerOption(PlayOptions& options, const std::string& value, std::string& error);

// Registers the content module with the tracing UI and flow in the session's world, and the frame hook
// that answers. Call before the chapter loads.
// No choices: every list takes its first button.
void AttachContentTrace(PlaySession& session, std::optional<std::vector<int>> choices, std::vector<int> answers = {});

} // namespace narravel::tools
