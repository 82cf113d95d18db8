#include "drama/commands/ui_commands.h"

#include "drama/commands/command_records.h"

namespace narravel::player::commands {

void RegisterUiCommandRecords(drama::RecordRegistry& reg) {
    using namespace ui;
    NARRAVEL_RECORD_ENUM(reg, AIChat::ChatType, "ChatType", General, YesNo);

    NARRAVEL_RECORD_DERIVED(reg, Text, Command, "Narravel.Player.Commands.UI.Text", speaker, text, disableTyping);
    NARRAVEL_RECORD_DERIVED(reg, HideText, Command, "Narravel.Player.Commands.UI.HideText");
    NARRAVEL_RECORD_DERIVED(reg, WaitInput, InteractiveCommand, "Narravel.Player.Commands.UI.WaitInput", nextID);
    NARRAVEL_RECORD_DERIVED(reg, Choice, InteractiveCommand, "Narravel.Player.Commands.UI.Choice", condition, nextID)
        .Property("text", &Choice::text)
        .Property("purchaseID", &Choice::purchaseID);
    NARRAVEL_RECORD_DERIVED(reg, PremiumChoice, Choice, "Narravel.Player.Commands.UI.PremiumChoice");
    NARRAVEL_RECORD_DERIVED(reg, Popup, InteractiveCommand, "Narravel.Player.Commands.UI.Popup", title, text);
    NARRAVEL_RECORD_DERIVED(reg, PopupYesNo, InteractiveCommand, "Narravel.Player.Commands.UI.PopupYesNo", title, text,
                            nextYesID, nextNoID);
    NARRAVEL_RECORD_DERIVED(reg, Banner, InteractiveCommand, "Narravel.Player.Commands.UI.Banner", image, url);
    NARRAVEL_RECORD_DERIVED(reg, ChapterEnd, InteractiveCommand, "Narravel.Player.Commands.UI.ChapterEnd");
    NARRAVEL_RECORD_DERIVED(reg, JumpToChapter, InteractiveCommand, "Narravel.Player.Commands.UI.JumpToChapter",
                            chapterId);
    NARRAVEL_RECORD_DERIVED(reg, EpisodeEnd, InteractiveCommand, "Narravel.Player.Commands.UI.EpisodeEnd");
    NARRAVEL_RECORD(reg, TextArrow::kvp, "Narravel.Player.Commands.UI.TextArrow+kvp", Key, Value);
    NARRAVEL_RECORD_DERIVED(reg, TextArrow, InteractiveCommand, "Narravel.Player.Commands.UI.TextArrow", characters);
    NARRAVEL_RECORD_DERIVED(reg, AIChat, InteractiveCommand, "Narravel.Player.Commands.UI.AIChat", type, profile,
                            affection);
}

} // namespace narravel::player::commands
