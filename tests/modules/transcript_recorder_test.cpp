// The transcript: what is recorded, when it is committed, what Save writes, and failed writes.
#include "modules/content_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "drama/file_store.h"
#include "modules/transcript_recorder.h"
#include "platform/core/folders.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using namespace cmd;
using player::Engine;
using player::FileStore;
using player::TranscriptRecorder;

class TranscriptTest : public ContentTest {
protected:
    TranscriptTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep the folders of tests running at the same time
        // apart.
        base = fs::temp_directory_path() / ("narravel_transcript_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what an earlier run with the same process id may have left, since a stored
        // transcript would change the results.
        fs::remove_all(base);
        platform::Folders::SetPersistentData(base);
        Engine::RegisterModule(&recorder, true, 0);
    }
    ~TranscriptTest() override {
        Engine::UnregisterModule(&recorder);
        platform::Folders::Reset();
        std::error_code ec;
        // The overload with an error code does not throw on a file system error, which in a
        // destructor would end the program.
        fs::remove_all(base, ec);
    }
    std::string Stored(const std::string& path) { return FileStore::ReadText(path).value_or("<none>"); }

    fs::path base;
    TranscriptRecorder recorder;
};

TEST_F(TranscriptTest, RecordsSubstitutedLinesWithTheirSpeaker) {
    Play({{"s1",
           {Text("t1", 0, "<variable name/>", "Hi <variable name/>!"), Text("t2", 0.5f, "", "Rain falls."),
            Wait("w", 1, "")}}},
         [] { Engine::GetVariablesForWrite()["name"] = "Mia"; });
    // The second text starts at 0.5 s, so frames have to pass before it is recorded. It has no
    // speaker and so gets no "name: " prefix.
    Frames(10);
    EXPECT_EQ(recorder.GetText(), "Mia: Hi Mia!\nRain falls.\n");
}

TEST_F(TranscriptTest, AnUntypedRepeatOfTheSameLineIsRecordedOnce) {
    // a and b carry the flag and the same text, so they give one line. c and d are equal too but
    // lack the flag, and both stay.
    Play({{"s1",
           {Text("a", 0, "", "Same", true), Text("b", 0, "", "Same", true), Text("c", 0, "", "Again"),
            Text("d", 0, "", "Again"), Wait("w", 0, "")}}});
    EXPECT_EQ(recorder.GetText(), "Same\nAgain\nAgain\n");
}

TEST_F(TranscriptTest, SaveWritesOnlyCommittedLines) {
    recorder.Load("en/backlog");
    Play({{"s1", {Text("a", 0, "", "First"), Wait("w", 0, "s2")}},
          {"s2", {Text("b", 0, "", "Second"), Wait("w2", 0, "")}}});
    EXPECT_EQ(recorder.GetText(), "First\n");
    EXPECT_TRUE(recorder.Save());
    EXPECT_EQ(Stored("en/backlog"), ""); // not committed yet

    Tap();
    Tap(); // to s2: its preparation commits s1's lines
    Frames(3);
    EXPECT_EQ(recorder.GetText(), "First\nSecond\n");
    EXPECT_TRUE(recorder.Save());
    EXPECT_EQ(Stored("en/backlog"), "First\n");

    // A later session starts from the file; lines not yet committed stay.
    TranscriptRecorder next;
    next.Load("en/backlog");
    EXPECT_EQ(next.GetText(), "First\n");
    next.Load("en/backlog2"); // no such file
    EXPECT_EQ(next.GetText(), "");
    EXPECT_EQ(recorder.GetText(), "First\nSecond\n");
    // Load replaces only the committed part. There is no file here, so "First" goes and the
    // uncommitted "Second" remains.
    recorder.Load("missing/backlog");
    EXPECT_EQ(recorder.GetText(), "Second\n");

    recorder.Load("en/backlog");
    // Clear also drops the committed line that the Load above brought back, so the next Save
    // empties the file.
    recorder.Clear();
    EXPECT_TRUE(recorder.Save());
    EXPECT_EQ(Stored("en/backlog"), "");
}

TEST_F(TranscriptTest, WrappedLinesLoseTheirTags) {
    recorder.wrapLines = true;
    const std::string letters(40, 'x');
    Play({{"s1", {Text("a", 0, "", "<b>" + letters + "</b>"), Wait("w", 0, "")}}});
    // The line is wrapped at 18 after its tags are gone: 18 + 18 + 4 letters.
    EXPECT_EQ(recorder.GetText(), std::string(18, 'x') + "\n" + std::string(18, 'x') + "\n" + "xxxx\n");
}

TEST_F(TranscriptTest, FailedSavesAreReported) {
    LogCapture log;
    EXPECT_FALSE(recorder.Save()); // nothing loaded
    // A path that leads out of the store's root folder is refused, and Save reports it by
    // returning false.
    recorder.Load("../outside");
    EXPECT_FALSE(recorder.Save());
    // A folder where the file should be: the write cannot complete.
    fs::create_directories(FileStore::RootFolder() / "en" / "backlog" / "blocker");
    recorder.Load("en/backlog");
    // Gives the recorder a line, so that Save fails with real content in hand.
    Play({{"s1", {Text("a", 0, "", "Line"), Wait("w", 0, "")}}});
    EXPECT_FALSE(recorder.Save());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Unable to save transcript"));
}

} // namespace
} // namespace narravel::test
