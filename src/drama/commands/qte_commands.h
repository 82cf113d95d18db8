#pragma once
// Quick-time event family ("Narravel.Player.Commands.QTE."), handled by the quick-time events module.
// `Rythm` is spelled so in files and code.
#include <cstdint>
#include <string>
#include <vector>

#include "drama/commands/root_commands.h"

namespace narravel::player::commands::qte {

struct Count : InteractiveCommand {
    int32_t count = 0;  // taps required
    float time = 0;     // seconds allowed
    std::string nextID; // target on success
    std::string failID; // target on failure
};

struct Rythm : InteractiveCommand {
    struct Color {
        float r = 1, g = 1, b = 1, a = 1;
    };

    float speed = 0, width = 0, height = 0;
    std::string bkgImg; // asset path
    float markX = 0;
    std::string markImg;             // asset path
    std::vector<std::string> frames; // asset paths of the frame pictures
    Color frameColor;
    Color framePassColor;
    Color frameFailColor;
    std::string nextID; // target on success
    std::string failID; // target on failure
};

} // namespace narravel::player::commands::qte
