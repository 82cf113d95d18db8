// The test pump: frame-exact tests rely on how many frames it runs and when it asks its condition.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/world.h"
#include "support/pump.h"

namespace narravel::test {
namespace {

struct UntilCase {
    const char* name;
    int doneAfter; // done() holds once this many frames ran
    int limit;
    bool answer;
    int frames;
};

class PumpUntil : public ::testing::TestWithParam<UntilCase> {};

TEST_P(PumpUntil, AsksBeforeEveryFrameAndOnceMoreAfterTheLast) {
    const UntilCase& c = GetParam();
    std::vector<double> frames;
    const Pump pump([&](double seconds) { frames.push_back(seconds); });
    const bool answer = pump.Until([&] { return int(frames.size()) >= c.doneAfter; }, 0.05, {.frames = c.limit});
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(frames, std::vector<double>(size_t(c.frames), 0.05));
}

INSTANTIATE_TEST_SUITE_P(Pump, PumpUntil,
                         ::testing::Values(UntilCase{"AlreadyDoneRunsNoFrame", 0, 5, true, 0},
                                           UntilCase{"StopsAtTheFrameThatMadeItTrue", 3, 5, true, 3},
                                           UntilCase{"TheLastFrameMayStillMakeItTrue", 5, 5, true, 5},
                                           UntilCase{"GivesUpAfterTheCount", 9, 5, false, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Pump, RealTimeGuardEndsAWaitThatNeverHolds) {
    int frames = 0;
    const Pump pump([&](double) {
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_FALSE(pump.Until([] { return false; }, {.realTime = std::chrono::milliseconds(20)}));
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 20);
}

TEST(Pump, SecondsRunsWholeStepsUntilTheTimeIsReached) {
    std::vector<double> frames;
    const Pump pump([&](double seconds) { frames.push_back(seconds); });
    pump.Seconds(0.7, 0.1); // the sum of seven 0.1-steps falls short of 0.7 by less than the tolerance
    EXPECT_EQ(frames.size(), 7u);
    frames.clear();
    pump.Seconds(0.25, 0.1); // a part step is a whole frame
    EXPECT_EQ(frames, (std::vector<double>{0.1, 0.1, 0.1}));
}

TEST(Pump, WorldFramesAreTicksOfTheGivenLength) {
    platform::World world;
    Pump(world).Frames(3, 0.25);
    EXPECT_EQ(world.FrameCount(), 3);
    EXPECT_DOUBLE_EQ(world.GetTime().UnscaledTime(), 0.75);
}

} // namespace
} // namespace narravel::test
