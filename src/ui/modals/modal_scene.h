#pragma once
// The modal roots as the app's scene lays them out: builder functions that put a root's panel (a dimming
// backdrop that blocks the views below, and the root's dialog views, all starting hidden) under a canvas
// entity of the reference size 1080 x 1920. Dialogs are rounded cards with a caption, a message that
// wraps and scrolls inside the card, and pill buttons; their fixed labels are localisation keys
// (ModalTexts lists them with English texts).
#include <map>
#include <string>

#include "ui/modals/modal_roots.h"

namespace narravel::platform {
class Entity;
}

namespace narravel::player::ui {

GameModalUI* BuildGameModalUI(platform::Entity& canvasRoot);
MenuModalUI* BuildMenuModalUI(platform::Entity& canvasRoot);
LoadingModalUI* BuildLoadingModalUI(platform::Entity& canvasRoot);

class ModalTexts {
public:
    // Every key the dialogs and roots use, with an English text (tools and the desktop player).
    static const std::map<std::string, std::string>& English();
};

} // namespace narravel::player::ui
