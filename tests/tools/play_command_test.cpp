// "narravel-tool play" over the bundled sample drama and small damaged variants of it.
#include "play_command.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/chapter.h"
#include "drama/drama_data.h"
#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "platform/core/world.h"
#include "play_tool_test.h"
#include "raw_record_file.h"
#include "resources/zip_fixture.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using drama::RecordJson;
using ::testing::HasSubstr;
using ::testing::Not;

// Plays the sample drama from a freshly packed directory and reads the story back from the printed
// trace. Tests alter that directory before they call Run: they edit the drama JSON and write it
// out again, replace chapter files with handmade records or junk bytes, or move everything into an
// archive. They then check the result, the trace in out and the messages in err. One test skips
// the command line and drives a PlaySession directly, to observe when its hooks run.
class PlayCommandTest : public PlayToolTest {
protected:
    void SetUp() override {
        PlayToolTest::SetUp();
        // The sample's sources, packed as the build packs them.
        PackSample(dir);
        drama = ReadJson(kSampleDrama / "drama.json");
    }

    // Edits to the JSON reach the tool only through this call, which packs the whole envelope over
    // drama.dat.
    void WriteDrama() { WriteBytes(dir / "drama.dat", RecordJson::Pack(drama)); }

    // The sample's drama file as JSON, read anew for each test, so that a test can change single
    // values such as a chapter's path.
    RecordJson::Json drama;
};

