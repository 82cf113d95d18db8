// The content steps: the names made from server texts, the legacy cache, the chapter search, the season
// list with its "ep_count" rule and the chapter download with its retry.
#include "app_controller_fixture.h"

#include <fstream>

#include "app/app_controller_paths.h"
#include "modules/transcript_recorder.h"
#include "platform/core/preferences.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using app::AppController;
using app::AppControllerPaths;
using player::DramaData;

// Each row pairs a name with the verdict of IsPackageName. Dots are fine between parts, as in
// "com.example.story", but not at the start, at the end or doubled, since ".." would climb a
// folder. Both kinds of slash, a space and a name of 256 characters are refused too.
TEST(AppControllerPaths, PackageNamesThatMayBecomePaths) {
    struct Case {
        std::string name;
        bool ok;
    };
    for (const Case& c : {Case{"com.example.story", true}, Case{"sample-drama", true}, Case{"a_b.c9", true},
                          Case{"", false}, Case{"..", false}, Case{"../etc", false}, Case{"a..b", false},
                          Case{".hidden", false}, Case{"trailing.", false}, Case{"a/b", false}, Case{"a\\b", false},
                          Case{"/abs", false}, Case{"sp ace", false}, Case{std::string(256, 'a'), false}})
        EXPECT_EQ(AppControllerPaths::IsPackageName(c.name), c.ok) << c.name;
    EXPECT_EQ(AppControllerPaths::PackageFolder("com.example.story"), "com.example.story");
    // A refused name is not an error: it turns into "pkg-" plus the hex of its bytes. "../x" is 2e
    // 2e 2f 78, so the result holds no dot or slash and still differs from one name to the next.
    EXPECT_EQ(AppControllerPaths::PackageFolder("../x"), "pkg-2e2e2f78");
    // An absolute path is no package name, so there is no legacy folder to look for and the caller
    // gets nullopt instead of a path.
    EXPECT_FALSE(AppControllerPaths::LegacyCacheFolder("/tmp").has_value());
}

// Titles come from the server and are shown to readers, so letters of other scripts must survive
// unchanged. Only titles that could act as a path are encoded, with the same hex scheme as package
// names but the prefix "lang-".
TEST(AppControllerPaths, LanguageTitlesBecomeConfinedFolderNames) {
    EXPECT_EQ(AppControllerPaths::LanguageFolder("English"), "English");
    EXPECT_EQ(AppControllerPaths::LanguageFolder("日本語"), "日本語");
    EXPECT_EQ(AppControllerPaths::LanguageFolder("Русский"), "Русский");
    EXPECT_EQ(AppControllerPaths::LanguageFolder(".."), "lang-2e2e");
    EXPECT_EQ(AppControllerPaths::LanguageFolder("../x"), "lang-2e2e2f78");
    EXPECT_EQ(AppControllerPaths::LanguageFolder(""), "lang-");
    // These titles are checked by shape rather than exact text: separators, a line break, a lone
    // dot, a drive-like colon, a leading space and a trailing dot must all take the encoded form.
    for (const std::string title : {"a/b", "a\\b", "x\ny", ".", "C:", " lead", "dot."}) {
        const std::string folder = AppControllerPaths::LanguageFolder(title);
        // rfind with position 0 can only match at the start, so this is a "begins with" test.
        EXPECT_EQ(folder.rfind("lang-", 0), 0u) << title;
        EXPECT_EQ(folder.find_first_of("/\\.:"), std::string::npos) << title;
    }
    // 500 slashes would give 1000 hex digits, too long for many file systems. The limit is the 5
    // characters of "lang-" plus 128 digits, which is 64 encoded bytes.
    EXPECT_LE(AppControllerPaths::LanguageFolder(std::string(500, '/')).size(), 5u + 128u);
}

