// Preferences, folders, time and the random source.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/folders.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "support/log_capture.h"

namespace narravel::platform {
namespace {

namespace fs = std::filesystem;

// Preferences and Folders keep static state shared by the whole process, so each test gets a
// folder of its own and resets both on the way in and out.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds a '/' ("Case/0"): as a folder name it would leave its parent.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        folder = fs::temp_directory_path() /
                 ("narravel_prefs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + test);
        // A run that was cut short may have left files here, and they would be read as saved
        // preferences.
        fs::remove_all(folder);
        Folders::SetPersistentData(folder / "data");
        // Drops the values held in memory, so the next access reads from the folder set just
        // above.
        Preferences::Reset();
    }
    void TearDown() override {
        Preferences::Reset();
        Folders::Reset();
        fs::remove_all(folder);
    }
    fs::path File() const { return folder / "data" / Preferences::kFileName; }
    void WriteFile(const std::string& text) {
        // The file is written before Preferences has asked for its folder, so the folder may not
        // exist yet. The unnamed stream closes at the end of its statement, so the text is on disk
        // before anything reads it.
        fs::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary) << text;
    }
    fs::path folder;
};

TEST_F(PreferencesTest, ValuesSurviveSaveAndAFreshRead) {
    Preferences::SetString("uuid", "a1b2");
    Preferences::SetString("name", "日本語 \"quoted\"");
    Preferences::SetInt("ep_count", 42);
    Preferences::SetInt("min", std::numeric_limits<int>::min());
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetFloat("whole", 2.0f);
    ASSERT_TRUE(Preferences::Save());
    ASSERT_TRUE(fs::exists(File()));
    // No temporary file may stay beside the saved one after a successful save.
    EXPECT_FALSE(fs::exists(File().string() + ".tmp"));

    Preferences::Reset(); // forget memory: everything below comes from the file
    EXPECT_EQ(Preferences::GetString("uuid"), "a1b2");
    EXPECT_EQ(Preferences::GetString("name"), "日本語 \"quoted\"");
    EXPECT_EQ(Preferences::GetInt("ep_count"), 42);
    EXPECT_EQ(Preferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.25f);
    // A whole float written as a plain 2 would come back as an integer, and because types are not
    // converted on reading, the default of -1 would be returned.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("whole", -1), 2.0f) << "a whole float stays a float";
    EXPECT_TRUE(Preferences::HasKey("uuid"));
}

TEST_F(PreferencesTest, UnsavedChangesAreLostAndDeletionsPersist) {
    Preferences::SetInt("kept", 1);
    Preferences::SetInt("dropped", 2);
    Preferences::Save();
    Preferences::DeleteKey("dropped");
    Preferences::SetInt("unsaved", 3);
    // Writes the deletion and the new key together. Despite its name, "unsaved" is therefore in
    // the file; "lost" is set after this and exists in memory alone until Reset drops it.
    Preferences::Save();
    Preferences::SetInt("lost", 4);
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("kept"), 1);
    EXPECT_FALSE(Preferences::HasKey("dropped"));
    EXPECT_EQ(Preferences::GetInt("unsaved"), 3);
    EXPECT_FALSE(Preferences::HasKey("lost"));
    Preferences::DeleteAll();
    // Clearing everything is a change in memory like the others and needs a save to reach the
    // file.
    Preferences::Save();
    Preferences::Reset();
    EXPECT_FALSE(Preferences::HasKey("kept"));
}

