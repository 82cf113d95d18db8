#pragma once
// Command vocabulary: one plain record per script command, grouped by family in this folder
// (root_commands.h, ui_commands.h, scene_transition_commands.h, scene2d_commands.h, qte_commands.h,
// experimental_commands.h, audio_commands.h). Chapter files store each command under its family prefix and
// class name ("Narravel.Player.Commands.UI.Text") with its fields under the names below; member initialisers
// are the defaults a command keeps when the file lacks a field. Modules recognise commands by record type
// through their handler tables (engine/command_handlers.h): a subclass is handled like its nearest base
// that has a handler, unless it has one of its own.
// Abstract bases have a protected constructor: they are never created or stored as themselves.
//
// Call RegisterCommandRecords (command_records.h) once before chapter files are read or written.
//
// Null: a text field is a std::string, and a stored null reads as "" (the two mean the same to the
// modules). Where null has a meaning of its own, the field is a std::optional<std::string> and keeps it:
// a Jump or Condition target that is null restarts the chapter at its first state, while "" names an
// entry with an empty id. (Record files keep null and "" apart everywhere; "narravel-tool records" too.)
#include <optional>
#include <string>

#include "drama/command.h"

namespace narravel::player::commands {

// Base of every command that stops for the reader (tap, choice, popup, quick-time event): the points a
// Content line's text is placed after.
struct InteractiveCommand : Command {
protected:
    InteractiveCommand() = default;
};

// Stands in for a stored command class this build does not know; keeps only id and startTime. Made by the
// chapter loader's type factory, handled by no module, still a jump target.
struct UnknownCommand : Command {};

struct Jump : Command {
    std::optional<std::string> nextID; // command or state id to go to; null: the first state
};

struct Expression : Command {
    std::string expression; // statement on the story variables
};

struct Condition : Command {
    std::string condition;             // condition on the story variables
    std::optional<std::string> nextID; // target when true; null: the first state
    std::optional<std::string> elseID; // target when false; null: the first state
};

// One line of dialogue, rewritten into a Text and a WaitInput before play.
struct Content : MetaCommand {
    std::string speaker;
    std::string text;
};

} // namespace narravel::player::commands
