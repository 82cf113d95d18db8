#include "platform/core/statics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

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

    // A token that outlives its test is what the after-test check reports.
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

// Run again, alone in a process of its own, by the test below: with the variable set it ends with a sink
// installed (a static token, so the process leaks nothing); without it, it is an empty test.
TEST(StaticsLeftoverTest, EndsWithASinkInstalledWhenAsked) {
    if (std::getenv("NARRAVEL_LEAVE_SINK") == nullptr) return;
    static SinkToken left("test.left_behind", [] {});
    EXPECT_TRUE(Installed("test.left_behind"));
}

struct LeftoverCase {
    const char* name;
    bool leave;
    friend void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }
};

class StaticsLeftoverCheckTest : public ::testing::TestWithParam<LeftoverCase> {};

// As under ctest: one test in its process, so no later test could report what it left.
TEST_P(StaticsLeftoverCheckTest, FiresForATestAloneInItsProcessAndOnlyThen) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(GetParam().leave ? "NARRAVEL_LEAVE_SINK=1 " : "") + "'" + self +
                                "' --gtest_filter=StaticsLeftoverTest.EndsWithASinkInstalledWhenAsked 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (const size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    ASSERT_NE(status, -1);
    const bool named = output.find("sinks still installed: test.left_behind") != std::string::npos;
    EXPECT_EQ(WEXITSTATUS(status) != 0, GetParam().leave) << output;
    EXPECT_EQ(named, GetParam().leave) << output;
    EXPECT_NE(output.find("1 test"), std::string::npos) << output; // the child ran the test
}

INSTANTIATE_TEST_SUITE_P(Runs, StaticsLeftoverCheckTest,
                         ::testing::Values(LeftoverCase{"LeftSinkFailsTheTest", true},
                                           LeftoverCase{"NothingLeftNoAlarm", false}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace narravel::platform