TEST(AppControllerPaths, LegacyCacheMovesTheFilesNotAlreadyPresentAndIsDeleted) {
    // The process id keeps test programs that run side by side apart, and remove_all clears what
    // an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("narravel-legacy-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path legacy = root / "legacy", local = root / "local";
    fs::create_directories(legacy / "sub");
    fs::create_directories(local);
    // "a" and "b" exist only in the legacy folder, "c" exists in both, and "d" lies one level
    // down. Each temporary stream closes at the end of its statement, so the contents are on disk
    // before the migration starts.
    for (const char* name : {"a", "b", "c"})
        std::ofstream(legacy / name) << "legacy " << name;
    std::ofstream(legacy / "sub" / "d") << "nested";
    std::ofstream(local / "c") << "current";

    // The result counts moved files: "a" and "b" make 2. "c" is not counted because the local copy
    // wins, and "sub/d" is not because it is nested.
    EXPECT_EQ(AppControllerPaths::MigrateLegacyCache(legacy, local), 2);
    EXPECT_FALSE(fs::exists(legacy));
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(local / "a"), "legacy a");
    EXPECT_EQ(read(local / "b"), "legacy b");
    EXPECT_EQ(read(local / "c"), "current");
    // The nested file must not be flattened into the local folder either; it goes away with the
    // legacy folder.
    EXPECT_FALSE(fs::exists(local / "d"));
    EXPECT_EQ(AppControllerPaths::MigrateLegacyCache(legacy, local), 0); // nothing left: nothing happens
    fs::remove_all(root);
}

// Builds a drama with predictable ids: Drama(2) holds ep1 and ep2, with chapters ep1-c1, ep1-c2,
// ep2-c1 and ep2-c2. Names and covers stay unset, which the season test relies on for its fallback
// title.
std::shared_ptr<DramaData> Drama(int episodes) {
    auto drama = std::make_shared<DramaData>();
    for (int e = 1; e <= episodes; ++e) {
        auto episode = std::make_shared<DramaData::Episode>();
        episode->id = "ep" + std::to_string(e);
        for (int c = 1; c <= 2; ++c) {
            auto chapter = std::make_shared<DramaData::Chapter>();
            chapter->id = "ep" + std::to_string(e) + "-c" + std::to_string(c);
            episode->chapters.push_back(chapter);
        }
        drama->episodes.push_back(episode);
    }
    return drama;
}

TEST(AppControllerFindChapter, SearchesEpisodesThenChaptersInOrder) {
    const auto drama = Drama(2);
    using Id = std::optional<std::string>;
    struct Case {
        Id episode, chapter;
        std::string found; // "" for none
    };
    // An episode alone gives its first chapter, a chapter alone is looked up across the episodes,
    // and neither gives the very first chapter. When both are given they must belong together:
    // ep2-c2 exists, but not in ep1, so nothing is found. An unknown episode does not fall back to
    // another one.
    for (const Case& c :
         {Case{"ep2", std::nullopt, "ep2-c1"}, Case{"ep2", "ep2-c2", "ep2-c2"}, Case{std::nullopt, "ep2-c2", "ep2-c2"},
          Case{std::nullopt, std::nullopt, "ep1-c1"}, Case{"ep1", "ep2-c2", ""}, Case{"ep9", std::nullopt, ""}}) {
        auto chapter = AppController::FindChapter(drama.get(), c.episode, c.chapter);
        EXPECT_EQ(chapter ? chapter->id : std::string(), c.found)
            << c.episode.value_or("-") << " " << c.chapter.value_or("-");
    }
    // A missing drama is a valid input and gives no chapter, so callers need no check of their
    // own.
    EXPECT_EQ(AppController::FindChapter(nullptr, std::nullopt, std::nullopt), nullptr);
}

class AppControllerContentTest : public AppControllerFixture {};

// The fixture cuts the served drama to one episode, so there is nothing to choose. The missing
// preference key matters as well: a count written here would later be compared with a longer
// drama.
TEST_F(AppControllerContentTest, OneEpisodeDramaNeverOpensTheSeasonsNorWritesTheEpisodeCount) {
    StartAndPlay();
    EXPECT_EQ(log.Count("OpenSeasonSelection"), 0);
    EXPECT_FALSE(platform::Preferences::HasKey(AppController::kEpisodeCountPreference));
}

