// The life-cycle hook forwards the world's notifications of its entity to the callbacks it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_lifecycle_hook.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::test {
namespace {

using app::AppLifecycleHook;

// Drives the hook through its world and lets the four callbacks append to one shared list, so the
// final comparison checks the order between callbacks as well as their number. Enable is reported
// during construction, while start waits for the first tick.
TEST(AppLifecycleHookTest, ForwardsEnableStartUpdatePauseAndDisableInTheirOrder) {
    platform::World world;
    std::vector<std::string> calls;
    AppLifecycleHook hook([&] { calls.push_back("start"); }, [&] { calls.push_back("update"); },
                          [&](bool enabled) { calls.push_back(enabled ? "enabled" : "disabled"); },
                          [&](bool paused) { calls.push_back(paused ? "paused" : "resumed"); });
    ASSERT_NE(hook.entity(), nullptr);
    EXPECT_EQ(hook.entity()->Name(), "");
    // The first enable already found its callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"enabled"}));
    // The first tick delivers start and then update, the second only update: one start and two
    // updates in the list.
    world.Tick();
    world.Tick();
    world.SetPaused(true);
    world.SetPaused(false);
    hook.entity()->SetActive(false);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"enabled", "start", "update", "update", "paused", "resumed", "disabled"}));
}

TEST(AppLifecycleHookTest, OnlyAPerFrameCallbackIgnoresEnablePauseAndResume) {
    platform::World world;
    int updates = 0;
    // The three null callbacks must be tolerated when their events arrive.
    AppLifecycleHook hook(
        nullptr, [&] { ++updates; }, nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
        world.Tick();
    world.SetPaused(true);
    world.SetPaused(false);
    hook.entity()->SetActive(false);
    // Switching the entity off and on runs no update by itself; the one tick after it makes 3 + 1
    // = 4.
    hook.entity()->SetActive(true);
    world.Tick();
    EXPECT_EQ(updates, 4);
}

} // namespace
} // namespace narravel::test
