#pragma once
// Scene transition family ("Narravel.Player.Commands.SceneTransition."): full-screen transitions, handled
// by the scene transitions module.
#include <cstdint>
#include <optional>
#include <string>

#include "drama/command.h"

namespace narravel::player::commands::scenetransition {

struct TransitionCommand : Command {
    float time = 0;     // duration in seconds
    int32_t easing = 0; // easing code of the story timeline (0 to 22)

protected:
    TransitionCommand() = default;
};

struct Fade : TransitionCommand {
    float r = 0, g = 0, b = 0; // colour faded through
};

struct Blend : TransitionCommand {};

struct Mask : TransitionCommand {
    std::string maskTexture; // asset path of the mask picture
    float soft = 0;          // edge softness
};

struct PageCurl : TransitionCommand {};
struct WaterDrop : TransitionCommand {};
struct Zoom : TransitionCommand {};

struct Shader : TransitionCommand {
    // Name of the transition shader. Null: no transition at all; "" is a name like any other (one that
    // finds no shader, so the transition plays as a blend).
    std::optional<std::string> name;
};

} // namespace narravel::player::commands::scenetransition
