/*
 * Drives a save store against a real temporary folder and checks what reaches the disk, and when.
 * The fixture points the platform's persistent folder at a directory named after the running test,
 * so tests of different names share no files. Many tests load, set a record, delete what was
 * written, and then step Update with fixed frame times to see whether a new file appears. Results
 * are read back through FileStore and RecordSerializer instead of the store, so the checks see the
 * stored bytes and not the record the store holds in memory.
 */
#include "drama/save_data_store.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drama/file_store.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/core/folders.h"
#include "platform/core/time.h"
#include "support/log_capture.h"

namespace narravel::player::orlenna {
namespace {

namespace fs = std::filesystem;

// Leaves commandId and both variable maps unset, so a value found there later must have come from
// the test or the store.
std::shared_ptr<SaveData> Progress(std::string nick, std::string episode, std::string chapter) {
    auto data = std::make_shared<SaveData>();
    data->nickName = std::move(nick);
    data->episodeId = std::move(episode);
    data->chapterId = std::move(chapter);
    return data;
}

class SaveDataStoreTest : public ::testing::Test {
protected:
    // The folder is emptied first because a run that was aborted before TearDown leaves its files
    // behind. The variable source returns the address of live_, so a test may change the map at
    // any time and the next save sees the new content.
    void SetUp() override {
        drama::RegisterDramaRecords();
        root_ = fs::temp_directory_path() /
                ("narravel_save_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        platform::Folders::SetPersistentData(root_);
        store_.SetVariableSource([this] { return &live_; });
    }
    void TearDown() override {
        platform::Folders::Reset();
        fs::remove_all(root_);
    }

    // What a fresh store reads from the folder's file (or nothing when it is absent).
    std::shared_ptr<data::LocalSaveData> ReadBack(const std::string& path = "en/save.data") {
        const auto bytes = FileStore::ReadBytes(path);
        if (!bytes) return nullptr;
        return drama::RecordSerializer::Deserialize<data::LocalSaveData>(*bytes);
    }
    bool Written(const std::string& path = "en/save.data") { return FileStore::ReadBytes(path).has_value(); }
    // A failed ASSERT returns only from this helper. The calling test carries on and then fails at
    // its own checks.
    void WriteFile(const std::string& path, const data::LocalSaveData& local) {
        const auto bytes = drama::RecordSerializer::Serialize(local, {.compression = drama::Compression::Deflate});
        ASSERT_TRUE(bytes && FileStore::WriteBytes(path, *bytes));
    }
    // Loads, sets a record and forgets the files, so later checks see only new writes.
    void LoadWithProgress() {
        // SetData writes at once on a loaded store, which is why the files are removed afterwards.
        // The record itself stays in memory, so a later save still has something to write.
        store_.Load("user-1", "en");
        store_.SetData(Progress("Mia", "ep1", "ch1"));
        fs::remove_all(root_ / "usrdata");
    }

    fs::path root_;
    // Declared before store_, so it is destroyed after it and the pointer handed out by the
    // variable source stays valid for the store's whole life.
    SaveData::VariableMap live_;
    SaveDataStore store_;
};

TEST_F(SaveDataStoreTest, OlderRootFileIsReadAndNextSaveGoesToTheFolder) {
    data::LocalSaveData old;
    old.userId = "someone-else";
    old.data = Progress("Mia", "ep1", "ch2");
    old.data->commandId = "c7";
    // Goes to the bare file name without the "en" folder. Since no en/save.data exists, Load has
    // to fall back to this file, while Path already names the one in the folder.
    WriteFile("save.data", old);

    store_.Load("user-1", "en");
    ASSERT_NE(store_.GetData(), nullptr);
    EXPECT_EQ(store_.GetData()->commandId, "c7");
    EXPECT_EQ(store_.Local()->userId, "user-1"); // the given user wins over the file's
    EXPECT_EQ(store_.Path(), "en/save.data");

    store_.SaveNow();
    const auto back = ReadBack();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->userId, "user-1");
    EXPECT_EQ(back->data->chapterId, "ch2");

