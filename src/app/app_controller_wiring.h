#pragma once
// AppControllerWiring: the application controller's services over the app's own objects: the main-menu
// controller (made by the first UI step, over the menu UI), the story-flow controller (over the game UI
// view), the ad service (with the device UUID), the mini-game registry, the local notifications and the
// platform's address opener.
#include <functional>

#include "app/app_controller_services.h"

namespace narravel::player::ui {
class GameUIView;
}

namespace narravel::app {

class AppControllerWiring {
public:
    // gameView: the in-game view the story flow drives (may be null); quit: ends the app.
    static AppControllerServices Make(player::ui::GameUIView* gameView, std::function<void()> quit);
};

} // namespace narravel::app
