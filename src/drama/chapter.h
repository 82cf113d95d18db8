#pragma once
// Chapter records: a chapter is its command states in story order; the first state is where the chapter
// starts and each state's successor in `states` is its next state. Ids are compared exactly
// (case-sensitive) and nothing enforces uniqueness: the first match in chapter order wins every look-up.
// A stored null array reads as an empty one; an empty `commands` array is a valid state.
#include <memory>
#include <string>
#include <vector>

#include "drama/command.h"
#include "platform/data/record.h"

namespace narravel::player {

struct Chapter : platform::Record {
    struct CommandState : platform::Record {
        // Jump or load target (a new GUID unless read from a file, as for commands).
        std::string id = Command::DefaultId();
        // The state's commands in script order; same-time commands keep this order on the timeline.
        std::vector<CommandPtr> commands;
    };

    // Identity of the chapter; part of the keys the engine gives to choices.
    std::string id = Command::DefaultId();
    std::vector<std::shared_ptr<CommandState>> states;
};

} // namespace narravel::player
