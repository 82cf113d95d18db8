#include "platform/core/statics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace narravel::platform {
namespace {

bool Installed(const std::string& name) {
    const auto sinks = Statics::InstalledSinks();
    return std::find(sinks.begin(), sinks.end(), name) != sinks.end();
}

TEST(StaticsTest, ATokenUninstallsItsSinkOnceAndALeftoverIsNamed) {
    int uninstalls = 0;
    {
        SinkToken token("test.sink", [&] { ++uninstalls; });
        EXPECT_TRUE(Installed("test.sink"));
        SinkToken moved = std::move(token);
        EXPECT_FALSE(token);
        EXPECT_TRUE(moved);
        EXPECT_EQ(uninstalls, 0);
    }
    EXPECT_EQ(uninstalls, 1);
    EXPECT_FALSE(Installed("test.sink"));

    // A token that outlives its test is what the after-test check reports for the next test.
    auto* leaked = new SinkToken("test.leaked", [] {});
    EXPECT_TRUE(Installed("test.leaked"));
    leaked->Release();
    EXPECT_FALSE(Installed("test.leaked"));
    delete leaked;
}

TEST(StaticsTest, ResetAllRunsEveryResetAndTheProjectStaticsHaveJoined) {
    static int resets = 0;
    static const bool joined = Statics::Join("test.counter", [] { ++resets; });
    ASSERT_TRUE(joined);
    const int before = resets;
    Statics::ResetAll();
    EXPECT_EQ(resets, before + 1);
    const auto names = Statics::Names();
    for (const char* name : {"platform.folders", "platform.preferences", "platform.input"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

} // namespace
} // namespace narravel::platform
