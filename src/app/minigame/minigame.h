#pragma once
// IMinigame: a mini-game the main menu can start by name (see minigame_registry.h). The server decides
// each round: the game asks for it through `requestStart`, handing over the callback that receives the
// points won and the symbol name; `onSpinEnd` follows a played-out round and `onExit` the game's own exit.
#include <cstdint>
#include <functional>
#include <string>

namespace narravel::app {

using MinigameResult = std::function<void(int32_t points, std::string icon)>;
using MinigameRequest = std::function<void(MinigameResult onResult)>;

class IMinigame {
public:
    virtual ~IMinigame() = default;
    virtual std::string GetName() const = 0;
    virtual void StartGame(MinigameRequest requestStart, std::function<void()> onSpinEnd,
                           std::function<void()> onExit) = 0;
    virtual void Exit() = 0;
    virtual void SetAvailable(bool available) = 0;
    virtual void SetPoints(int32_t points) = 0;
};

} // namespace narravel::app