TEST_F(PlayCommandTest, SampleChapterPlaysItsBranchFrameByFrame) {
    // 300 frames of 0.033 s are about 10 s of story, enough to reach the choice in the last state.
    ASSERT_EQ(Run({dir.string(), "--chapter", "ch1", "--frames", "300", "--log"}), 0) << err.str();
    const std::string text = out.str();
    // In story order: the first state and its lines, the expression, the condition's branch, the jump to
    // the last state, whose choice takes its first button.
    const std::vector<std::string> expected = {
        "chapter \"ch1\" from \"chapter1.dat\": 6 states",
        "frame 0 ",
        "state \"dock\" starts",
        "fired Text {\"disableTyping\":false,\"speaker\":\"Mira\"",
        "text \"Mira\": \"The ferry leaves at nine. Do we have the fare?\"",
        "fired Expression \"find-coins\" {\"expression\":\"gold = gold + 5\"}",
        "variables gold=\"5\"",
        "fired Condition \"can-pay\"",
        "condition \"gold >= 5\" is true, jump -> \"ferry\"",
        "state \"ferry\" starts",
        "variables gold=\"0\" took_ferry=\"1\"",
        "jump -> \"end\"",
        "state \"end\" starts",
        "chose 0 \"Stay on deck\"",
        "jump to chapter \"ch2\" at \"to-crossing\"",
        "after 300 frames of 0.033 s: playing",
        "variables: gold=\"0\" took_ferry=\"1\"",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        // Each search starts where the last match ended, so a line that is present but too early
        // counts as missing. Other output may stand between the expected lines.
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
    // A set drops repeats, so equal sizes mean that no warning came twice: two identical lines
    // would give 1 against 2.
    EXPECT_EQ(std::set<std::string>(unplayed.begin(), unplayed.end()).size(), unplayed.size());
}

TEST_F(PlayCommandTest, WithoutLogOnlyTheSummaryIsPrinted) {
    ASSERT_EQ(Run({dir.string(), "--frames", "10"}), 0) << err.str(); // first chapter by default
    EXPECT_THAT(out.str(), Not(HasSubstr("frame ")));
    // Ten frames are only a third of a second, too early for the sample to have set a variable.
    EXPECT_THAT(out.str(), HasSubstr("after 10 frames of 0.033 s: playing\nvariables: none\n"));
}

TEST_F(PlayCommandTest, BareDramaRecordAndALongerStepWork) {
    // drama.dat may also be the drama record itself rather than the cached envelope.
    auto bare = RecordJson::FromJson<player::DramaData>(drama["drama"]);
    WriteBytes(dir / "drama.dat", *drama::RecordSerializer::Serialize(*bare));
    // 20 frames of 0.5 s cover 10 s, about as much as 300 frames at the default step, so the
    // variables must end with the same values.
    ASSERT_EQ(Run({dir.string(), "--frames", "20", "--step", "0.5"}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("after 20 frames of 0.500 s: playing\nvariables: gold=\"0\" took_ferry=\"1\"\n"));
}

TEST_F(PlayCommandTest, HooksRunBeforeTheChapterAndAfterEveryFrame) {
    tools::PlayOptions options;
    options.dramaDir = dir.string();
    options.frames = 5;
    options.log = true;
    std::ostringstream sink;
    // The session is used in the order it needs: load the chapter, add the hooks, then Run, which
    // calls them.
    tools::PlaySession session(options, sink);
    std::string error;
    ASSERT_TRUE(session.LoadChapter(error)) << error;
    // Starts as true so that a setup hook that is never called fails the test as well.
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
    // Frame hooks count from 1, although the trace also has a heading for frame 0. Five frames
    // therefore give 1 to 5, and the world's own count ends at 5.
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
    // Result 2 stands for a command line that cannot be used, 1 for a usable one whose drama or
    // chapter cannot be found.
    const Case cases[] = {
        {"NoDir", {}, 2, "play wants a DRAMA_DIR"},
        {"UnknownFlag", {d, "--fast"}, 2, "unknown option '--fast'"},
        {"FramesNotANumber", {d, "--frames", "ten"}, 2, "--frames wants a whole number"},
        {"NegativeFrames", {d, "--frames", "-1"}, 2, "--frames wants a whole number"},
        {"ZeroStep", {d, "--step", "0"}, 2, "--step wants seconds"},
        {"MissingValue", {d, "--chapter"}, 2, "--chapter wants a value"},
        {"UnknownChapter",
         {d, "--chapter", "ch9"},
         1,
         "the drama has no chapter 'ch9' (chapters: ch1, ch2, ch3, transitions"}, // and later chapters
        {"NoDramaFile", {(dir / "nowhere").string()}, 1, "cannot read a drama record from drama.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args), c.code);
        EXPECT_THAT(err.str(), HasSubstr("narravel-tool: " + std::string(c.message)));
        // The error goes to err alone; nothing may have been printed to out before the failure was
        // noticed.
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(PlayCommandTest, ChapterFilesStayInsideTheDramaFolder) {
    drama["drama"]["episodes"][0]["chapters"][0]["path"] = "../chapter1.dat";
    WriteDrama();
    // A valid chapter is put at the outside path, so the failure must come from the path leaving
    // the folder and not from a missing file.
    WriteBytes(dir.parent_path() / "chapter1.dat", RecordJson::Pack(ReadJson(kSampleDrama / "chapter1.json")));
    EXPECT_EQ(Run({dir.string(), "--frames", "1"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("narravel-tool: cannot read chapter file '../chapter1.dat'"));
    // The file lies outside the test's own directory, so it is removed here by hand.
    fs::remove(dir.parent_path() / "chapter1.dat");

    // A damaged chapter file is the same clear error.
    drama["drama"]["episodes"][0]["chapters"][0]["path"] = "chapter1.dat";
    WriteDrama();
    // The path is good again by now, which leaves these seven bytes as the only reason to fail.
    WriteBytes(dir / "chapter1.dat", {'T', 'B', 'S', 'D', 1, 2, 3});
    EXPECT_EQ(Run({dir.string(), "--frames", "1"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("narravel-tool: cannot read chapter file 'chapter1.dat'"));
}

TEST_F(PlayCommandTest, AnIntStoredInAFloatMemberIsAnInvalidCastAndTheDefaultStays) {
    using R = RawRecordFile;
    RawRecordFile file;
    // Type gives back the number by which objects refer to their type. The values passed to Object
    // have to follow the order of the member names listed here.
    const uint8_t chapter = file.Type("Narravel.Player.Chapter", {"id", "states"});
    const uint8_t state = file.Type("Narravel.Player.Chapter+CommandState", {"id", "commands"});
    const uint8_t jump = file.Type("Narravel.Player.Commands.Jump", {"id", "startTime", "nextID"});
    file.SetRoot(R::Object(
        chapter, {R::Str("ch1"),
                  R::List({R::Object(state, {R::Str("first"),
                                             R::List({R::Object(jump, {R::Str("go"), R::Int(2), R::Str("second")})})}),
                           R::Object(state, {R::Str("second"), R::List({})})})}));
    WriteBytes(dir / "chapter1.dat", file.Bytes());
    // Had the stored 2 been taken, the jump would need about 61 frames of 0.033 s and could not
    // show up within three.
    ASSERT_EQ(Run({dir.string(), "--frames", "3", "--log"}), 0) << err.str();
    // startTime kept its default of 0: the jump fires at once, not two seconds in.
    const std::string text = out.str();
    const size_t jumped = text.find("jump -> \"second\"");
    ASSERT_NE(jumped, std::string::npos) << text;
    // The jump has to happen in frame 0, so no heading for frame 1 may appear.
    EXPECT_EQ(text.find("frame 1 "), std::string::npos) << text;

    // The reader says why (the chapter loader keeps its messages to itself).
    std::vector<std::string> messages;
    drama::ReadOptions options;
    // The same bytes are read again directly, with a handler that collects the messages. The
    // reader still returns a chapter: a value of the wrong type costs only that member, not the
    // whole record.
    options.messageHandler = [&](const std::string& m) { messages.push_back(m); };
    const auto read = drama::RecordSerializer::Deserialize<player::Chapter>(file.Bytes(), options);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid cast: Int32 to Single in startTime"});
    EXPECT_EQ(read->states[0]->commands[0]->startTime, 0.0f);
}

TEST_F(PlayCommandTest, AJumpWithANullTargetRestartsAtTheFirstState) {
    using R = RawRecordFile;
    RawRecordFile file;
    const uint8_t chapter = file.Type("Narravel.Player.Chapter", {"id", "states"});
    const uint8_t state = file.Type("Narravel.Player.Chapter+CommandState", {"id", "commands"});
    const uint8_t expression = file.Type("Narravel.Player.Commands.Expression", {"expression", "id", "startTime"});
    const uint8_t jump = file.Type("Narravel.Player.Commands.Jump", {"id", "nextID", "startTime"});
    file.SetRoot(R::Object(
        chapter,
        {R::Str("ch1"),
         R::List({R::Object(state, {R::Str("first"),
                                    R::List({R::Object(expression, {R::Str("n = n + 1"), R::Str("count"), R::Float(0)}),
                                             R::Object(jump, {R::Str("on"), R::Str("second"), R::Float(0.5f)})})}),
                  R::Object(state, {R::Str("second"),
                                    R::List({R::Object(jump, {R::Str("back"), R::Null(), R::Float(0.5f)})})})})}));
    WriteBytes(dir / "chapter1.dat", file.Bytes());
    // The first state counts n to 1 and moves on after 0.5 s; the second jumps back at about 1 s
    // and n becomes 2. The run ends at about 1.3 s, before the next round could make it 3.
    ASSERT_EQ(Run({dir.string(), "--frames", "40", "--log"}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("jump -> null"));
    EXPECT_THAT(out.str(), HasSubstr("variables: n=\"2\""));
}

TEST_F(PlayCommandTest, ADramaInAZipArchivePlays) {
    std::vector<ZipFixtureEntry> entries;
    for (const auto& file : fs::recursive_directory_iterator(dir)) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        // Entry names are relative to the drama folder and use forward slashes, so
        // "scenes/scene2.dat" in the archive matches the path that the drama uses.
        entries.push_back({fs::relative(file.path(), dir).generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {}), true});
    }
    // The archive is written beside the directory, not in it, because the directory is deleted
    // before the run. With the loose files gone, all content has to come from the archive.
    const fs::path zip = dir.string() + ".zip";
    WriteBytes(zip, BuildZip(entries));
    fs::remove_all(dir);
    EXPECT_EQ(Run({zip.string(), "--frames", "300", "--log"}), 0) << err.str();
    fs::remove(zip);
    EXPECT_THAT(out.str(), HasSubstr("chapter \"ch1\" from \"chapter1.dat\": 6 states"));
    EXPECT_THAT(out.str(), HasSubstr("text \"Theo\": \"Five coins, found in my coat. Just enough.\""));
    EXPECT_THAT(out.str(), HasSubstr("jump to chapter \"ch2\""));
    EXPECT_EQ(err.str(), "");
}

TEST_F(PlayCommandTest, AFileTheDramaNamesThatCannotBeReadFailsTheRunAfterPlaying) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<uint8_t> bytes; // none: the file is removed
        const char* message;
    };
    // All cases damage files of ch2 while ch1 is the chapter played, so playback itself is not
    // disturbed.
    const Case cases[] = {
        {"MissingChapter", "chapter2.dat", {}, "cannot read chapter file 'chapter2.dat' of chapter 'ch2'"},
        {"DamagedChapter", "chapter2.dat", {'T', 'B', 'S', 'D', 2, 0}, "cannot read chapter file 'chapter2.dat'"},
        {"MissingScene", "scenes/scene2.dat", {}, "cannot read scene file 'scenes/scene2.dat' of chapter 'ch2'"},
        {"DamagedScene", "scenes/scene2.dat", {'j', 'u', 'n', 'k'}, "cannot read scene file 'scenes/scene2.dat'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packing again undoes the damage of the case before. Without it the second scene case
        // would meet leftovers, and the count of 1 file below could be wrong.
        PackSample(dir);
        if (c.bytes.empty())
            fs::remove(dir / c.file);
        else
            WriteBytes(dir / c.file, c.bytes);
        // The first chapter plays to its end; the check comes after.
        EXPECT_EQ(Run({dir.string(), "--chapter", "ch1", "--frames", "300", "--log"}), 1);
        EXPECT_THAT(out.str(), HasSubstr("jump to chapter \"ch2\""));
        EXPECT_THAT(out.str(), HasSubstr("after 300 frames of 0.033 s: playing"));
        EXPECT_THAT(err.str(), HasSubstr("log error: " + std::string(c.message)));
        EXPECT_THAT(err.str(), HasSubstr("narravel-tool: 1 file that the drama names cannot be read"));
    }
    // The counterpart: with the files restored, the same check lets the run succeed.
    PackSample(dir);
    EXPECT_EQ(Run({dir.string(), "--frames", "1"}), 0) << err.str();
}

} // namespace
} // namespace narravel::test
