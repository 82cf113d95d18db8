/*
 * Runs the local folder provider against a real folder tree made anew for each test. The fixture's
 * Load and List wrap the callback interface and check that the provider answers before the call
 * returns, so the tests can treat the answers as plain values. The cases cover reading, listing
 * and file paths below the base folder, and the refusal of paths or links that lead out of it. A
 * missing file is a quiet none, whereas a refused path, an oversized file or an unlistable folder
 * must also log an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/folders.h"
#include "resources/local_directory_provider.h"
#include "support/log_capture.h"

namespace narravel::player {
namespace {

namespace fs = std::filesystem;
using Bytes = ResourceProvider::Bytes;

// Creates missing parents first, since a stream cannot create folders. The temporary stream is
// closed at the end of the statement, so the content is on disk when this returns.
void Write(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A fresh folder tree per test:  <root>/base/{top.txt, img/a.png, img/sub/b.png, img/empty.bin}
// and a file outside the base, <root>/outside.txt.
class LocalDirectoryProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A parameterised test's names hold a '/' ("Prefix/Suite", "Case/0"): as a folder name it would leave
        // its parent behind.
        std::string test = std::string(info->test_suite_name()) + "_" + info->name();
        std::replace(test.begin(), test.end(), '/', '_');
        // The process id and test name keep tests that run in parallel out of each other's
        // folders.
        root = fs::temp_directory_path() / ("narravel_local_" + std::to_string(::getpid()) + "_" + test);
        // Clears what an aborted run with the same process id may have left.
        fs::remove_all(root);
        base = root / "base";
        Write(base / "top.txt", "top");
        Write(base / "img" / "a.png", "A-PNG");
        Write(base / "img" / "sub" / "b.png", "B-PNG");
        Write(base / "img" / "empty.bin", "");
        // Exists for real, so an escaping path that was followed would give bytes and could not
        // pass as merely missing.
        Write(root / "outside.txt", "secret");
    }
    void TearDown() override { fs::remove_all(root); }

    // The callback writes to locals by reference, which works only because the provider answers
    // before LoadData returns; a provider that answered later would write to dead variables.
    std::optional<Bytes> Load(LocalDirectoryProvider& provider, const std::string& path) {
        std::optional<Bytes> got = Bytes{0xEE}; // must be overwritten: the call answers before returning
        bool answered = false;
        ResourceProvider::LoadData(&provider, path, [&](std::optional<Bytes> data) {
            got = std::move(data);
            answered = true;
        });
        EXPECT_TRUE(answered);
        return got;
    }

    // Asks for names as the provider gives them, not joined to the sub path. The call itself must
    // return true even where the answer is none, as with a missing folder.
    std::optional<std::vector<std::string>> List(LocalDirectoryProvider& provider, const std::string& subPath) {
        std::optional<std::vector<std::string>> names;
        bool answered = false;
        EXPECT_TRUE(ResourceProvider::List(
            &provider, subPath,
            [&](auto n) {
                names = std::move(n);
                answered = true;
            },
            false));
        EXPECT_TRUE(answered);
        return names;
    }

    // `root` is removed after each test; `base` is the part the provider may see.
    fs::path root, base;
};

TEST_F(LocalDirectoryProviderTest, ReadsFilesRelativeToTheBase) {
    LocalDirectoryProvider provider(base.string());
    EXPECT_EQ(Load(provider, "img/a.png"), Bytes({'A', '-', 'P', 'N', 'G'}));
    EXPECT_EQ(Load(provider, "top.txt"), Bytes({'t', 'o', 'p'}));
    EXPECT_EQ(Load(provider, "img/empty.bin"), Bytes{}); // empty, not none
}

// Looking for a file that may not exist is normal use, so it must leave the log empty.
TEST_F(LocalDirectoryProviderTest, MissingFileAndFolderGiveNoneWithoutLogging) {
    test::LogCapture logs;
    LocalDirectoryProvider provider(base.string());
    EXPECT_FALSE(Load(provider, "img/missing.png").has_value());
    EXPECT_FALSE(Load(provider, "img").has_value()); // a folder is not a file
    EXPECT_TRUE(logs.Entries().empty());
}

// The return value says that this provider has file paths at all; whether the file exists shows
// only in `filePath`, which is emptied for a missing one.
TEST_F(LocalDirectoryProviderTest, FilePathIsTrueWithThePathOrEmpty) {
    LocalDirectoryProvider provider(base.string());
    std::string filePath;
    EXPECT_TRUE(ResourceProvider::TryGetFilePath(&provider, "img/a.png", filePath));
    EXPECT_EQ(filePath, (base / "img" / "a.png").string());
    EXPECT_TRUE(ResourceProvider::TryGetFilePath(&provider, "img/missing.png", filePath));
    EXPECT_TRUE(filePath.empty());
}

// The expected string has a single slash at the join although the base already ends in one.
TEST_F(LocalDirectoryProviderTest, BaseWithTrailingSlashJoinsOnce) {
    LocalDirectoryProvider provider(base.string() + "/");
    std::string filePath;
    ResourceProvider::TryGetFilePath(&provider, "img/a.png", filePath);
    EXPECT_EQ(filePath, base.string() + "/img/a.png");
}

// `path` may hold the marker <outside>, which the test replaces with the absolute path of the file
// outside the base.
struct EscapeCase {
    const char* name;
    std::string path;
};

// Takes WithParamInterface rather than TestWithParam, because the fixture already derives from
// Test and a second Test base would make it ambiguous.
class LocalDirectoryEscape : public LocalDirectoryProviderTest, public ::testing::WithParamInterface<EscapeCase> {};

// Both ways to reach a file are tried with the same path. Refusal must give no bytes, clear the
// stale file path and log an error.
TEST_P(LocalDirectoryEscape, IsRefusedWithAnErrorLine) {
    test::LogCapture logs;
    LocalDirectoryProvider provider(base.string());
    std::string path = GetParam().path;
    const std::string marker = "<outside>";
    // The root folder is known only once SetUp has run, too late for the parameter table, so the
    // absolute path is put in here.
    if (const auto at = path.find(marker); at != std::string::npos)
        path.replace(at, marker.size(), (root / "outside.txt").string());
    EXPECT_FALSE(Load(provider, path).has_value());
    std::string filePath = "stale";
    EXPECT_TRUE(ResourceProvider::TryGetFilePath(&provider, path, filePath));
    EXPECT_TRUE(filePath.empty());
    EXPECT_TRUE(logs.ContainsError("Refused resource path")) << path;
}

// NulByte passes an explicit length of 26: 7 for top.txt, 1 for the NUL and 18 for the rest.
// Without it the string would end at the NUL. File functions that take C strings would also stop
// there and open top.txt, so the path must be refused before it reaches them.
INSTANTIATE_TEST_SUITE_P(LocalDirectoryProvider, LocalDirectoryEscape,
                         ::testing::Values(EscapeCase{"ParentFile", "../outside.txt"},
                                           EscapeCase{"ClimbThroughFolder", "img/../../outside.txt"},
                                           EscapeCase{"AbsolutePath", "<outside>"},
                                           EscapeCase{"Backslashes", "..\\outside.txt"},
                                           EscapeCase{"NulByte", std::string("top.txt\0/../../outside.txt", 26)}),
                         [](const auto& p) { return std::string(p.param.name); });

// The path text "link.txt" stays inside the base, so a check of the text cannot catch this; the
// provider has to look at where the link leads.
TEST_F(LocalDirectoryProviderTest, LinkLeadingOutOfTheBaseIsRefused) {
    std::error_code ec;
    fs::create_symlink(root / "outside.txt", base / "link.txt", ec);
    // File systems without symbolic links, or accounts not allowed to make them, skip the test
    // instead of failing it.
    if (ec) GTEST_SKIP() << "no symbolic links here";
    test::LogCapture logs;
    LocalDirectoryProvider provider(base.string());
    EXPECT_FALSE(Load(provider, "link.txt").has_value());
    EXPECT_TRUE(logs.ContainsError("link"));
}

// A ".." is fine as long as the path never rises above the base: img/sub/.. is img, which holds
// a.png.
TEST_F(LocalDirectoryProviderTest, ClimbingBackInsideIsAllowed) {
    LocalDirectoryProvider provider(base.string());
    EXPECT_EQ(Load(provider, "img/sub/../a.png"), Bytes({'A', '-', 'P', 'N', 'G'}));
}

// The limit is in bytes: "A-PNG" has five and is refused, while "top" has three and still loads
// from the same provider.
TEST_F(LocalDirectoryProviderTest, FileAboveTheSizeLimitIsRefused) {
    test::LogCapture logs;
    LocalDirectoryProvider provider(base.string());
    provider.SetMaxFileSize(4);
    EXPECT_FALSE(Load(provider, "img/a.png").has_value());
    EXPECT_TRUE(logs.ContainsError("above the limit"));
    EXPECT_TRUE(Load(provider, "top.txt").has_value());
}

// Each name is the path with the given sub path cut off as written, so "img" leaves a leading
// slash and "img/" does not. Within a folder the files come ahead of the subfolders, which puts
// /top.txt before anything in img.
TEST_F(LocalDirectoryProviderTest, ListsFilesBeforeSubFoldersRecursively) {
    LocalDirectoryProvider provider(base.string());
    EXPECT_EQ(List(provider, "img"), (std::vector<std::string>{"/a.png", "/empty.bin", "/sub/b.png"}));
    EXPECT_EQ(List(provider, "img/"), (std::vector<std::string>{"a.png", "empty.bin", "sub/b.png"}));
    EXPECT_EQ(List(provider, ""),
              (std::vector<std::string>{"/top.txt", "/img/a.png", "/img/empty.bin", "/img/sub/b.png"}));
}

// With full paths asked for, "img/" and "a.png" give "img/a.png", which the provider can load from
// its base; the bare name would be looked up in the wrong folder.
TEST_F(LocalDirectoryProviderTest, ListedNamesJoinBackToLoadablePaths) {
    LocalDirectoryProvider provider(base.string());
    std::optional<std::vector<std::string>> names;
    ResourceProvider::List(
        &provider, "img/", [&](auto n) { names = std::move(n); }, true);
    ASSERT_TRUE(names.has_value());
    ASSERT_FALSE(names->empty());
    for (const auto& name : *names)
        EXPECT_TRUE(Load(provider, name).has_value()) << name;
}

// Unlike a missing file, a missing folder is an error for a listing: the answer is none and a line
// is logged.
TEST_F(LocalDirectoryProviderTest, ListingAMissingFolderAnswersNoneAndLogs) {
    test::LogCapture logs;
    LocalDirectoryProvider provider(base.string());
    EXPECT_FALSE(List(provider, "nothing-here").has_value());
    EXPECT_TRUE(logs.ContainsError("Unable to list"));
}

TEST_F(LocalDirectoryProviderTest, ListingOutsideTheBaseIsRefused) {
    test::LogCapture logs;
    LocalDirectoryProvider provider(base.string());
    EXPECT_FALSE(List(provider, "..").has_value());
    EXPECT_TRUE(logs.ContainsError("Refused resource path"));
}

// The folder setting is reset before the check, which proves that the constructor took the path
// and did not keep asking for it. An empty string is a value of its own and does not fall back to
// the app data folder.
TEST_F(LocalDirectoryProviderTest, NoneBaseIsTheAppDataFolder) {
    platform::Folders::SetPersistentData(base);
    LocalDirectoryProvider provider(std::nullopt);
    platform::Folders::Reset();
    EXPECT_EQ(provider.basePath(), base.string());
    LocalDirectoryProvider empty(std::string{});
    EXPECT_TRUE(empty.basePath().empty());
}

} // namespace
} // namespace narravel::player
