// The routine host in a world: made on first use, made again after its entity is destroyed, its routines
// resumed by the world's frames and stopped with its entity.
#include <gtest/gtest.h>

#include "api/client/routine_host.h"
#include "platform/core/entity.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace narravel::test {
namespace {

using api::RoutineHost;
using api::RoutineRunner;
using namespace platform;

// Suspends after each increment, so the counter equals the number of times the routine has been
// resumed, counting its start. It holds the counter by reference, so the counter must outlive the
// routine.
platform::Routine Count(int& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

// Records the game time of the frame that resumes it, which may be later than the time asked for.
platform::Routine WaitThenMark(double seconds, double& at, World& world) {
    co_await Seconds{seconds};
    at = world.GetTime().GameTime();
}

TEST(RoutineHostTest, StopBeforeAnyRunMakesTheHostAndStopsNothing) {
    World world;
    EXPECT_EQ(RoutineHost::Runner(), nullptr);
    // An empty handle names no routine, yet the call still goes through the host and so creates
    // it.
    RoutineHost::Stop(RoutineHandle{});
    RoutineRunner* runner = RoutineHost::Runner();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetEntity().Name(), "");
    EXPECT_EQ(RoutineHost::RunningCount(), 0u);
}

TEST(RoutineHostTest, RoutinesRunOnTheWorldsFramesAndStopWithTheHostsEntity) {
    World world(std::make_unique<ManualClock>(0.5));
    int steps = 0;
    RoutineHost::Run(Count(steps));
    EXPECT_EQ(steps, 1); // the first step runs inside Run
    world.Tick();
    world.Tick();
    // One step inside Run and one for each of the two ticks.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(RoutineHost::RunningCount(), 1u);
    RoutineRunner* first = RoutineHost::Runner();
    world.Destroy(&first->GetEntity());
    EXPECT_EQ(RoutineHost::Runner(), nullptr); // a host on its way out takes no new work
    world.Tick();
    world.Tick();
    // Two further frames leave the count at 3: the routine ended with its host.
    EXPECT_EQ(steps, 3);

    int again = 0;
    RoutineHost::Run(Count(again));
    ASSERT_NE(RoutineHost::Runner(), nullptr);
    world.Tick();
    // One step inside Run on the new host, one from the tick. The count of 1 below shows that the
    // routine of the destroyed host is not carried over.
    EXPECT_EQ(again, 2);
    EXPECT_EQ(RoutineHost::RunningCount(), 1u);
}

TEST(RoutineHostTest, ASecondsWaitResumesOnTheFirstFrameAtOrPastItsTime) {
    // Frames fall at 0.4, 0.8, 1.2 and 1.6 s, so none lands on the 1.5 s asked for and the wait
    // ends at 1.6.
    World world(std::make_unique<ManualClock>(0.4));
    double at = -1;
    RoutineHost::Run(WaitThenMark(1.5, at, world));
    for (int i = 0; i < 3; ++i)
        world.Tick();
    EXPECT_EQ(at, -1); // 1.2 s
    world.Tick();
    EXPECT_NEAR(at, 1.6, 1e-9);
    EXPECT_NEAR(RoutineHost::Time(), 1.6, 1e-9);
}

TEST(RoutineHostTest, StopEndsARoutineOfTheHost) {
    World world;
    int steps = 0;
    RoutineHandle h = RoutineHost::Run(Count(steps));
    RoutineHost::Stop(h);
    world.Tick();
    // The single step is the one taken inside Run; the tick after the stop adds none.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(RoutineHost::RunningCount(), 0u);
}

TEST(RoutineHostTest, WithoutAWorldStepDrivesTheDetachedHost) {
    int steps = 0;
    // No World exists in this test, so nothing ticks and time moves by what Step is given: two
    // steps of 0.25 give 0.5 s and two resumes after the first step.
    RoutineHost::Run(Count(steps));
    EXPECT_EQ(RoutineHost::Runner(), nullptr);
    RoutineHost::Step(0.25);
    RoutineHost::Step(0.25);
    EXPECT_EQ(steps, 3);
    EXPECT_DOUBLE_EQ(RoutineHost::Time(), 0.5);
}

} // namespace
} // namespace narravel::test
