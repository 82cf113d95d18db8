/*
 * Checks how device ids are made, backed up and restored, how crash breadcrumbs are shortened, and
 * how game-services sign-in ends, with scripted platform services and a real temporary folder. The
 * ids live in the preferences as "uuid" and "guid", with a copy of both in the file "ug".
 * Constructing GameServicesAuth creates or restores them, so several tests build one only for that
 * effect. Sign-in then hands the user id to a callback and leaves a short breadcrumb in the crash
 * reporter, where the tests read it.
 */
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "api/client/android_device_info.h"
#include "api/client/crash_report_metadata.h"
#include "api/client/device_identity.h"
#include "api/client/game_services_auth.h"
#include "drama/file_store.h"
#include "platform/core/folders.h"
#include "platform/core/preferences.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/device_info.h"
#include "platform/services/game_services.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using api::CrashReportMetadata;
using api::DeviceIdentity;
using api::GameServicesAuth;

// Folders, preferences and the installed services are reached through static calls and shared by
// the whole process, so each test starts by replacing or clearing them.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folder.
        base = fs::temp_directory_path() / ("narravel_device_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        // Set before the preferences are touched, because their file lives in this folder.
        platform::Folders::SetPersistentData(base);
        platform::Preferences::DeleteAll();
        reporter = std::make_shared<platform::MemoryCrashReporter>();
        platform::CrashReporter::Install(reporter);
        services = std::make_shared<platform::ScriptedGameServices>();
        platform::GameServices::Install(services);
    }
    void TearDown() override {
        platform::Preferences::DeleteAll();
        platform::Folders::Reset();
        // With an error code the removal does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    // No value means that no breadcrumb was written, which differs from an empty one.
    std::optional<std::string> Crumb() const { return reporter->Value(CrashReportMetadata::kGameServicesKey); }

    fs::path base;
    std::shared_ptr<platform::MemoryCrashReporter> reporter;
    std::shared_ptr<platform::ScriptedGameServices> services;
};

// The whole string must be 32 lowercase hex digits, so the hyphenated form of a GUID does not
// pass.
bool IsId(const std::string& s) { return std::regex_match(s, std::regex("[0-9a-f]{32}")); }

TEST_F(DeviceTest, IdsAreMadeOnceSavedAndKeptWhateverTheirForm) {
    EXPECT_EQ(DeviceIdentity::GetUuid(), "");
    EXPECT_FALSE(platform::Preferences::HasKey("uuid")) << "a plain read creates nothing";
    std::string uuid = DeviceIdentity::GetOrCreateUuid();
    std::string guid = DeviceIdentity::GetOrCreateGuid();
    EXPECT_TRUE(IsId(uuid)) << uuid;
    EXPECT_TRUE(IsId(guid)) << guid;
    EXPECT_NE(uuid, guid);
    EXPECT_EQ(DeviceIdentity::GetOrCreateUuid(), uuid);
    EXPECT_TRUE(fs::exists(base / platform::Preferences::kFileName)) << "saved before the call returned";
    // A stored id is returned as it stands, without a check of its form; replacing it would give
    // an existing device a new identity.
    platform::Preferences::SetString("uuid", "Not-A-Guid");
    EXPECT_EQ(DeviceIdentity::GetOrCreateUuid(), "Not-A-Guid");
    EXPECT_EQ(DeviceIdentity::GetHashString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The argument is appended to the stored uuid with no separator, so "Not-A-Guid" and "x" are
    // hashed as "Not-A-Guidx".
    EXPECT_EQ(DeviceIdentity::GetOrCreateDebugUUID("x"), DeviceIdentity::GetHashString("Not-A-Guidx"));
}

TEST_F(DeviceTest, BreadcrumbsAreCutAtTheLimitAndNeverFail) {
    CrashReportMetadata::SetUi(std::string(1025, 'a'));
    EXPECT_EQ(reporter->Value("ui")->size(), 1024u);
    CrashReportMetadata::SetUi(std::string(1024, 'b'));
    EXPECT_EQ(*reporter->Value("ui"), std::string(1024, 'b'));
    // A missing value is recorded as an empty one, so the key exists afterwards.
    CrashReportMetadata::SetSuspend(std::nullopt);
    EXPECT_EQ(reporter->Value("suspend"), "");
    CrashReportMetadata::SetUi("sh");
    CrashReportMetadata::SetUi("");
    EXPECT_EQ(reporter->Value("ui"), "");
    // The limit counts UTF-16 code units and the cut falls between characters: "é" is two bytes and one
    // unit, U+1F600 four bytes and two units.
    struct Cut {
        const char* name;
        // In PairAcrossTheLimit, 1023 units plus a pair make 1025. Cutting at 1024 would split the
        // pair, so it is dropped whole and 1023 remain. In PairBeforeTheLimit, 1022 plus 2 fill
        // the limit exactly and only the "b" goes.
        std::string value, kept;
    } cuts[] = {
        {"TwoByteCharacters", std::string(1023, 'a') + "\xc3\xa9\xc3\xa9", std::string(1023, 'a') + "\xc3\xa9"},
        {"ThreeByteCharacters", std::string(1023, 'a') + "\xe6\xb5\xb7\xe6\xb5\xb7",
         std::string(1023, 'a') + "\xe6\xb5\xb7"},
        {"PairAcrossTheLimit", std::string(1023, 'a') + "\xf0\x9f\x98\x80", std::string(1023, 'a')},
        {"PairBeforeTheLimit",
         std::string(1022, 'a') + "\xf0\x9f\x98\x80"
                                  "b",
         std::string(1022, 'a') + "\xf0\x9f\x98\x80"},
        {"AllTwoBytes",
         [] {
             std::string s;
             // 1100 characters take 2200 bytes, and the 1024 that are kept take 2048. A limit
             // counted in bytes would have kept only 512.
             for (int i = 0; i < 1100; ++i)
                 s += "\xd0\x96";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 1024; ++i)
                 s += "\xd0\x96";
             return s;
         }()},
    };
    for (const Cut& c : cuts) {
        CrashReportMetadata::SetUi(c.value);
        EXPECT_EQ(*reporter->Value("ui"), c.kept) << c.name;
    }
    reporter->refuse = true;
    CrashReportMetadata::SetUserId("u1"); // dropped, not thrown
    EXPECT_FALSE(reporter->Value("userID"));
}

