/*
 * Drives the minigame registry through its static calls, with fake games that write each call they
 * get into a list of strings, so that one comparison checks both which calls arrived and their
 * order. Games are registered by pointer, started by name and taken out again by their own
 * destructor. The registry is shared by the whole process, so a test relies on its local games
 * going out of scope to leave no game behind for the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/minigame/minigame_registry.h"
#include "support/log_capture.h"

namespace narravel::app {
namespace {

// Keeps the two callbacks it is handed, so a test can call them the way a running game would.
struct FakeGame : IMinigame {
    explicit FakeGame(std::string n) : name(std::move(n)) {}
    // The registry works with a pointer to this object, so it has to let go before the object
    // dies. This runs for a refused game too: in the duplicate name test the second "slot" is
    // destroyed while the first is still registered.
    ~FakeGame() override { MinigameRegistry::Unregister(this); }
    std::string GetName() const override { return name; }
    void StartGame(MinigameRequest request, std::function<void()> spinEnd, std::function<void()> exit) override {
        calls.push_back("start");
        requestStart = std::move(request);
        onSpinEnd = std::move(spinEnd);
        onExit = std::move(exit);
    }
    void Exit() override { calls.push_back("exit"); }
    void SetAvailable(bool a) override { calls.push_back(a ? "available" : "unavailable"); }
    void SetPoints(int32_t p) override { calls.push_back("points " + std::to_string(p)); }

    std::string name;
    std::vector<std::string> calls;
    MinigameRequest requestStart;
    std::function<void()> onSpinEnd, onExit;
};

TEST(MinigameRegistryTest, ASecondGameUnderATakenNameIsLoggedAndTheFirstStays) {
    FakeGame first("slot"), second("slot"), other("dice");
    test::LogCapture log;
    MinigameRegistry::Register(&first);
    MinigameRegistry::Register(&other);
    MinigameRegistry::Register(&second);
    EXPECT_TRUE(log.ContainsError("Error: minigame slot is already registered at Minigames"));
    // Names come back in the order of registration, with the shared name listed once.
    EXPECT_EQ(MinigameRegistry::GetGameNames(), (std::vector<std::string>{"slot", "dice"}));
    MinigameRegistry::StartGame("slot", {}, {}, {});
    EXPECT_EQ(first.calls.front(), "start");
    EXPECT_TRUE(second.calls.empty());
}

TEST(MinigameRegistryTest, AnEmptyOrUnknownNameStartsNothing) {
    FakeGame game("slot");
    MinigameRegistry::Register(&game);
    bool exited = false;
    MinigameRegistry::StartGame("", {}, {}, [&] { exited = true; });
    MinigameRegistry::StartGame("dice", {}, {}, [&] { exited = true; });
    EXPECT_TRUE(game.calls.empty());
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    EXPECT_FALSE(exited);
}

TEST(MinigameRegistryTest, StartHandsOverTheLastPointsAndTheGamesExitClearsCurrentFirst) {
    FakeGame game("slot");
    MinigameRegistry::SetPoints(120); // before the game exists: remembered all the same
    MinigameRegistry::Register(&game);
    bool playingInExit = true;
    // The flag starts as true, so an exit callback that is not called at all fails the test as
    // well.
    MinigameRegistry::StartGame("slot", {}, {}, [&] { playingInExit = MinigameRegistry::IsPlaying(); });
    // The points follow the start, so a game can count on having been started when they arrive.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"start", "points 120"}));
    EXPECT_TRUE(MinigameRegistry::IsPlaying());
    game.onExit();
    EXPECT_FALSE(playingInExit);
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
}

TEST(MinigameRegistryTest, ExitTellsTheCurrentGameAndBroadcastsReachEveryGame) {
    FakeGame slot("slot"), dice("dice");
    MinigameRegistry::Register(&slot);
    MinigameRegistry::Register(&dice);
    MinigameRegistry::Exit(); // nothing current: nothing to tell
    EXPECT_TRUE(slot.calls.empty());
    MinigameRegistry::StartGame("slot", {}, {}, {});
    MinigameRegistry::Exit();
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    MinigameRegistry::SetAvailable(true);
    MinigameRegistry::SetPoints(7);
    // No points were set in this test before the start, hence "points 0". The later broadcast
    // still reaches this game although it has exited.
    EXPECT_EQ(slot.calls, (std::vector<std::string>{"start", "points 0", "exit", "available", "points 7"}));
    // This game was not started, so it sees the broadcasts but neither the start nor the exit.
    EXPECT_EQ(dice.calls, (std::vector<std::string>{"available", "points 7"}));
}

TEST(MinigameRegistryTest, AGameThatGoesAwayLeavesTheDirectory) {
    {
        FakeGame game("slot");
        MinigameRegistry::Register(&game);
        MinigameRegistry::StartGame("slot", {}, {}, {});
    }
    // The game was still the current one when its scope ended, so unregistering has to clear that
    // as well as the name.
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    EXPECT_TRUE(MinigameRegistry::GetGameNames().empty());
    MinigameRegistry::SetPoints(3); // no dangling game is called
}

} // namespace
} // namespace narravel::app