TEST_F(AppControllerContentTest, EpisodeCountThatDiffersOpensTheSeasonsEvenWithASaveAndThePickUpdatesIt) {
    StartAndPlay();
    // The stored count is 2 while the drama below has 3 episodes, and this difference is what
    // opens the season list.
    platform::Preferences::SetInt(AppController::kEpisodeCountPreference, 2);
    auto drama = Drama(3);
    drama->episodes[0]->id = "ep1"; // the served drama's episode
    drama->episodes[0]->name = "The Ferry";
    drama->episodes[1]->name = "Second";
    std::shared_ptr<AppController::SaveData> picked;
    bool called = false;
    app->SetupSeasons(drama, [&](std::shared_ptr<AppController::SaveData> save) {
        called = true;
        picked = std::move(save);
    });
    ASSERT_TRUE(Pump([&] { return log.Count("OpenSeasonSelection") == 1; }));
    // The step has to wait for the reader: its callback may not run while the list is merely open.
    EXPECT_FALSE(called);
    ASSERT_TRUE(menu->seasons.has_value());
    // A fatal check, because the lines below index entries 0 and 2.
    ASSERT_EQ(menu->seasons->size(), 3u);
    EXPECT_EQ((*menu->seasons)[0].title, "The Ferry");
    EXPECT_EQ((*menu->seasons)[2].title, "Season 3"); // no cover and no name
    // The list opens with no season preselected.
    EXPECT_EQ(log.Count("SelectSeason none"), 1);

    (*menu->seasons)[0].onSelect();
    ASSERT_TRUE(Pump([&] { return called; }));
    ASSERT_NE(picked, nullptr);
    // The pick stores the drama's episode count, 3, over the old 2. The default of -1 would show
    // up if the key were missing.
    EXPECT_EQ(platform::Preferences::GetInt(AppController::kEpisodeCountPreference, -1), 3);
    EXPECT_FALSE(player::ui::LoadingUI::IsBusy());

    // Now the count matches and a save names an episode: the season is taken without asking.
    called = false;
    app->SetupSeasons(drama, [&](std::shared_ptr<AppController::SaveData>) { called = true; });
    ASSERT_TRUE(Pump([&] { return called; }));
    // The log is never cleared, so a count still at 1 means that the second call did not open the
    // list.
    EXPECT_EQ(log.Count("OpenSeasonSelection"), 1);
}

TEST_F(AppControllerContentTest, DownloadThatFailsShowsTheErrorAndClosingDownloadsTheSameChapterAgain) {
    auto settings = Settings();
    // With the start sequence off, the test can call a single step itself without the controller's
    // own run in between.
    settings.startSequence = false;
    Start(settings);
    player::AssetDownloader::DownloadEntry entry;
    entry.name = "pictures/missing.png";
    entry.hash = "0123456789abcdef0123456789abcdef";
    entry.url = op.BaseUrl() + "/package/nothing-here";
    entry.sizeKb = 4;
    auto downloader = std::make_shared<player::AssetDownloader>(
        std::vector<player::AssetDownloader::DownloadEntry>{entry}, true, (root / "assets").string(), std::nullopt);
    auto chapter = std::make_shared<DramaData::Chapter>();
    // The chapter refers to its files by entry name, so this text has to equal entry.name or the
    // chapter would have nothing to download.
    chapter->assets = {"pictures/missing.png"};
    bool done = false;
    // The message expected below comes from the built-in texts, which are therefore installed
    // before the step runs.
    player::ui::Localization::SetI18N(AppController::BuiltInTexts());
    app->LoadResources(downloader, chapter, [&] { done = true; });
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->text, "Something went wrong. Please try again later.");
    EXPECT_TRUE(player::ui::LoadingUI::IsScreenWanted());
    modal.CloseTop();
    // CloseTop has already taken the first modal off the stack, so a modal found now is a new one,
    // and shown reaches 2.
    ASSERT_TRUE(PumpToModal()); // the same chapter again, failing again
    EXPECT_EQ(modal.shown, 2);
    EXPECT_FALSE(done);
}

