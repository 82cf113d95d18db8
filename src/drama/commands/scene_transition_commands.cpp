#include "drama/commands/scene_transition_commands.h"

#include "drama/commands/command_records.h"

namespace narravel::player::commands {

void RegisterSceneTransitionCommandRecords(drama::RecordRegistry& reg) {
    using namespace scenetransition;
    NARRAVEL_RECORD_DERIVED(reg, TransitionCommand, Command,
                            "Narravel.Player.Commands.SceneTransition.TransitionCommand", time, easing);
    NARRAVEL_RECORD_DERIVED(reg, Fade, TransitionCommand, "Narravel.Player.Commands.SceneTransition.Fade", r, g, b);
    NARRAVEL_RECORD_DERIVED(reg, Blend, TransitionCommand, "Narravel.Player.Commands.SceneTransition.Blend");
    NARRAVEL_RECORD_DERIVED(reg, Mask, TransitionCommand, "Narravel.Player.Commands.SceneTransition.Mask", maskTexture,
                            soft);
    NARRAVEL_RECORD_DERIVED(reg, PageCurl, TransitionCommand, "Narravel.Player.Commands.SceneTransition.PageCurl");
    NARRAVEL_RECORD_DERIVED(reg, WaterDrop, TransitionCommand, "Narravel.Player.Commands.SceneTransition.WaterDrop");
    NARRAVEL_RECORD_DERIVED(reg, Zoom, TransitionCommand, "Narravel.Player.Commands.SceneTransition.Zoom");
    NARRAVEL_RECORD_DERIVED(reg, Shader, TransitionCommand, "Narravel.Player.Commands.SceneTransition.Shader", name);
}

} // namespace narravel::player::commands
