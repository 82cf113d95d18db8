// The host follows the settings the app changes while it runs: the target frame rate (headless frames
// last exactly one step of it) and the vertical-sync count.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx_test_support.h"
#include "platform/host/host.h"
#include "platform/host/host_settings.h"

namespace narravel::test {
namespace {

using namespace platform;

// Sets a new target frame rate in its third frame and records every frame's length.
class RateChanger : public Behaviour {
public:
    std::unique_ptr<Component> Clone() const override { return nullptr; }
    std::vector<double> deltas;

protected:
    void Update() override {
        deltas.push_back(GetWorld().GetTime().DeltaTimeExact());
        if (deltas.size() == 3) HostSettings::SetTargetFrameRate(20);
    }
};

HostOptions Headless(int frames) {
    HostOptions options;
    options.headless = true;
    options.width = options.height = kScreen;
    options.maxFrames = frames;
    return options;
}

TEST(HostSettingsTest, ARateSetBeforeTheHostStartsAppliesFromItsFirstFrame) {
    ASSERT_NE(SharedDevice(), nullptr);
    HostSettings::SetTargetFrameRate(60);
    Host host(Headless(3));
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(HostSettings::TargetFrameRate(), 60);
    EXPECT_EQ(host.Run(), 0);
    EXPECT_NEAR(host.FrameTime(), 3.0 / 60, 1e-9);
}

TEST(HostSettingsTest, ARateChangedWhileRunningPacesTheFollowingFrames) {
    ASSERT_NE(SharedDevice(), nullptr);
    Host host(Headless(5));
    ASSERT_TRUE(host.Start());
    EXPECT_EQ(host.FrameRate(), 30); // --fps
    auto* changer = host.GetWorld().CreateEntity("changer")->AddComponent<RateChanger>();
    HostSettings::SetVSyncCount(-1); // headless: nothing to sync, the frames go on
    EXPECT_EQ(host.Run(), 0);
    ASSERT_EQ(changer->deltas.size(), 5u);
    EXPECT_NEAR(changer->deltas[2], 1.0 / 30, 1e-9);
    EXPECT_NEAR(changer->deltas[3], 1.0 / 20, 1e-9);
    EXPECT_NEAR(changer->deltas[4], 1.0 / 20, 1e-9);
    EXPECT_EQ(host.FrameRate(), 20);
}

} // namespace
} // namespace narravel::test
