// The game-server fixture leaves nothing in the temporary folder, also under a parameterised test, whose
// name holds a '/' that a folder name must not turn into a subfolder.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "game_server_fixture.h"

namespace narravel::test {
namespace {

class GameServerFixtureFolders : public ::testing::TestWithParam<int> {};

TEST_P(GameServerFixtureFolders, AreGoneWithTheFixture) {
    struct Probe : GameServerFixture {
        void TestBody() override {}
        const std::filesystem::path& App() const { return appFolder; }
    };
    {
        Probe probe;
        ASSERT_TRUE(std::filesystem::exists(probe.App()));
    }
    const std::string prefix = "narravel-gs-" + std::to_string(::getpid()) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << "left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Once, GameServerFixtureFolders, ::testing::Values(0));

} // namespace
} // namespace narravel::test
