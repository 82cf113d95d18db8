#include "drama/commands/qte_commands.h"

#include "drama/commands/command_records.h"

namespace narravel::player::commands {

void RegisterQteCommandRecords(drama::RecordRegistry& reg) {
    using namespace qte;
    NARRAVEL_RECORD_DERIVED(reg, Count, InteractiveCommand, "Narravel.Player.Commands.QTE.Count", count, time, nextID,
                            failID);
    NARRAVEL_RECORD(reg, Rythm::Color, "Narravel.Player.Commands.QTE.Rythm+Color", r, g, b, a);
    NARRAVEL_RECORD_DERIVED(reg, Rythm, InteractiveCommand, "Narravel.Player.Commands.QTE.Rythm", speed, width, height,
                            bkgImg, markX, markImg, frames, frameColor, framePassColor, frameFailColor, nextID, failID);
}

} // namespace narravel::player::commands