TEST_F(PreferencesTest, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    Preferences::SetString("s", "text");
    Preferences::SetInt("i", 7);
    Preferences::SetFloat("f", 1.5f);
    EXPECT_EQ(Preferences::GetInt("s", -1), -1);
    EXPECT_EQ(Preferences::GetString("i", "d"), "d");
    // 1.5 is not cut down to 1, and in the check below the integer 7 is not widened to 7.0: a
    // value is returned just for the type it was stored as.
    EXPECT_EQ(Preferences::GetInt("f", -1), -1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("i", -1), -1);
    EXPECT_EQ(Preferences::GetString("missing"), "");
    Preferences::SetInt("s", 3); // a key holds one type at a time
    EXPECT_EQ(Preferences::GetString("s", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("s"), 3);
}

struct BadFileCase {
    const char* name;
    const char* text;
    // Whether reading the file should log an error. A well-formed object whose values have
    // unusable types does not count as a broken file; those entries are just skipped.
    bool logged;
};

class PreferencesBadFile : public PreferencesTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PreferencesBadFile, IsLoggedReadAsEmptyAndReplacedOnSave) {
    WriteFile(GetParam().text);
    test::LogCapture logs;
    // The first access since the reset, and so the one that reads the file. The log capture has to
    // be in place before it.
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(logs.Count(LogLevel::Error) > 0, GetParam().logged);
    Preferences::SetInt("a", 1);
    // A broken file does not block saving: it is replaced by a good one, which the fresh read
    // below confirms.
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, PreferencesBadFile,
                         ::testing::Values(BadFileCase{"Empty", "", true}, BadFileCase{"Truncated", "{\"a\": 1", true},
                                           BadFileCase{"NotAnObject", "[1, 2]", true},
                                           BadFileCase{"Garbage", "\x01\x02\xff", true},
                                           BadFileCase{"UnusableValuesOnly", "{\"a\": [1], \"b\": null}", false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(PreferencesTest, OutOfRangeIntegersFromTheFileSaturate) {
    // The last number is the largest unsigned 64-bit value. It does not fit a signed 64-bit
    // integer either, where a plain conversion would turn it into -1, so it needs care beyond the
    // other two.
    WriteFile(R"({"big": 99999999999, "small": -99999999999, "huge": 18446744073709551615})");
    EXPECT_EQ(Preferences::GetInt("big"), std::numeric_limits<int>::max());
    EXPECT_EQ(Preferences::GetInt("small"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("huge"), std::numeric_limits<int>::max());
}

TEST_F(PreferencesTest, NonFiniteFloatsAreRefused) {
    test::LogCapture logs;
    // JSON has no way to write infinity, so the value is turned away when it is set and not when
    // the file is saved.
    Preferences::SetFloat("f", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Preferences::HasKey("f"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "non-finite"));
}

TEST_F(PreferencesTest, SaveFailsCleanlyWhenTheFolderCannotBeWritten) {
    // A file where the folder should be.
    fs::create_directories(folder);
    std::ofstream(folder / "blocker") << "x";
    // The path names an existing file, so no folder can be made there. The save has to report this
    // through its result and the log.
    Folders::SetPersistentData(folder / "blocker");
    test::LogCapture logs;
    Preferences::SetInt("a", 1);
    EXPECT_FALSE(Preferences::Save());
    EXPECT_TRUE(logs.ContainsError("Preferences: unable to write"));
}

TEST(FoldersTest, OverriddenFoldersAreCreatedOnDemand) {
    fs::path base = fs::temp_directory_path() / "narravel_folders_test";
    fs::remove_all(base);
    // Two levels are missing, so creating the folder on demand has to create its parents too.
    Folders::SetPersistentData(base / "p" / "deep");
    Folders::SetTemporaryCache(base / "c");
    EXPECT_EQ(Folders::PersistentData(), base / "p" / "deep");
    EXPECT_TRUE(fs::is_directory(base / "p" / "deep"));
    EXPECT_EQ(Folders::TemporaryCachePath(), (base / "c").string());
    EXPECT_TRUE(fs::is_directory(base / "c"));
    Folders::Reset();
    EXPECT_NE(Folders::PersistentData(), base / "p" / "deep");
    fs::remove_all(base);
}

TEST(TimeTest, ScaleCapAndManualClock) {
    auto clock = std::make_unique<ManualClock>(0.5);
    // Taken before the clock is moved into the world. Moving the pointer leaves the clock where it
    // is, so the reference holds for as long as the world does.
    ManualClock& c = *clock;
    World world(std::move(clock));
    Time& t = world.GetTime();
    EXPECT_EQ(t.FrameCount(), 0);
    world.Tick();
    EXPECT_FLOAT_EQ(t.DeltaTime(), 0.5f);
    t.SetTimeScale(0.5f);
    // Applies to the next tick alone; the one after it returns to the step of 0.5.
    c.SetNextDelta(1.0);
    world.Tick();
    EXPECT_FLOAT_EQ(t.UnscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(t.DeltaTime(), 0.5f);
    // Game time adds scaled steps: 0.5 at scale 1 plus 1.0 at scale 0.5 gives 1.0. Unscaled time
    // adds 0.5 and 1.0 to 1.5.
    EXPECT_DOUBLE_EQ(t.GameTime(), 1.0);
    EXPECT_DOUBLE_EQ(t.UnscaledTime(), 1.5);
    t.SetMaximumDeltaTime(0.1);
    world.Tick(); // back to the 0.5 step, capped
    // The cap limits the unscaled step itself, before the time scale comes in.
    EXPECT_FLOAT_EQ(t.UnscaledDeltaTime(), 0.1f);
    test::LogCapture logs;
    // A negative scale is refused with a warning, and the previous 0.5 stays in force.
    t.SetTimeScale(-1);
    EXPECT_FLOAT_EQ(t.TimeScale(), 0.5f);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "time scale"));
    // A step that is not a number counts as zero, so it cannot spoil the running totals. The frame
    // is still counted, which makes four.
    world.Tick(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(t.DeltaTime(), 0);
    EXPECT_EQ(world.FrameCount(), 4);
    t.SetTargetFrameRate(30);
    EXPECT_EQ(t.TargetFrameRate(), 30);
}

// Gives the same draw each time, so that the lowest and highest possible draws can be tested
// exactly.
class FixedSource : public RandomSource {
public:
    explicit FixedSource(uint32_t v) : v_(v) {}
    uint32_t NextUInt() override { return v_; }
    uint32_t v_;
};

TEST(RandomTest, SeedingRepeatsAndTheOverrideDecides) {
    Random::Seed(1234);
    uint32_t a = Random::NextUInt();
    float b = Random::Value();
    Random::Seed(1234);
    EXPECT_EQ(Random::NextUInt(), a);
    EXPECT_EQ(Random::Value(), b);

    Random::SetSource(std::make_shared<FixedSource>(0));
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Range(5, 10), 5);
    // The highest draw maps to exactly 1.0, so Value includes both of its ends. The integer Range,
    // in contrast, leaves out its upper bound.
    Random::SetSource(std::make_shared<FixedSource>(0xFFFFFFFFu));
    EXPECT_EQ(Random::Value(), 1.0f);
    EXPECT_EQ(Random::Range(2.0f, 1.0f), 2.0f);
    EXPECT_EQ(Random::Range(3, 3), 3) << "empty range";

    // Seeding also replaces the fixed source. With that still in place each draw would be the
    // same, and `seen` could not gather five values.
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The width of this range does not fit an int, so subtracting the bounds as int would
        // overflow.
        int v = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(v, std::numeric_limits<int>::max());
        seen.insert(Random::Range(-2, 3));
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // Seven is not a multiple of the four bytes in one draw, so a fill that stored whole draws
    // would run past the end of the array.
    uint8_t bytes[7] = {};
    Random::Bytes(bytes, sizeof bytes);
    // Null takes the override away and leaves a working source behind, so later tests do not
    // inherit one set here.
    Random::SetSource(nullptr);
    EXPECT_GE(Random::Value(), 0.0f);
}

} // namespace
} // namespace narravel::platform
