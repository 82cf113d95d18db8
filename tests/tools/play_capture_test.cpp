// "narravel-tool play --capture": the player's view rendered headless over the sample's first chapter.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "play_tool_test.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Packs the sample drama into the test directory, plays it with frame capture on, and checks the
// PNG files, the report in out and the log in err. The second test covers option combinations that
// are refused with result 2.
class PlayCaptureTest : public PlayToolTest {
protected:
    void SetUp() override {
        PlayToolTest::SetUp();
        PackSample(dir);
    }
};

TEST_F(PlayCaptureTest, WritesThePlayersFramesAndLogsTheLines) {
    const fs::path frames = dir / "frames";
    // Forty frames of about 0.033 s reach some 1.3 s, past the later capture time of 1 s. File
    // names carry the time with two decimals, so 0.5 becomes frame_0.50.png.
    ASSERT_EQ(Run({dir.string(), "--frames", "40", "--capture", frames.string(), "--at", "0.5,1", "--log"}), 0)
        << err.str();
    EXPECT_TRUE(fs::is_regular_file(frames / "frame_0.50.png"));
    EXPECT_TRUE(fs::is_regular_file(frames / "frame_1.00.png"));
    EXPECT_GT(fs::file_size(frames / "frame_1.00.png"), 1000u);
    EXPECT_THAT(out.str(), HasSubstr("captured \"" + (frames / "frame_1.00.png").string() + "\""));
    EXPECT_THAT(err.str(), HasSubstr("log info: [0.00 s] line: Mira: The ferry leaves at nine. Do we have the fare?"));
    EXPECT_THAT(err.str(), Not(HasSubstr("log error")));
}

TEST_F(PlayCaptureTest, CaptureAndTimesGoTogether) {
    EXPECT_EQ(Run({dir.string(), "--capture", (dir / "f").string()}), 2);
    EXPECT_THAT(err.str(), HasSubstr("--capture and --at go together"));
    // One bad entry makes the whole list of times an error, although the 1 before it is valid.
    EXPECT_EQ(Run({dir.string(), "--capture", (dir / "f").string(), "--at", "1,x"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("--at"));
}

} // namespace
} // namespace narravel::test
