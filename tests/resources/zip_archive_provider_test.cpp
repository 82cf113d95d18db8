/*
 * Checks a ZIP-backed resource provider from opening to look-up, listing and refusal, mostly on
 * archives built in memory and handed to the constructor as bytes. Two helpers turn the callback
 * interface into plain return values, so a test can compare text or names directly. Failures are
 * judged by two signs: the answer is none, and the captured log holds or lacks an error. A log
 * capture has to exist before the step whose messages it should see. The last test goes through
 * the app-wide provider slot instead and empties it again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "resources/zip_archive_provider.h"
#include "resources/zip_fixture.h"
#include "support/log_capture.h"

namespace narravel::player {
namespace {

namespace fs = std::filesystem;
using Bytes = ResourceProvider::Bytes;
using test::BuildZip;
using test::ZipFixtureEntry;

// The result starts as "unanswered", so a callback that never ran cannot pass for a missing entry,
// which gives nullopt. The lambda writes to locals by reference, so it must run before LoadData
// returns.
std::optional<std::string> Load(ZipArchiveProvider& provider, const std::string& path) {
    std::optional<std::string> got = "unanswered";
    bool answered = false;
    ResourceProvider::LoadData(&provider, path, [&](std::optional<Bytes> data) {
        got = data ? std::optional<std::string>(test::Text(*data)) : std::nullopt;
        answered = true;
    });
    EXPECT_TRUE(answered); // always inside the call
    return got;
}

// The names stay nullopt when the callback passes none or is not called; an empty vector means a
// listing that found nothing. The call's own return value goes to `result` for tests that need it.
std::optional<std::vector<std::string>> List(ZipArchiveProvider& provider, const std::string& subPath,
                                             bool* result = nullptr) {
    std::optional<std::vector<std::string>> names;
    const bool r = ResourceProvider::List(
        &provider, subPath, [&](auto n) { names = std::move(n); }, false);
    if (result != nullptr) *result = r;
    return names;
}

TEST(ZipArchiveProvider, ReadsStoredAndDeflatedEntries) {
    const std::string big(20000, 'q');
    ZipArchiveProvider provider(
        BuildZip({{"data/stored.txt", "plain"}, {"data/deflated.txt", big, true}, {"empty.bin", ""}}));
    ASSERT_TRUE(provider.IsOpen());
    EXPECT_EQ(Load(provider, "data/stored.txt"), "plain");
    EXPECT_EQ(Load(provider, "data/deflated.txt"), big);
    EXPECT_EQ(Load(provider, "empty.bin"), ""); // an empty array, not none
}

TEST(ZipArchiveProvider, LookUpIgnoresCaseAndTheFirstEntryOfANameWins) {
    ZipArchiveProvider provider(BuildZip({{"Images/A.PNG", "first"}, {"images/a.png", "second"}}));
    // Both stored names become images/a.png once lower-cased, so the second entry can never be
    // reached, whatever case is asked for.
    EXPECT_EQ(Load(provider, "images/a.png"), "first");
    EXPECT_EQ(Load(provider, "IMAGES/A.png"), "first");
}

TEST(ZipArchiveProvider, MissingEntryGivesNoneWithoutLogging) {
    test::LogCapture logs;
    // Built after the capture starts, so messages from opening the archive would be caught as well
    // as those from the look-up.
    ZipArchiveProvider provider(BuildZip({{"a.txt", "a"}}));
    EXPECT_FALSE(Load(provider, "b.txt").has_value());
    EXPECT_TRUE(logs.Entries().empty());
}

TEST(ZipArchiveProvider, Utf8NamesAreFoundAndLowerCased) {
    ZipArchiveProvider provider(
        BuildZip({{"Bilder/\xC3\x84pfel.png", "apple"}, {"\xE7\x94\xBB\xE5\x83\x8F/\xE7\x8C\xAB.png", "cat"}}));
    EXPECT_EQ(Load(provider, "bilder/\xC3\xA4pfel.png"), "apple"); // Ä matched by ä
    EXPECT_EQ(Load(provider, "\xE7\x94\xBB\xE5\x83\x8F/\xE7\x8C\xAB.png"), "cat");
    // The prefix is matched without regard to case, and the rest of the name comes back
    // lower-cased.
    EXPECT_EQ(List(provider, "BILDER/"), (std::vector<std::string>{"\xC3\xA4pfel.png"}));
}

TEST(ZipArchiveProvider, ListsLowerCasedNamesWithoutFolders) {
    // The fourth field marks the first entry as a folder; it must not show up in the listings
    // below.
    ZipArchiveProvider provider(BuildZip(
        {{"Images/", "", false, true}, {"Images/A.PNG", "a"}, {"Images/Sub/B.png", "b"}, {"readme.txt", "r"}}));
    EXPECT_EQ(List(provider, ""), (std::vector<std::string>{"images/a.png", "images/sub/b.png", "readme.txt"}));
    EXPECT_EQ(List(provider, "Images/"), (std::vector<std::string>{"a.png", "sub/b.png"}));
    // The argument is a plain string prefix, not a folder name: without the final slash, cutting
    // "images" off "images/a.png" leaves "/a.png".
    EXPECT_EQ(List(provider, "images"), (std::vector<std::string>{"/a.png", "/sub/b.png"}));
    EXPECT_EQ(List(provider, "nothing/"), std::vector<std::string>{});
}

TEST(ZipArchiveProvider, OpensFromFileAndStream) {
    const auto bytes = BuildZip({{"a.txt", "zip text", true}});
    // The process id keeps test runs that go on at the same time from writing to one another's
    // file.
    const auto path = fs::temp_directory_path() / ("narravel_zip_provider_" + std::to_string(::getpid()) + ".zip");
    test::WriteFile(path, bytes);
    ZipArchiveProvider fromFile(path.string());
    EXPECT_TRUE(fromFile.IsOpen());
    EXPECT_EQ(Load(fromFile, "a.txt"), "zip text");
    fs::remove(path);
    ZipArchiveProvider fromStream(std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end())));
    EXPECT_TRUE(fromStream.IsOpen());
    EXPECT_EQ(Load(fromStream, "a.txt"), "zip text");
}

TEST(ZipArchiveProvider, DamagedArchiveLogsOnceThenAnswersNone) {
    test::LogCapture logs;
    // Two hundred equal bytes can hold no zip signature, so opening fails and logs the one error.
    ZipArchiveProvider provider(std::vector<std::uint8_t>(200, 0x37));
    EXPECT_FALSE(provider.IsOpen());
    EXPECT_EQ(logs.Count(platform::LogLevel::Error), 1u);
    EXPECT_TRUE(logs.ContainsError("Unable to read zip, error: "));
    EXPECT_FALSE(Load(provider, "a.txt").has_value());
    // Starts as true, so the false seen below must come from the call.
    bool listed = true;
    EXPECT_FALSE(List(provider, "", &listed).has_value());
    EXPECT_FALSE(listed);
    // Still one: asking a provider that failed to open adds no further errors.
    EXPECT_EQ(logs.Count(platform::LogLevel::Error), 1u);
}

TEST(ZipArchiveProvider, MissingArchiveFileNamesThePath) {
    test::LogCapture logs;
    ZipArchiveProvider provider(std::string("/nonexistent/narravel.zip"));
    EXPECT_FALSE(provider.IsOpen());
    EXPECT_TRUE(logs.ContainsError("Unable to read zip file /nonexistent/narravel.zip error: "));
}

TEST(ZipArchiveProvider, EntriesEscapingTheRootAreLeftOutAndLogged) {
    test::LogCapture logs;
    // Names are resolved before they are judged. "a/../../up.txt" goes into a, back to the root
    // and then above it, so it is dropped, while "ok/../fine.txt" ends inside as fine.txt. The
    // backslash becomes a slash. That leaves two entries and three logged errors.
    ZipArchiveProvider provider(BuildZip({{"../evil.txt", "evil"},
                                          {"/abs.txt", "abs"},
                                          {"a/../../up.txt", "up"},
                                          {"ok/../fine.txt", "fine"},
                                          {"win\\path.txt", "win"}}));
    ASSERT_TRUE(provider.IsOpen());
    EXPECT_EQ(List(provider, ""), (std::vector<std::string>{"fine.txt", "win/path.txt"}));
    EXPECT_EQ(logs.Count(platform::LogLevel::Error), 3u);
    EXPECT_TRUE(logs.ContainsError("Skipped zip entry ../evil.txt"));
    EXPECT_EQ(Load(provider, "win/path.txt"), "win");
}

struct RefusedPathCase {
    const char* name;
    std::string path;
};

class ZipArchiveProviderRefusedPath : public ::testing::TestWithParam<RefusedPathCase> {};

TEST_P(ZipArchiveProviderRefusedPath, GivesNoneAndLogs) {
    ZipArchiveProvider provider(BuildZip({{"a.txt", "a"}}));
    // Started after the archive is opened, so the error can only come from the load.
    test::LogCapture logs;
    EXPECT_FALSE(Load(provider, GetParam().path).has_value());
    EXPECT_TRUE(logs.ContainsError("Refused resource path"));
}

// The length of 7 keeps the NUL and the x behind it; without it the string would end after
// "a.txt", which is a real entry. The case names become test names, so they use letters only.
INSTANTIATE_TEST_SUITE_P(ZipArchiveProvider, ZipArchiveProviderRefusedPath,
                         ::testing::Values(RefusedPathCase{"DotDot", "../a.txt"}, RefusedPathCase{"Absolute", "/a.txt"},
                                           RefusedPathCase{"Climb", "x/../../a.txt"},
                                           RefusedPathCase{"Backslash", "x\\a.txt"},
                                           RefusedPathCase{"Nul", std::string("a.txt\0x", 7)}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ZipArchiveProvider, OversizedEntryIsRefusedAndLogged) {
    test::LogCapture logs;
    ZipArchiveProvider provider(BuildZip({{"big.bin", std::string(3000, 'x'), true}, {"small.bin", "ok"}}));
    // The limit is set after opening and still applies, as sizes are checked on loading: 3000
    // bytes exceed 1024, 2 bytes do not.
    provider.SetMaxEntrySize(1024);
    EXPECT_FALSE(Load(provider, "big.bin").has_value());
    EXPECT_TRUE(logs.ContainsError("Unable to extract big.bin"));
    EXPECT_EQ(Load(provider, "small.bin"), "ok");
}

TEST(ZipArchiveProvider, EntryInflatingPastItsDeclaredSizeIsRefused) {
    auto bytes = BuildZip({{"bomb.bin", std::string(8192, 'b'), true}});
    // The headers now claim 8 bytes for data that inflates to 8192. A check of the declared size
    // alone would let this through, so extraction itself has to notice the excess.
    test::SetFirstEntryDeclaredSize(bytes, 8);
    test::LogCapture logs;
    ZipArchiveProvider provider(bytes);
    ASSERT_TRUE(provider.IsOpen());
    EXPECT_FALSE(Load(provider, "bomb.bin").has_value());
    EXPECT_TRUE(logs.ContainsError("Unable to extract bomb.bin"));
}

TEST(ZipArchiveProvider, InstalledAsAppWideProviderAnswersStaticCalls) {
    // The text starts with a UTF-8 byte order mark, which LoadText has to strip for the comparison
    // with "hello" to hold.
    auto provider = std::make_shared<ZipArchiveProvider>(BuildZip({{"t.txt", "\xEF\xBB\xBFhello"}}));
    ResourceProvider::SetProvider(provider);
    std::optional<std::string> text;
    ResourceProvider::LoadText("T.TXT", [&](auto t) { text = std::move(t); });
    // Filled beforehand to show that a failed call clears the output.
    std::string filePath = "stale";
    EXPECT_FALSE(ResourceProvider::TryGetFilePath("t.txt", filePath)); // entries are not files
    ResourceProvider::SetProvider(nullptr);
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(filePath.empty());
}

} // namespace
} // namespace narravel::player
