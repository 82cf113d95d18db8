#pragma once
// Audio family ("Narravel.Player.Commands.Audio."), handled by the audio module.
#include <string>

#include "drama/command.h"

namespace narravel::player::commands::audio {

struct PlayCommand : Command {
    std::string name; // the clip (unused by the StopAll* commands)

protected:
    PlayCommand() = default;
};

struct PlayAmbient : PlayCommand {
    float fadeTime = 0;
};

struct PlayBGM : PlayCommand {
    float fadeTime = 0;
};

struct PlaySFX : PlayCommand {};
struct PlayVoice : PlayCommand {};
struct StopAllSFX : PlayCommand {};
struct StopAllVoices : PlayCommand {};

struct StopAmbient : Command {
    float fadeTime = 0;
};

struct StopBGM : Command {
    float fadeTime = 0;
};

} // namespace narravel::player::commands::audio
