#pragma once
// AppControllerWiring: the application controller's services over the app's own objects: the main-menu
// controller (made by the first UI step, over the menu UI), the story-flow controller (over the game UI
// view), the ad service (with the device UUID), the mini-game registry, the local notifications and the
// platform's address opener.
#include <functional>

#include "app/app_controller_services.h"

namespace narravel::player::ui {
class GameUIController;
class GameUIView;
} // namespace narravel::player::ui

namespace narravel::app {

class AppControllerWiring {
public:
    // gameView: the in-game view the story flow drives (may be null); quit: ends the app; onGameUI (may be
    // empty): handed the story flow's in-game UI controller once it is made (to trace what it shows).
    static AppControllerServices Make(player::ui::GameUIView* gameView, std::function<void()> quit,
                                      std::function<void(player::ui::GameUIController&)> onGameUI = nullptr);
};

} // namespace narravel::app
