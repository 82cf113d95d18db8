#pragma once
// Built-in pictures of the dialogs (drawn in code, so the dialogs need no asset files): the ruby gem of
// the prize and ruby offers, the ticket, and the lit and unlit stars of the review row. Made once per
// process and shared.
#include <memory>

#include "platform/gfx/texture.h"

namespace narravel::player::ui {

enum class ModalArt { Ruby, Ticket, Star, StarOff };

std::shared_ptr<platform::Texture> GetModalArt(ModalArt art);

} // namespace narravel::player::ui
