#pragma once
// MinigameRegistry: the process-wide directory of mini-games by name, the one that is running, and the
// reader's last points balance (handed to a game whenever it starts). Games register themselves when
// their screen is made and leave again when it is destroyed; the registry does not own them.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/minigame/minigame.h"

namespace narravel::app {

class MinigameRegistry {
public:
    // Adds the game under its name; a taken name is logged and the first game stays.
    static void Register(IMinigame* game);
    // Forgets a game that goes away (no longer current either).
    static void Unregister(IMinigame* game);
    static std::vector<std::string> GetGameNames();
    // Nothing at all for an empty or unknown name. The game's own exit clears `current` before `onExit`.
    static void StartGame(const std::string& name, MinigameRequest requestStart, std::function<void()> onSpinEnd,
                          std::function<void()> onExit);
    static bool IsPlaying();
    static void Exit();
    static void SetAvailable(bool available);
    static void SetPoints(int32_t points);
    static void ResetStatics();
};

} // namespace narravel::app
