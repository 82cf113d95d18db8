#include "drama/commands/audio_commands.h"

#include "drama/commands/command_records.h"

namespace narravel::player::commands {

void RegisterAudioCommandRecords(drama::RecordRegistry& reg) {
    using namespace audio;
#define NARRAVEL_AUDIO_(Type, Base, ...)                                                                               \
    NARRAVEL_RECORD_DERIVED(reg, Type, Base, "Narravel.Player.Commands.Audio." #Type __VA_OPT__(, ) __VA_ARGS__)
    NARRAVEL_AUDIO_(PlayCommand, Command, name);
    NARRAVEL_AUDIO_(PlayAmbient, PlayCommand, fadeTime);
    NARRAVEL_AUDIO_(PlayBGM, PlayCommand, fadeTime);
    NARRAVEL_AUDIO_(PlaySFX, PlayCommand);
    NARRAVEL_AUDIO_(PlayVoice, PlayCommand);
    NARRAVEL_AUDIO_(StopAllSFX, PlayCommand);
    NARRAVEL_AUDIO_(StopAllVoices, PlayCommand);
    NARRAVEL_AUDIO_(StopAmbient, Command, fadeTime);
    NARRAVEL_AUDIO_(StopBGM, Command, fadeTime);
#undef NARRAVEL_AUDIO_
}

} // namespace narravel::player::commands
