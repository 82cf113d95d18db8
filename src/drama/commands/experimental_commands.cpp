#include "drama/commands/experimental_commands.h"

#include "drama/commands/command_records.h"

namespace narravel::player::commands {

void RegisterExperimentalCommandRecords(drama::RecordRegistry& reg) {
    NARRAVEL_RECORD_DERIVED(reg, experimental::TextBoxLeftMargin, Command,
                            "Narravel.Player.Commands.Experimental.TextBoxLeftMargin", value);
}

} // namespace narravel::player::commands
