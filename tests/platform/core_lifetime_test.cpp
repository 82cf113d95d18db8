// A lifetime's guarded callbacks run while it lasts and never after it ended, renewed or was destroyed.
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "platform/core/lifetime.h"

namespace narravel::platform {
namespace {

TEST(Lifetime, GuardsRunWhileItLastsAndNeverAfterItEnds) {
    int runs = 0;
    // Declared outside the inner block so that the guarded callback and the watch both outlive the
    // lifetime they came from.
    std::function<void(int)> guarded;
    Lifetime::Watch watch;
    {
        Lifetime lifetime;
        guarded = lifetime.Guard([&runs](int n) { runs += n; });
        watch = lifetime.Watcher();
        guarded(2);
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(watch.Alive());
    }
    // The lifetime was destroyed at the closing brace, so this call adds nothing: runs stays 2
    // instead of becoming 7.
    guarded(5);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(watch.Alive());
    EXPECT_FALSE(Lifetime::Watch().Alive());
}

TEST(Lifetime, RenewEndsWhatWasHandedOutAndLastsForNewGuards) {
    Lifetime lifetime;
    int old = 0, fresh = 0;
    auto before = lifetime.Guard([&old] { ++old; });
    auto watch = lifetime.Watcher();
    lifetime.Renew();
    // Taken after Renew, so it belongs to the new period and runs, while `before` from the same
    // object stays silent.
    auto after = lifetime.Guard([&fresh] { ++fresh; });
    before();
    after();
    EXPECT_EQ(old, 0);
    EXPECT_EQ(fresh, 1);
    EXPECT_FALSE(watch.Alive());
    EXPECT_FALSE(lifetime.Ended());
    lifetime.End();
    after();
    EXPECT_EQ(fresh, 1);
    EXPECT_TRUE(lifetime.Ended());
}

TEST(Lifetime, AGuardThatDestroysItsOwnerFinishesItsOwnStep) {
    auto owner = std::make_unique<Lifetime>();
    int steps = 0;
    std::function<void()> guarded = owner->Guard([&] {
        // Destroys the Lifetime while its own callback is still on the stack. The increment below
        // reads its captures afterwards, so the callable has to survive until the call returns.
        owner.reset();
        ++steps;
    });
    guarded();
    guarded();
    EXPECT_EQ(steps, 1);
}

} // namespace
} // namespace narravel::platform
