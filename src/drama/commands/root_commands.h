#pragma once
// Command vocabulary: one plain record per script command, grouped by family in this folder
// (root_commands.h, ui_commands.h, scene_transition_commands.h, scene2d_commands.h, qte_commands.h,
// experimental_commands.h, audio_commands.h). Chapter files store each command under its family prefix and
// class name ("Narravel.Player.Commands.UI.Text") with its fields under the names below; member initialisers
// are the defaults a command keeps when the file lacks a field. Modules recognise commands by type
// (dynamic_pointer_cast), so a subclass is handled like its base unless a module tests for it first.
// Abstract bases have a protected constructor: they are never created or stored as themselves.
//
// Call RegisterCommandRecords (command_records.h) once before chapter files are read or written.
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
    std::string nextID; // command or state id to go to
};

struct Expression : Command {
    std::string expression; // statement on the story variables
};

struct Condition : Command {
    std::string condition; // condition on the story variables
    std::string nextID;    // target when true
    std::string elseID;    // target when false
};

// One line of dialogue, rewritten into a Text and a WaitInput before play.
struct Content : MetaCommand {
    std::string speaker;
    std::string text;
};

} // namespace narravel::player::commands