    // The stored form: a deflate-compressed record file under the stored type names.
    const auto bytes = FileStore::ReadBytes("en/save.data");
    // The size check keeps index 5 in range. That byte of the record file holds the compression
    // kind.
    ASSERT_TRUE(bytes && bytes->size() > 6);
    EXPECT_EQ((*bytes)[5], static_cast<uint8_t>(drama::Compression::Deflate));
    const auto tree = drama::RecordSerializer::Deserialize(*bytes);
    ASSERT_TRUE(tree);
    // These names are part of the stored form: files written earlier carry them, so a renamed
    // registration has to fail here.
    EXPECT_EQ(tree->Find("$type")->text, "Data.LocalSaveData");
    EXPECT_EQ(tree->Find("data")->Find("$type")->text, "Narravel.Player.Orlenna.SaveData");
}

TEST_F(SaveDataStoreTest, UnloadedStoreWritesNothing) {
    EXPECT_EQ(store_.GetData(), nullptr);
    EXPECT_FALSE(store_.HasData());
    // Without a Load there is no file to save to, so SetData, which otherwise writes at once, must
    // leave the disk alone and SaveNow must return false.
    store_.SetData(Progress("Mia", "ep1", "ch1"));
    EXPECT_FALSE(store_.SaveNow());
    EXPECT_FALSE(fs::exists(root_ / "usrdata"));
}

TEST_F(SaveDataStoreTest, MissingOrRejectedFileStartsFresh) {
    test::LogCapture log;
    // An absent file is the normal first start and logs no error. The rejected file below does log
    // one, yet ends in the same state: an envelope for the given user with no record in it.
    store_.Load("u", "en");
    EXPECT_EQ(store_.GetData(), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);

    // A good envelope whose payload is no record file.
    const std::string junk = "not a record";
    ASSERT_TRUE(FileStore::WriteText("en/save.data", junk));
    store_.Load("u", "en");
    EXPECT_TRUE(log.ContainsError("Unable to load save data "));
    ASSERT_NE(store_.Local(), nullptr);
    EXPECT_EQ(store_.GetData(), nullptr);
    EXPECT_EQ(store_.Local()->userId, "u");
}

TEST_F(SaveDataStoreTest, FolderOutsideTheStoreIsRefused) {
    test::LogCapture log;
    store_.Load("u", "../escape");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "save folder"));
    EXPECT_EQ(store_.Path(), "save.data");
    store_.SetData(Progress("Mia", "ep1", "ch1"));
    EXPECT_TRUE(Written("save.data"));
    // The files live in usrdata, so "../escape" would resolve to this path next to it. The refused
    // folder falls back to the plain save.data, and saving keeps working there.
    EXPECT_FALSE(fs::exists(root_ / "escape"));
}

TEST_F(SaveDataStoreTest, SameCommandDelayedIsIgnoredButImmediateAlwaysWrites) {
    LoadWithProgress();
    int saved = 0;
    store_.SetCommandId("c1", false, [&] { ++saved; });
    EXPECT_EQ(saved, 1);
    // Removes the file of the immediate write, so that a file found later can only come from the
    // delayed request.
    fs::remove_all(root_ / "usrdata");

    // The id equals the held one, so the whole request is dropped: no timer starts and its
    // callback never runs. The 20 frames of 0.2 s make 4 s, twice the 2 s delay, so a timer
    // started by mistake would have fired.
    store_.SetCommandId("c1", true, [&] { ++saved; });
    EXPECT_FALSE(store_.IsWritePending());
    for (int frame = 0; frame < 20; ++frame)
        store_.Update(0.2f);
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(Written());

    // An immediate request skips the comparison of ids, so it writes and calls back even though
    // nothing changed.
    store_.SetCommandId("c1", false, [&] { ++saved; });
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(ReadBack()->data->commandId, "c1");
}

TEST_F(SaveDataStoreTest, SixthDelayedRequestWritesAtOnceAndRunsOnlyItsOwnCallback) {
    LoadWithProgress();
    std::string called;
    for (int i = 1; i <= 5; ++i) {
        // The number is captured by value because the callback may run after the loop variable is
        // gone.
        store_.SetCommandId("c" + std::to_string(i), true, [&called, i] { called += std::to_string(i); });
    }
    EXPECT_EQ(store_.DelayedCount(), 5);
    EXPECT_FALSE(Written());
    // Five requests may wait. The sixth writes inside this call, without any Update, and so bounds
    // how long a steady stream of requests can put off the write by restarting the timer.
    store_.SetCommandId("c6", true, [&] { called += "6"; });
    EXPECT_EQ(called, "6"); // the earlier callbacks were replaced: one write, one callback
    // Runs well past the delay to show that the write at once also cleared the timer and left no
    // second write behind.
    for (int frame = 0; frame < 20; ++frame)
        store_.Update(0.2f);
    EXPECT_EQ(called, "6");
    EXPECT_EQ(store_.DelayedCount(), 0);
    EXPECT_FALSE(store_.IsWritePending());
    EXPECT_EQ(ReadBack()->data->commandId, "c6");

    // The count starts again: the next request waits for the timer.
    store_.SetCommandId("c7", true, nullptr);
    EXPECT_EQ(store_.DelayedCount(), 1);
    EXPECT_TRUE(store_.IsWritePending());
}