// The permission bits of a file or folder (-1 when it is missing).
int Mode(const fs::path& path) {
    // lstat looks at a link itself and not at its target. The mask also keeps the setuid, setgid
    // and sticky bits, so an unexpected one of these makes the comparison fail.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The preferences hold the device password and "ug" its backup: neither may be readable to others,
// whatever the umask, also when an older build left the folder and the files open.
TEST_F(DeviceTest, TheDataFolderAndItsFilesAreForTheUserOnly) {
    // Under this mask, files made with default modes come out as 0644 and folders as 0755, so the
    // private modes checked below must have been set on purpose. The mask belongs to the process
    // and is put back at the end.
    const mode_t oldMask = ::umask(022);
    struct Case {
        const char* name;
        bool olderBuildFiles;
    } cases[] = {{"FirstStart", false}, {"FilesOfAnOlderBuild", true}};
    for (const Case& c : cases) {
        fs::remove_all(base);
        platform::Preferences::Reset();
        if (c.olderBuildFiles) {
            fs::create_directories(base / "usrdata");
            fs::permissions(base, fs::perms(0755));
            for (const fs::path& file : {base / platform::Preferences::kFileName, base / "usrdata/ug.backup"}) {
                std::ofstream(file) << "{}";
                fs::permissions(file, fs::perms(0644));
            }
            ASSERT_TRUE(player::FileStore::WriteBytes("ug", std::vector<uint8_t>{1, 2, 3}));
            // The store may have tightened the modes while writing "ug", so the file and then the
            // base folder are opened up again to stand for the older state.
            fs::permissions(base / "usrdata/ug", fs::perms(0644));
            fs::permissions(base, fs::perms(0755));
        }
        {
            GameServicesAuth first(""); // writes both ids to the preferences and to "ug"
        }
        ASSERT_TRUE(player::FileStore::WriteBytes("ug", std::vector<uint8_t>{4, 5, 6})); // and keeps a backup
        platform::Preferences::SetString("x", "y");
        ASSERT_TRUE(platform::Preferences::Save());
        EXPECT_EQ(Mode(base), 0700) << c.name;
        // The existing subfolder keeps the 0755 it was created with under the mask. Others still
        // cannot reach into it, because the base folder above it is 0700.
        EXPECT_EQ(Mode(base / "usrdata"), c.olderBuildFiles ? 0755 : 0700) << c.name << ": inside the private folder";
        for (const fs::path& file :
             {base / platform::Preferences::kFileName, base / "usrdata/ug", base / "usrdata/ug.backup"})
            EXPECT_EQ(Mode(file), 0600) << c.name << ": " << file.filename();
    }
    ::umask(oldMask);
}

TEST_F(DeviceTest, DeviceInformationIsAskedEveryTime) {
    auto info = std::make_shared<platform::ConfiguredDeviceInfo>();
    // A country code that is not known must come through as no value, not as an empty string.
    info->countryCode.reset();
    platform::DeviceInfo::Install(info);
    EXPECT_EQ(api::AndroidDeviceInfo::GetVersionName(), api::AndroidDeviceInfo::GetVersionName());
    // Two reads of the version name cost two queries, so the answer is not cached between calls.
    EXPECT_EQ(info->queries, 2);
    EXPECT_FALSE(api::AndroidDeviceInfo::GetCountryCode());
    EXPECT_EQ(api::AndroidDeviceInfo::GetDeviceName(), "Desktop");
}

TEST_F(DeviceTest, FirstStartWritesTheBackupAndAClearedStoreIsRestored) {
    std::string uuid, guid;
    {
        // The empty argument leaves game services off, yet the ids and their backup are still
        // handled.
        GameServicesAuth auth("");
        uuid = auth.Uuid();
        guid = auth.Guid();
        EXPECT_TRUE(IsId(uuid));
        EXPECT_TRUE(player::FileStore::ReadBytes("ug"));
    }
    EXPECT_EQ(services->activations, 0);
    EXPECT_FALSE(Crumb()) << "game services off: no breadcrumb";
    platform::Preferences::DeleteKey("guid"); // one missing: both come back from the backup
    // The uuid is present but wrong and the guid is missing. The backup replaces both, so the two
    // ids stay a matching pair and "other" is discarded.
    platform::Preferences::SetString("uuid", "other");
    {
        GameServicesAuth auth("");
        EXPECT_EQ(auth.Uuid(), uuid);
        EXPECT_EQ(auth.Guid(), guid);
    }
    platform::Preferences::DeleteAll();
    GameServicesAuth auth("");
    EXPECT_EQ(auth.Uuid(), uuid);
    // Read from the preferences and not from the object, to show that the restored id was also
    // written back.
    EXPECT_EQ(platform::Preferences::GetString("guid"), guid);
}

TEST_F(DeviceTest, ADamagedBackupRestoresNothing) {
    ASSERT_TRUE(player::FileStore::WriteBytes("ug", std::vector<uint8_t>{1, 2, 3, 4, 5}));
    GameServicesAuth auth("");
    EXPECT_TRUE(IsId(auth.Uuid()));
    // New ids were made, but they do not overwrite the backup that could not be read.
    EXPECT_EQ(*player::FileStore::ReadBytes("ug"), (std::vector<uint8_t>{1, 2, 3, 4, 5})) << "existing file kept";
}

TEST_F(DeviceTest, SignInEndsOnceWithItsBreadcrumb) {
    struct Case {
        const char* name;
        std::function<void(platform::ScriptedGameServices&)> script;
        std::optional<std::string> id;
        // The last breadcrumb: "ln" without a local user, "ex" when the start throws, "an" when
        // sign-in is refused or gives no id, else the start of the id, up to four UTF-16 units.
        // "abc" plus a surrogate pair is five units, and the cut would split the pair, so "abc" is
        // left.
        std::string crumb;
    } cases[] = {
        {"NoLocalUser", [](auto& s) { s.hasLocalUser = false; }, std::nullopt, "ln"},
        {"AlreadySignedInShortId",
         [](auto& s) {
             s.hasLocalUser = s.authenticated = true;
             s.userId = "ab";
         },
         std::string("ab"), "ab"},
        {"SignsInLongId",
         [](auto& s) {
             s.hasLocalUser = true;
             s.idAfterSignIn = "abcdefg";
         },
         std::string("abcdefg"), "abcd"},
        {"NonAsciiIdCutBetweenCharacters",
         [](auto& s) {
             s.hasLocalUser = true;
             s.idAfterSignIn = "\xc3\xa9l\xc3\xa8ve-7";
         },
         std::string("\xc3\xa9l\xc3\xa8ve-7"), "\xc3\xa9l\xc3\xa8v"},
        {"SurrogatePairNotSplit",
         [](auto& s) {
             s.hasLocalUser = true;
             s.idAfterSignIn = "abc\xf0\x9f\x98\x80";
         },
         std::string("abc\xf0\x9f\x98\x80"), "abc"},
        {"StartThrows",
         [](auto& s) {
             s.hasLocalUser = true;
             s.throwOnAuthenticate = true;
         },
         std::nullopt, "ex"},
        {"Refused",
         [](auto& s) {
             s.hasLocalUser = true;
             s.succeed = false;
         },
         std::nullopt, "an"},
        {"NoIdAfterSignIn", [](auto& s) { s.hasLocalUser = true; }, std::nullopt, "an"},
    };
    for (const Case& c : cases) {
        // Fresh services for each case keep the activation count at 1 and stop flags set by one
        // script from reaching the next.
        services = std::make_shared<platform::ScriptedGameServices>();
        platform::GameServices::Install(services);
        c.script(*services);
        GameServicesAuth auth("gs");
        EXPECT_EQ(services->activations, 1) << c.name;
        // The constructor writes "pr" over the breadcrumb of the case before, as the reporter is
        // shared by the loop. The final value must therefore come from Authenticate.
        EXPECT_EQ(Crumb(), "pr") << c.name;
        int calls = 0;
        std::optional<std::string> id;
        auth.Authenticate([&](std::optional<std::string> got) {
            ++calls;
            id = std::move(got);
        });
        // The scripted services answer before Authenticate returns, so no waiting is needed. A
        // start that throws must also end in exactly one callback.
        EXPECT_EQ(calls, 1) << c.name;
        // The callback gets the full id; only the breadcrumb is shortened.
        EXPECT_EQ(id, c.id) << c.name;
        EXPECT_EQ(Crumb(), c.crumb) << c.name;
    }
    int calls = 0;
    GameServicesAuth off("");
    // With game services off the callback still runs, once and without an id, so a caller waiting
    // for it is not left hanging.
    off.Authenticate([&](std::optional<std::string> got) {
        ++calls;
        EXPECT_FALSE(got);
    });
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace narravel::test
