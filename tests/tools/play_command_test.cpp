// "narravel-tool play" over the bundled sample drama and small damaged variants of it.
#include "play_command.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/drama_data.h"
#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "platform/core/world.h"
#include "play_tool_test.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using drama::RecordJson;
using ::testing::HasSubstr;
using ::testing::Not;

class PlayCommandTest : public PlayToolTest {
protected:
    void SetUp() override {
        PlayToolTest::SetUp();
        // The sample's sources, packed as the build packs them.
        drama = ReadJson(kSampleDrama / "drama.json");
        Pack(kSampleDrama / "chapter1.json", dir / "chapter1.dat");
        WriteDrama();
    }

    void WriteDrama() { WriteBytes(dir / "drama.dat", RecordJson::Pack(drama)); }

    RecordJson::Json drama;
};

TEST_F(PlayCommandTest, SampleChapterPlaysItsBranchFrameByFrame) {
    ASSERT_EQ(Run({dir.string(), "--chapter", "ch1", "--frames", "150", "--log"}), 0) << err.str();
    const std::string text = out.str();
    // In story order: the first state, the expression, the condition's branch, the jump to the last state.
    const std::vector<std::string> expected = {
        "chapter \"ch1\" from \"chapter1.dat\": 6 states",
        "frame 0 ",
        "state \"dock\" starts",
        "fired Text {\"disableTyping\":false,\"speaker\":\"Mira\"",
        "fired Expression \"find-coins\" {\"expression\":\"gold = gold + 5\"}",
        "variables gold=\"5\"",
        "fired Condition \"can-pay\"",
        "condition \"gold >= 5\" is true, jump -> \"ferry\"",
        "state \"ferry\" starts",
        "variables gold=\"0\" took_ferry=\"1\"",
        "jump -> \"end\"",
        "state \"end\" starts",
        "after 150 frames of 0.033 s: playing",
        "variables: gold=\"0\" took_ferry=\"1\"",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << text;
        at = found + line.size();
    }
    EXPECT_THAT(text, Not(HasSubstr("state \"shore\"")));
    // The tool plays without the content module: the engine names each kind it leaves unplayed, once.
    std::istringstream logLines(err.str());
    std::vector<std::string> unplayed;
    for (std::string line; std::getline(logLines, line);) {
        EXPECT_THAT(line, testing::StartsWith("log warning: No engine module handles command kind "));
        unplayed.push_back(line);
    }
    EXPECT_EQ(std::set<std::string>(unplayed.begin(), unplayed.end()).size(), unplayed.size());
}

TEST_F(PlayCommandTest, WithoutLogOnlyTheSummaryIsPrinted) {
    ASSERT_EQ(Run({dir.string(), "--frames", "10"}), 0) << err.str(); // first chapter by default
    EXPECT_THAT(out.str(), Not(HasSubstr("frame ")));
    EXPECT_THAT(out.str(), HasSubstr("after 10 frames of 0.033 s: playing\nvariables: none\n"));
}

TEST_F(PlayCommandTest, BareDramaRecordAndALongerStepWork) {
    // drama.dat may also be the drama record itself rather than the cached envelope.
    auto bare = RecordJson::FromJson<player::DramaData>(drama["drama"]);
    WriteBytes(dir / "drama.dat", *drama::RecordSerializer::Serialize(*bare));
    ASSERT_EQ(Run({dir.string(), "--frames", "20", "--step", "0.5"}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("after 20 frames of 0.500 s: playing\nvariables: gold=\"0\" took_ferry=\"1\"\n"));
}

TEST_F(PlayCommandTest, HooksRunBeforeTheChapterAndAfterEveryFrame) {
    tools::PlayOptions options;
    options.dramaDir = dir.string();
    options.frames = 5;
    options.log = true;
    std::ostringstream sink;
    tools::PlaySession session(options, sink);
    std::string error;
    ASSERT_TRUE(session.LoadChapter(error)) << error;
    bool chapterSetBeforeSetup = true;
    session.AddSetupHook([&](tools::PlaySession& s) {
        chapterSetBeforeSetup = player::Engine::Instance()->GetChapter() != nullptr;
        s.Note("  reader ready");
    });
    std::vector<int64_t> frames;
    session.AddFrameHook([&](int64_t frame) {
        frames.push_back(frame);
        if (frame == 3) session.Note("  frame three");
    });
    session.Run();
    EXPECT_FALSE(chapterSetBeforeSetup);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(session.GetWorld().FrameCount(), 5);
    EXPECT_THAT(sink.str(), HasSubstr("frame 0 "));
    EXPECT_THAT(sink.str(), HasSubstr("  reader ready\n"));
    EXPECT_THAT(sink.str(), HasSubstr("frame 3 "));
    EXPECT_THAT(sink.str(), HasSubstr("  frame three\n"));
}

TEST_F(PlayCommandTest, BadInputIsOneClearError) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const std::string d = dir.string();
    const Case cases[] = {
        {"NoDir", {}, 2, "play wants a DRAMA_DIR"},
        {"UnknownFlag", {d, "--fast"}, 2, "unknown option '--fast'"},
        {"FramesNotANumber", {d, "--frames", "ten"}, 2, "--frames wants a whole number"},
        {"NegativeFrames", {d, "--frames", "-1"}, 2, "--frames wants a whole number"},
        {"ZeroStep", {d, "--step", "0"}, 2, "--step wants seconds"},
        {"MissingValue", {d, "--chapter"}, 2, "--chapter wants a value"},
        {"UnknownChapter", {d, "--chapter", "ch9"}, 1, "the drama has no chapter 'ch9' (chapters: ch1, ch2)"},
        {"NoDramaFile", {(dir / "nowhere").string()}, 1, "cannot read a drama record from drama.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args), c.code);
        EXPECT_THAT(err.str(), HasSubstr("narravel-tool: " + std::string(c.message)));
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(PlayCommandTest, ChapterFilesStayInsideTheDramaFolder) {
    drama["drama"]["episodes"][0]["chapters"][0]["path"] = "../chapter1.dat";
    WriteDrama();
    WriteBytes(dir.parent_path() / "chapter1.dat", RecordJson::Pack(ReadJson(kSampleDrama / "chapter1.json")));
    EXPECT_EQ(Run({dir.string(), "--frames", "1"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("narravel-tool: cannot read chapter file '../chapter1.dat'"));
    fs::remove(dir.parent_path() / "chapter1.dat");

    // A damaged chapter file is the same clear error.
    drama["drama"]["episodes"][0]["chapters"][0]["path"] = "chapter1.dat";
    WriteDrama();
    WriteBytes(dir / "chapter1.dat", {'T', 'B', 'S', 'D', 1, 2, 3});
    EXPECT_EQ(Run({dir.string(), "--frames", "1"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("narravel-tool: cannot read chapter file 'chapter1.dat'"));
}

} // namespace
} // namespace narravel::test