TEST_F(AppControllerContentTest, ChapterWithoutAssetsGoesOnAtOnce) {
    auto settings = Settings();
    settings.startSequence = false;
    Start(settings);
    // No entries and a chapter without assets: the step must finish by itself, with no modal to
    // close.
    auto downloader = std::make_shared<player::AssetDownloader>(std::vector<player::AssetDownloader::DownloadEntry>{},
                                                                true, (root / "assets").string(), std::nullopt);
    bool done = false;
    app->LoadResources(downloader, std::make_shared<DramaData::Chapter>(), [&] { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
}

TEST_F(AppControllerContentTest, DownloadOutOfSpaceShowsItsTextAndClosingTriesTheSameChapterAgain) {
    auto settings = Settings();
    settings.startSequence = false;
    Start(settings);
    // Only this one text is installed, so seeing it in the modal shows that the lack of space was
    // reported, not the general download error.
    player::ui::Localization::SetI18N(
        std::map<std::string, std::string>{{"NOT_ENOUGH_AVAILABLE_SPACE", "Free some space first."}});
    player::AssetDownloader::DownloadEntry entry;
    entry.name = "pictures/big.png";
    entry.hash = "0123456789abcdef0123456789abcdef";
    entry.url = op.BaseUrl() + "/package/big";
    // 2^30 units of 1024 bytes are 2^40 bytes.
    entry.sizeKb = 1 << 30; // a terabyte
    auto downloader = std::make_shared<player::AssetDownloader>(
        std::vector<player::AssetDownloader::DownloadEntry>{entry}, true, (root / "assets").string(), std::nullopt);
    auto chapter = std::make_shared<DramaData::Chapter>();
    chapter->assets = {"pictures/big.png"};
    bool done = false;
    app->LoadResources(downloader, chapter, [&] { done = true; });
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->text, "Free some space first.");
    modal.CloseTop();
    ASSERT_TRUE(PumpToModal());
    EXPECT_EQ(modal.Top()->text, "Free some space first.");
    EXPECT_EQ(modal.shown, 2);
    EXPECT_FALSE(done);
}

TEST_F(AppControllerContentTest, DramaPackageThatIsNoPackageNameStaysInsideTheCacheFolder) {
    auto settings = Settings();
    settings.startSequence = false;
    Start(settings);
    const fs::path outside = root / "outside";
    fs::create_directories(platform::Folders::TemporaryCache() / "app" / "assets");
    fs::create_directories(outside);
    std::ofstream(outside / "keep") << "x";
    std::shared_ptr<player::AssetDownloader> got;
    bool answered = false;
    // The list call fails before any login; the step shows its error and nothing outside is touched.
    app->SetupResourcesProvider("../../outside", [&](std::shared_ptr<player::AssetDownloader> d) {
        answered = true;
        got = std::move(d);
    });
    ASSERT_TRUE(PumpToModal());
    // The callback stays silent while the error is on screen, so the sequence cannot go on without
    // a downloader.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(fs::exists(outside / "keep"));
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

// Starts from the usual server options and replaces the catalogue with a single language whose
// title is a climbing path.
OperatorServerOptions HostileLanguageTitle() {
    OperatorServerOptions o = AppServerOptions();
    o.catalogue.languages = {{1, "../../evil", "1", "en"}};
    return o;
}

class AppControllerLanguageFolderTest : public AppControllerFixture {
protected:
    // The server takes its options when the fixture is constructed, so a different catalogue has
    // to go in through the base constructor; SetUp would be too late.
    AppControllerLanguageFolderTest() : AppControllerFixture(HostileLanguageTitle()) {}
};

TEST_F(AppControllerLanguageFolderTest, ServersLanguageTitleNeverLeavesTheSaveFolder) {
    Start();
    // The test closes no modal and saves no language beforehand, so play is reached without a
    // choice from the reader.
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    ASSERT_TRUE(app->SaveStore()->Path().has_value());
    // The folder is the hex of the title's ten bytes: 2e2e2f twice for "../" and 6576696c for
    // "evil". The path is relative and has one folder level.
    EXPECT_EQ(*app->SaveStore()->Path(), "lang-2e2e2f2e2e2f6576696c/save.data");
    ASSERT_NE(app->Backlog(), nullptr);
    EXPECT_EQ(app->Backlog()->Path(), "lang-2e2e2f2e2e2f6576696c/backlog");
    // The title itself is still the language the settings keep.
    EXPECT_EQ(player::orlenna::LocalUserSettings::Load(app::AppController::kSettingsFile)->language,
              std::string("../../evil"));
}

} // namespace
} // namespace narravel::test
