// The settings file "cfg.dat": defaults on a first start or a bad file, fields missing from an older file,
// the remembered path that is never stored, and a save without a path.
#include <unistd.h>

#include <gtest/gtest.h>

#include "drama/file_store.h"
#include "drama/local_user_settings.h"
#include "drama/record_serializer.h"
#include "platform/core/folders.h"
#include "support/log_capture.h"
#include "support/test_records.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using player::FileStore;
using player::orlenna::LocalUserSettings;

// Gives each test an empty persistent folder, so a first Load finds no "cfg.dat". The tests here
// are plain TEST_F, so their names have no slashes and can go into the folder name unchanged.
class LocalUserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("narravel_settings_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        platform::Folders::SetPersistentData(base);
    }
    void TearDown() override {
        platform::Folders::Reset();
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    // Exact float comparison is right here: the values come from the defaults and have not been
    // through any arithmetic.
    void ExpectDefaults(const LocalUserSettings& s) {
        EXPECT_EQ(s.mainVolume, 1.0f);
        EXPECT_EQ(s.textBackgroundAlpha, 0.6f);
        EXPECT_EQ(s.autoModeSpeed, 0.5f);
        EXPECT_TRUE(s.typeAnimation);
        EXPECT_FALSE(s.language.has_value());
        EXPECT_EQ(s.lastAskedForReviewTime, 0);
        EXPECT_FALSE(s.userReviewedAsPerfect);
    }
    fs::path base;
};

TEST_F(LocalUserSettingsTest, FirstStartGivesDefaultsAndRemembersThePath) {
    // A missing file is no failure. Load still gives an object and notes the path in it, which a
    // later Save needs.
    const auto s = LocalUserSettings::Load("cfg.dat");
    ASSERT_TRUE(s);
    ExpectDefaults(*s);
    EXPECT_EQ(s->Path(), "cfg.dat");
}

TEST_F(LocalUserSettingsTest, SaveAndLoadKeepEveryStoredFieldButNotThePath) {
    auto s = LocalUserSettings::Load("cfg.dat");
    s->mainVolume = 0.25f;
    s->typeAnimation = false;
    s->language = "ja";
    // Fits in a signed 32-bit integer, whose largest value is 2,147,483,647; the record format
    // writes integers at that width.
    s->lastAskedForReviewTime = 1767052800;
    s->userReviewedAsPerfect = true;
    ASSERT_TRUE(s->Save());

    const auto back = LocalUserSettings::Load("cfg.dat");
    EXPECT_EQ(back->mainVolume, 0.25f);
    EXPECT_FALSE(back->typeAnimation);
    EXPECT_EQ(back->language, "ja");
    EXPECT_EQ(back->lastAskedForReviewTime, 1767052800);
    EXPECT_TRUE(back->userReviewedAsPerfect);

    // ReadBytes has already taken off the store's own envelope, so these bytes begin with the
    // record header, where byte 5 is the compression code.
    const auto bytes = FileStore::ReadBytes("cfg.dat");
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[5], 2); // deflate
    // The untyped read shows every field that is in the file, including one that a typed read
    // might pass over.
    const auto tree = drama::RecordSerializer::Deserialize(*bytes);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Find("$type")->text, "Narravel.Player.Orlenna.LocalUserSettings");
    EXPECT_EQ(tree->fields.size(), 8u); // "$type" and the seven fields
    // The path has to come from the argument of Load, so a file that is copied elsewhere does not
    // carry its old location along.
    EXPECT_EQ(tree->Find("path"), nullptr);
}

TEST_F(LocalUserSettingsTest, OlderRecordWithoutTypeAnimationUnderAnotherNameKeepsItsDefault) {
    TestBytes body;
    // One type with the single member "language" and an empty string pool. The type name differs
    // from the class, and the read must go by the type that was asked for.
    body.Int(1).Str("Narravel.Player.Orlenna.OldSettings").Raw({1}).Str("language").Int(0);
    // Type index 0 opens the root object; 0xFA starts an inline string.
    body.Raw({0, 0xFA}).Str("fr");
    ASSERT_TRUE(FileStore::WriteBytes("cfg.dat", body.AsFile()));
    const auto s = LocalUserSettings::Load("cfg.dat");
    EXPECT_EQ(s->language, "fr");
    EXPECT_TRUE(s->typeAnimation);
    EXPECT_EQ(s->textBackgroundAlpha, 0.6f);
}

TEST_F(LocalUserSettingsTest, DamagedRecordGivesDefaults) {
    LogCapture quiet;
    TestBytes body;
    // The pool promises five strings and the data ends there. The store's CRC matches, so only the
    // record reader can notice.
    body.Int(1).Str("Narravel.Player.Orlenna.LocalUserSettings").Raw({1}).Str("language").Int(5);
    ASSERT_TRUE(FileStore::WriteBytes("cfg.dat", body.AsFile())); // a good envelope around a cut record
    ExpectDefaults(*LocalUserSettings::Load("cfg.dat"));
}

TEST_F(LocalUserSettingsTest, SaveWithoutAPathWritesNothing) {
    LocalUserSettings s;
    EXPECT_FALSE(s.Save());
    // The folder may be missing or empty. The existence test comes first because is_empty throws
    // for a path that does not exist.
    EXPECT_FALSE(fs::exists(FileStore::RootFolder()) && !fs::is_empty(FileStore::RootFolder()));
}

} // namespace
} // namespace narravel::test