TEST_F(SaveDataStoreTest, ALaterDelayedRequestReplacesThePendingCallback) {
    LoadWithProgress();
    std::string called;
    store_.SetCommandId("c1", true, [&] { called += "1"; });
    // Both ids go into the held record, so the single write stores the later one. Only the
    // callback of the first request is lost.
    store_.SetCommandId("c2", true, [&] { called += "2"; });
    for (int frame = 0; frame < 20; ++frame)
        store_.Update(0.2f);
    EXPECT_EQ(called, "2");
    EXPECT_EQ(ReadBack()->data->commandId, "c2");
}

TEST_F(SaveDataStoreTest, WithoutAVariableSourceNothingIsWrittenAndTheFailureIsLogged) {
    SaveDataStore bare;
    test::LogCapture log;
    bare.Load("user-1", "en");
    // Already tries to write and fails, as the store cannot take the live variables without a
    // source. SaveNow then reports the same failure through its return value.
    bare.SetData(Progress("Mia", "ep1", "ch1"));
    EXPECT_FALSE(bare.SaveNow());
    EXPECT_TRUE(log.ContainsError("no variable source"));
    EXPECT_TRUE(bare.LastWriteFailed());
    EXPECT_FALSE(Written());
}

TEST_F(SaveDataStoreTest, DelayedWriteWaitsTenLongFrames) {
    LoadWithProgress();
    // The clock is set to frames of a full second, but the write comes only on the tenth update.
    // With a delay of 2 s each frame thus counts for 0.2 s, so one long hitch cannot use up the
    // whole delay.
    platform::ManualClock clock(1.0);
    int saved = 0;
    store_.SetCommandId("c1", true, [&] { ++saved; });
    for (int frame = 1; frame <= 9; ++frame) {
        store_.Update(static_cast<float>(clock.NextFrameDelta()));
        ASSERT_EQ(saved, 0) << "frame " << frame;
    }
    EXPECT_FALSE(Written());
    store_.Update(static_cast<float>(clock.NextFrameDelta()));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ReadBack()->data->commandId, "c1");
    // A countdown of -1 means that no write is waiting.
    EXPECT_EQ(store_.Countdown(), -1);
}

TEST_F(SaveDataStoreTest, EachDelayedRequestRestartsTheTimerAndOddFramesCountAsNothing) {
    LoadWithProgress();
    platform::ManualClock clock(0.5);
    int saved = 0;
    store_.SetCommandId("c1", true, [&] { ++saved; });
    store_.Update(static_cast<float>(clock.NextFrameDelta()));
    store_.Update(static_cast<float>(clock.NextFrameDelta()));
    // Two frames have taken the countdown from 2.0 to 1.6, and this request puts it back to 2.0.
    store_.SetCommandId("c2", true, [&] { ++saved; }); // back to 2 s
    store_.Update(-5.0f);
    // Subtracting NaN would turn the countdown into NaN, which compares false with everything, so
    // the write would never come due. The negative time would lengthen the wait. Both must leave
    // it at 2.0.
    store_.Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(store_.Countdown(), 2.0f);
    // Nine frames of 0.2 s use up 1.8 s, which leaves 0.2 s for the tenth.
    for (int frame = 0; frame < 9; ++frame)
        store_.Update(static_cast<float>(clock.NextFrameDelta()));
    EXPECT_EQ(saved, 0);
    store_.Update(static_cast<float>(clock.NextFrameDelta()));
    EXPECT_EQ(saved, 1); // one write, and only the latest request's callback
    EXPECT_EQ(ReadBack()->data->commandId, "c2");
}

TEST_F(SaveDataStoreTest, SaveTakesLiveVariablesWithoutPlayer) {
    LoadWithProgress();
    live_ = {{"gold", "10"}, {"player", "Mia"}, {"met_ann", "1"}};
    auto data = store_.GetData();
    // GetData hands out the held record itself, so this change reaches the next save without
    // another SetData.
    data->variablesInit = SaveData::VariableMap{{"player", "Mia"}, {"gold", "0"}};
    store_.SaveNow();
    const auto back = ReadBack();
    ASSERT_TRUE(back->data->variables && back->data->variablesInit);
    // The "player" entry is left out of both maps in the file, for the live variables as well as
    // for the initial ones.
    EXPECT_EQ(*back->data->variables, (SaveData::VariableMap{{"gold", "10"}, {"met_ann", "1"}}));
    EXPECT_EQ(*back->data->variablesInit, (SaveData::VariableMap{{"gold", "0"}}));
    EXPECT_EQ(live_.count("player"), 1u); // the live variables are not touched
}

