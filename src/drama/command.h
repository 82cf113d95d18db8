#pragma once
// Command records: the root of the chapter model (the bottom of the story layers: the engine plays it, the
// record vocabulary below commands/ extends it). A chapter (chapter.h) is an ordered list of command
// states; a state is an ordered list of timed script commands, each deriving from `Command`. Records are
// plain structs with public fields whose initialisers are the defaults a stored record starts from: the
// record reader builds one with its default constructor, then overwrites the fields the file holds; a
// command stored without an id gets a fresh GUID as one built in code does (the reader skips the draw for
// the ids it reads over, see deferred_draws.h).
//
// Commands are shared (`std::shared_ptr`): the engine keeps the arrays it prepares and modules may keep a
// command between preparation and play; nothing copies them. A chapter is prepared once when it is read
// (chapter_preparation.h); from then on nothing changes its commands.
#include <memory>
#include <string>
#include <vector>

#include "drama/deferred_draws.h"
#include "platform/crypto/guid.h"
#include "platform/data/record.h"

namespace narravel::player {

struct Command : platform::Record, std::enable_shared_from_this<Command> {
    // Identity inside the chapter: jump target and the name of the timeline entries made for it.
    std::string id = DefaultId();
    // Seconds on the timeline of the command's state, from the start of its first block.
    float startTime = 0;

    // A new random id: a 36-character lower-case GUID text.
    static std::string NewId() { return platform::NewGuid(); }
    // The initial id: a new one, left empty while the record reader builds the command (it reads the
    // stored id, or draws a new one when the file holds none).
    static std::string DefaultId() { return drama::DeferredDraws::Active() ? std::string() : NewId(); }
};

// Marks commands that are rewritten into other commands before a list is played.
struct MetaCommand : Command {};

// An old command that can repair itself before it is played. Implemented next to `Command` by the command
// classes that need it; the caller swaps in the result (which may be the same object, repaired in place,
// found through `shared_from_this`).
struct LegacyCommand {
    virtual ~LegacyCommand() = default;
    virtual std::shared_ptr<Command> LegacyFix() = 0;
};

using CommandPtr = std::shared_ptr<Command>;
using CommandList = std::vector<CommandPtr>;

} // namespace narravel::player
