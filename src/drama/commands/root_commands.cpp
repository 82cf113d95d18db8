#include "drama/commands/root_commands.h"

#include "drama/chapter.h"
#include "drama/commands/command_records.h"

namespace narravel::player::commands {

void RegisterRootCommandRecords(drama::RecordRegistry& reg) {
    NARRAVEL_RECORD(reg, Command, "Narravel.Player.Command", id, startTime).DrawnDefault("id", &Command::NewId);
    NARRAVEL_RECORD_DERIVED(reg, MetaCommand, Command, "Narravel.Player.MetaCommand");
    NARRAVEL_RECORD(reg, Chapter::CommandState, "Narravel.Player.Chapter+CommandState", id, commands)
        .DrawnDefault("id", &Command::NewId);
    NARRAVEL_RECORD(reg, Chapter, "Narravel.Player.Chapter", id, states).DrawnDefault("id", &Command::NewId);

    NARRAVEL_RECORD_DERIVED(reg, InteractiveCommand, Command, "Narravel.Player.Commands.InteractiveCommand");
    // Declared so that the chapter loader's stand-ins keep their stored id and startTime (the reader fills
    // only members of declared types); no file of this system stores one.
    NARRAVEL_RECORD_DERIVED(reg, UnknownCommand, Command, "Narravel.Player.Commands.UnknownCommand");
    NARRAVEL_RECORD_DERIVED(reg, Jump, Command, "Narravel.Player.Commands.Jump", nextID);
    NARRAVEL_RECORD_DERIVED(reg, Expression, Command, "Narravel.Player.Commands.Expression", expression);
    NARRAVEL_RECORD_DERIVED(reg, Condition, Command, "Narravel.Player.Commands.Condition", condition, nextID, elseID);
    NARRAVEL_RECORD_DERIVED(reg, Content, MetaCommand, "Narravel.Player.Commands.Content", speaker, text);
}

void RegisterCommandRecords(drama::RecordRegistry& registry) {
    RegisterRootCommandRecords(registry);
    RegisterUiCommandRecords(registry);
    RegisterSceneTransitionCommandRecords(registry);
    RegisterScene2DCommandRecords(registry);
    RegisterQteCommandRecords(registry);
    RegisterExperimentalCommandRecords(registry);
    RegisterAudioCommandRecords(registry);
}

} // namespace narravel::player::commands