TEST_F(SaveDataStoreTest, UpdateProgressReplacesOnlyAnotherEpisodeOrChapter) {
    LoadWithProgress();
    live_ = {{"gold", "10"}};
    // The immediate save also copies the live variables into the held record, which is where the
    // "gold" checked below comes from.
    store_.SetCommandId("c5", false, nullptr);

    store_.UpdateProgress(Progress("Mia", "ep1", "ch1")); // same place: held record kept
    EXPECT_EQ(store_.GetData()->commandId, "c5");
    EXPECT_EQ(store_.GetData()->variables->at("gold"), "10");

    // Differs from the held chapter only in case and still counts as another one, unlike in
    // SaveData::Compare, which ignores case. The new record replaces the held one, so commandId is
    // gone, and it is written at once.
    store_.UpdateProgress(Progress("Mia", "ep1", "CH1")); // case counts here
    EXPECT_EQ(store_.GetData()->chapterId, "CH1");
    EXPECT_FALSE(store_.GetData()->commandId.has_value());
    EXPECT_EQ(ReadBack()->data->chapterId, "CH1");
}

TEST_F(SaveDataStoreTest, HasDataNeedsANickName) {
    store_.Load("u", "en");
    EXPECT_FALSE(store_.HasData());
    // A new record has no nickName at all. What counts is whether the field is present, not
    // whether it has text, as the empty name below shows.
    store_.SetData(std::make_shared<SaveData>());
    EXPECT_FALSE(store_.HasData());
    store_.SetData(Progress("", "ep1", "ch1")); // empty, but present
    EXPECT_TRUE(store_.HasData());
}

TEST_F(SaveDataStoreTest, LoadWritesAPendingSaveToTheOldFileFirst) {
    LoadWithProgress();
    store_.SetCommandId("c9", true, nullptr);
    // Must write the waiting c9 under the old path before switching folders, or the change would
    // be lost or end up in the wrong file. Neither fr/save.data nor an older root file exists, so
    // the store ends without a record.
    store_.Load("u", "fr");
    EXPECT_EQ(ReadBack("en/save.data")->data->commandId, "c9");
    EXPECT_FALSE(store_.IsWritePending());
    EXPECT_EQ(store_.GetData(), nullptr);
}

TEST_F(SaveDataStoreTest, FailedWriteIsReportedAndRetriedUntilItLands) {
    LoadWithProgress();
    test::LogCapture log;
    // A folder where the new file has to go makes every write fail.
    fs::create_directories(root_ / "usrdata" / "en" / "save.data.writing" / "x");
    int saved = 0;
    store_.SetCommandId("c1", false, [&] { ++saved; });
    // The callback reports that the request was dealt with, not that the file was written.
    // LastWriteFailed tells the difference.
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(store_.LastWriteFailed());
    EXPECT_TRUE(log.ContainsError("Unable to write save data"));
    EXPECT_TRUE(store_.IsWritePending());

    // Ten frames of 0.2 s make up one full delay, after which the store tries again. The error
    // count stays at 1, so a lasting failure does not fill the log.
    for (int frame = 0; frame < 10; ++frame)
        store_.Update(0.2f); // retry fails too, quietly
    EXPECT_TRUE(store_.LastWriteFailed());
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);

    // With the obstacle gone the next retry succeeds by itself, without a new request, and clears
    // both the failure and the pending state.
    fs::remove_all(root_ / "usrdata" / "en" / "save.data.writing");
    for (int frame = 0; frame < 10; ++frame)
        store_.Update(0.2f);
    EXPECT_FALSE(store_.LastWriteFailed());
    EXPECT_FALSE(store_.IsWritePending());
    EXPECT_EQ(ReadBack()->data->commandId, "c1");
}

TEST(SaveDataCompareTest, IdsIgnoreCaseVariablesDoNotCount) {
    SaveData a;
    a.nickName = "Mia";
    a.episodeId = "EP1";
    a.chapterId = "ch1";
    a.commandId = "Cmd";
    a.variables = SaveData::VariableMap{{"gold", "1"}};
    SaveData b = a;
    b.nickName = "mia";
    b.episodeId = "ep1";
    b.commandId = "cMD";
    // One side now has variables and the other has none, and the records must still compare equal.
    b.variables.reset();
    EXPECT_TRUE(a.Compare(&b));
    EXPECT_FALSE(a.Compare(nullptr));
    b.commandId.reset(); // none against a text
    EXPECT_FALSE(a.Compare(&b));
    a.commandId.reset(); // none against none
    EXPECT_TRUE(a.Compare(&b));
}

} // namespace
} // namespace narravel::player::orlenna
