#pragma once
// Experimental family ("Narravel.Player.Commands.Experimental."), handled by the experimental module.
#include "drama/command.h"

namespace narravel::player::commands::experimental {

struct TextBoxLeftMargin : Command {
    float value = 0; // horizontal position of the text box
};

} // namespace narravel::player::commands::experimental
