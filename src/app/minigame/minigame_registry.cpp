/*
 * Keeps one process-wide list of games and a pointer to the running one in a single State.
 * StartGame looks the game up, marks it current and wraps its exit callback, so that current is
 * cleared before the caller hears of the exit. The last points are kept as well, so a game started
 * later gets them too. The list holds raw pointers, so a game must be unregistered before it is
 * destroyed.
 */
#include "app/minigame/minigame_registry.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace narravel::app {

namespace {

struct State {
    std::vector<std::pair<std::string, IMinigame*>> games; // registration order
    int32_t lastPoints = 0;
    IMinigame* current = nullptr;
};

// A function-local static is built on first use, so even a call made during static initialisation
// finds it ready.
State& GetState() {
    static State state;
    return state;
}

const bool kJoined = platform::Statics::Join("minigame registry", [] { MinigameRegistry::ResetStatics(); });

IMinigame* Find(const std::string& name) {
    for (auto& [n, game] : GetState().games)
        if (n == name) return game;
    return nullptr;
}

} // namespace

void MinigameRegistry::Register(IMinigame* game) {
    if (!game) return;
    std::string name = game->GetName();
    if (Find(name)) {
        platform::Log::Error("Error: minigame " + name + " is already registered at Minigames");
        return;
    }
    GetState().games.emplace_back(std::move(name), game);
}

void MinigameRegistry::Unregister(IMinigame* game) {
    State& s = GetState();
    std::erase_if(s.games, [game](const auto& entry) { return entry.second == game; });
    if (s.current == game) s.current = nullptr;
}

std::vector<std::string> MinigameRegistry::GetGameNames() {
    std::vector<std::string> names;
    for (auto& entry : GetState().games)
        names.push_back(entry.first);
    return names;
}

void MinigameRegistry::StartGame(const std::string& name, MinigameRequest requestStart, std::function<void()> onSpinEnd,
                                 std::function<void()> onExit) {
    if (name.empty()) return;
    IMinigame* game = Find(name);
    if (!game) return;
    // Set before the game starts: if the game exits inside StartGame, the callback clears current
    // and nothing sets it again.
    GetState().current = game;
    game->StartGame(std::move(requestStart), std::move(onSpinEnd), [onExit = std::move(onExit)] {
        GetState().current = nullptr;
        if (onExit) onExit();
    });
    game->SetPoints(GetState().lastPoints);
}

bool MinigameRegistry::IsPlaying() { return GetState().current != nullptr; }

void MinigameRegistry::Exit() {
    IMinigame* game = GetState().current;
    if (!game) return;
    // IsPlaying stays true while the game closes, unless the game's own exit callback clears
    // current sooner.
    game->Exit();
    GetState().current = nullptr;
}

void MinigameRegistry::SetAvailable(bool available) {
    auto games = GetState().games; // a game's answer may register or leave
    for (auto& entry : games)
        entry.second->SetAvailable(available);
}

void MinigameRegistry::SetPoints(int32_t points) {
    auto games = GetState().games;
    for (auto& entry : games)
        entry.second->SetPoints(points);
    GetState().lastPoints = points;
}

void MinigameRegistry::ResetStatics() { GetState() = State{}; }

} // namespace narravel::app
