// The DragonBones data loader on files in a scratch folder: atlas and page path rules (including pages
// that try to leave the content root), left-out atlases, placeholders, the JSON caches and their owner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "nodes/skeletal/dragonbones_data_loader.h"
#include "platform/gfx_test_support.h"
#include "resources/local_directory_provider.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using namespace player;
using namespace player::scene2dnodes;

TEST(RecentCacheTest, KeepsTheMostRecentlyUsedFirstWithinItsCapacity) {
    RecentCache<int> cache(8);
    for (int i = 1; i <= 8; ++i)
        cache.Add("k" + std::to_string(i), i);
    EXPECT_EQ(cache.Get("k1"), 1); // a hit moves it to the front
    cache.Add("k9", 9);            // the ninth pushes out the least recently used (k2)
    EXPECT_EQ(cache.size(), 8u);
    EXPECT_EQ(cache.Get("k2"), std::nullopt);
    EXPECT_EQ(cache.Keys().front(), "k9");
    cache.Add("k5", 50); // an existing key: replaced and moved to the front
    EXPECT_EQ(cache.Keys().front(), "k5");
    EXPECT_EQ(cache.Get("k5"), 50);
    EXPECT_EQ(cache.size(), 8u);
    cache.Add("", 1); // an empty key is ignored
    EXPECT_EQ(cache.Get(""), std::nullopt);
    RecentCache<int> unlimited(0);
    for (int i = 0; i < 100; ++i)
        unlimited.Add(std::to_string(i), i);
    EXPECT_EQ(unlimited.size(), 100u);
    unlimited.Clear();
    EXPECT_EQ(unlimited.size(), 0u);
}

TEST(DragonBonesDataLoaderTest, ImagePathsStayInTheAtlasFolderAndTheContentRoot) {
    struct Case {
        const char* name;
        const char* atlas;
        const char* image;
        std::optional<std::string> path;
    };
    for (const Case& c : std::vector<Case>{
             {"BesideTheAtlas", "chars/hero_tex.json", "hero_tex.png", "chars/hero_tex"},
             {"NoFolder", "hero_tex.json", "hero_tex.png", "hero_tex"},
             {"AfterResources", "game/Resources/chars/hero_tex.json", "hero.png", "chars/hero"},
             {"NoExtension", "chars/hero_tex.json", "hero", "chars/hero"},
             {"ClimbsOut", "chars/hero_tex.json", "../../etc/passwd", std::nullopt},
             {"ClimbsOutFromASubFolder", "chars/hero_tex.json", "sub/../../../x.png", std::nullopt},
             {"DriveLetter", "hero_tex.json", "C:/x.png", std::nullopt},
         }) {
        LogCapture log;
        EXPECT_EQ(DragonBonesDataLoader::ImagePath(c.atlas, c.image), c.path) << c.name;
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), c.path ? 0u : 1u) << c.name;
    }
}

class DragonBonesLoaderFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        root = fs::temp_directory_path() / ("dragonbones_loader_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "chars");
        const fs::path samples = fs::path(NARRAVEL_SOURCE_DIR) / "samples/skeletal/dragonbones";
        fs::copy_file(samples / "hero_ske.json", root / "chars/hero_ske.json");
        fs::copy_file(samples / "hero_tex.json", root / "chars/hero_tex.json");
        fs::copy_file(samples / "hero_tex.png", root / "chars/hero_tex.png");
        fs::copy_file(samples / "hero_tex.png", root / "page.png");
        previous = ResourceProvider::GetProvider();
        Use();
    }
    void TearDown() override {
        ResourceProvider::SetProvider(previous);
        fs::remove_all(root);
    }
    void Use() { ResourceProvider::SetProvider(std::make_shared<LocalDirectoryProvider>(root.string())); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    std::shared_ptr<DragonBonesData> Load(const std::vector<std::string>& key) {
        std::shared_ptr<DragonBonesData> got;
        int calls = 0;
        DragonBonesDataLoader::Load(key, [&](std::shared_ptr<DragonBonesData> d) {
            got = std::move(d);
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return got;
    }
    static std::string PageName(const std::shared_ptr<DragonBonesData>& d, size_t i = 0) {
        return d && i < d->atlases.size() && d->atlases[i].second ? d->atlases[i].second->name() : "(none)";
    }

    fs::path root;
    std::shared_ptr<ResourceProvider> previous;
};

TEST_F(DragonBonesLoaderFilesTest, AtlasAndPagePathsFollowTheKey) {
    // Only the skeleton: the atlas is derived, its page lies beside it.
    auto derived = Load({"chars/hero_ske.json"});
    ASSERT_NE(derived, nullptr);
    ASSERT_NE(derived->armature, nullptr);
    EXPECT_EQ(PageName(derived), "chars/hero_tex.png");
    // An explicit atlas: "imagePath" as written, from the content root.
    Write("explicit_tex.json", R"({"imagePath":"page.png","SubTexture":[]})");
    EXPECT_EQ(PageName(Load({"chars/hero_ske.json", "explicit_tex.json"})), "page.png");
    // No "_ske.json" to derive from: no data.
    EXPECT_EQ(Load({"chars/hero.json"}), nullptr);
    EXPECT_EQ(Load({"chars/hero.json", ""}), nullptr);
    EXPECT_EQ(Load({""}), nullptr);
}

TEST_F(DragonBonesLoaderFilesTest, BadAtlasesAreLeftOutAndMissingPagesArePlaceholders) {
    Write("noimage_tex.json", R"({"SubTexture":[]})");
    Write("escape_tex.json", R"({"imagePath":"../outside.png","SubTexture":[]})");
    Write("missing_tex.json", R"({"imagePath":"nothing.png","SubTexture":[]})");
    Write("broken_tex.json", R"({"imagePath":)");
    LogCapture log;
    auto d = Load({"chars/hero_ske.json", "noimage_tex.json", "escape_tex.json", "missing_tex.json", "broken_tex.json",
                   "absent_tex.json"});
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->atlases.size(), 1u); // only the one with a page path that stays inside
    ASSERT_NE(d->atlases[0].second, nullptr);
    EXPECT_EQ(d->atlases[0].second->width(), 2); // the placeholder
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "leaves the content root"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "JSON parse exception"));
    // A skeleton that is not a JSON object gives no data.
    Write("list_ske.json", "[1,2]");
    EXPECT_EQ(Load({"list_ske.json"}), nullptr);
}

TEST_F(DragonBonesLoaderFilesTest, ParsedJsonIsCachedForOneProvider) {
    auto first = Load({"chars/hero_ske.json"});
    ASSERT_NE(first, nullptr);
    fs::remove(root / "chars/hero_ske.json");
    fs::remove(root / "chars/hero_tex.json");
    auto cached = Load({"chars/hero_ske.json"});
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->armature, first->armature); // the same parsed object
    ASSERT_EQ(cached->atlases.size(), 1u);
    EXPECT_NE(cached->atlases[0].second, first->atlases[0].second); // textures are loaded anew
    // Another provider: the caches are emptied and the files read again (now gone).
    Use();
    EXPECT_EQ(Load({"chars/hero_ske.json"}), nullptr);
}

TEST_F(DragonBonesLoaderFilesTest, LoaderKindStoresTheDataAndDestroyReleasesThePages) {
    DragonBonesDataLoader loader;
    bool done = false;
    loader.Load(std::vector<std::string>{"chars/hero_ske.json"}, [&] { done = true; });
    ASSERT_TRUE(done);
    ASSERT_NE(loader.result, nullptr);
    loader.Destroy();
    ASSERT_NE(loader.result, nullptr);
    EXPECT_EQ(loader.result->atlases[0].second, nullptr);
}

} // namespace
} // namespace narravel::test
