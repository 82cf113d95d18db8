// The game-server fixture leaves nothing in the temporary folder, also under a parameterised test, whose
// name holds a '/' that a folder name must not turn into a subfolder.
#include <filesystem>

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
    std::filesystem::path app;
    {
        Probe probe;
        app = probe.App();
        ASSERT_TRUE(std::filesystem::exists(app));
    }
    // Only this fixture's own folder is looked at: a scan by process id would also meet folders an earlier
    // run left with the same id.
    EXPECT_EQ(app.parent_path(), std::filesystem::temp_directory_path()) << app;
    EXPECT_FALSE(std::filesystem::exists(app)) << "left behind: " << app;
}

INSTANTIATE_TEST_SUITE_P(Once, GameServerFixtureFolders, ::testing::Values(0));

} // namespace
} // namespace narravel::test
