// The drama loader: commands of classes this build does not know, older stored names, the scene record's
// legacy root name, and the asynchronous path through the resource provider.
#include <cstring>
#include <regex>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/commands/root_commands.h"
#include "drama/commands/ui_commands.h"
#include "drama/drama_data.h"
#include "drama/drama_loader.h"
#include "drama/registered_types.h"
#include "resources/resource_provider.h"
#include "support/log_capture.h"
#include "support/memory_provider.h"
#include "support/test_records.h"

namespace narravel::test {
namespace {

using player::DramaLoader;
using player::ResourceProvider;
using namespace player::commands;

std::vector<uint8_t> FloatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return TestBytes().Raw({0xF9}).Int(static_cast<int32_t>(bits)).Data();
}

// A chapter of one state: a Text, a command class of a newer build (with members of its own), a record
// of a type outside the commands namespace, and a Jump.
std::vector<uint8_t> ChapterWithStrangers() {
    TestBytes b;
    b.Int(6);
    b.Str("Narravel.Player.Chapter").Raw({2}).Str("id").Str("states");
    b.Str("Narravel.Player.Chapter+CommandState").Raw({2}).Str("commands").Str("id");
    b.Str("Narravel.Player.Commands.UI.Text").Raw({3}).Str("id").Str("startTime").Str("text");
    b.Str("Narravel.Player.Commands.UI.Sparkle").Raw({4}).Str("glow").Str("id").Str("startTime").Str("extra");
    b.Str("Plugin.Thing").Raw({2}).Str("id").Str("payload");
    b.Str("Narravel.Player.Commands.Jump").Raw({3}).Str("id").Str("nextID").Str("startTime");
    b.Int(0);                      // no pool
    b.Raw({0, 0xFA}).Str("c1");    // Chapter id
    b.Raw({0xFC}).Int(1).Raw({1}); // states: one CommandState
    b.Raw({0xFC}).Int(4);          // commands
    b.Raw({2, 0xFA}).Str("t1").Append(FloatBits(1)).Raw({0xFA}).Str("hi");
    b.Raw({3}).Append(FloatBits(0.5f)).Raw({0xFA}).Str("s1").Append(FloatBits(2.5f));
    b.Raw({0xFC}).Int(1).Raw({0xF8}).Int(7); // Sparkle.extra: a list
    b.Raw({4, 0xFA}).Str("x").Raw({0xFD}).Int(1).Raw({0xFA}).Str("k").Raw({0xFA}).Str("v");
    b.Raw({5, 0xFA}).Str("j1").Raw({0xFA}).Str("t1").Append(FloatBits(3));
    b.Raw({0xFA}).Str("state1"); // CommandState id
    return b.AsFile();
}

class DramaLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { drama::RegisterDramaRecords(); }
    void TearDown() override { ResourceProvider::SetProvider(nullptr); }
};

TEST_F(DramaLoaderTest, UnknownCommandKeepsItsPlaceAndOtherUnknownRecordsAreLeftOut) {
    const auto chapter = DramaLoader::LoadChapter(ChapterWithStrangers());
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->id, "c1");
    ASSERT_EQ(chapter->states.size(), 1u);
    const auto& commands = chapter->states[0]->commands;
    ASSERT_EQ(commands.size(), 3u);

    const auto text = std::dynamic_pointer_cast<ui::Text>(commands[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hi");

    const auto unknown = std::dynamic_pointer_cast<UnknownCommand>(commands[1]);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->id, "s1");
    EXPECT_EQ(unknown->startTime, 2.5f);

    const auto jump = std::dynamic_pointer_cast<Jump>(commands[2]);
    ASSERT_TRUE(jump); // everything after the dropped record still reads
    EXPECT_EQ(jump->nextID, "t1");
    EXPECT_EQ(jump->startTime, 3.0f);
}

// The reader skips the GUID a command's initialiser would draw only to read the stored id over it: a
// stored id is kept, and a command stored without one (or with one of another type) still gets a fresh
// GUID of its own, as one built in code does.
TEST_F(DramaLoaderTest, CommandsStoredWithoutAnIdGetAFreshOne) {
    TestBytes b;
    b.Int(5);
    b.Str("Narravel.Player.Chapter").Raw({2}).Str("id").Str("states");
    b.Str("Narravel.Player.Chapter+CommandState").Raw({2}).Str("commands").Str("id");
    b.Str("Narravel.Player.Commands.UI.Text").Raw({3}).Str("id").Str("startTime").Str("text");
    b.Str("Narravel.Player.Commands.Jump").Raw({2}).Str("nextID").Str("startTime"); // stored without an id
    b.Str("Narravel.Player.Commands.Expression").Raw({2}).Str("id").Str("startTime");
    b.Int(0);
    b.Raw({0, 0xFA}).Str("c1");
    b.Raw({0xFC}).Int(1).Raw({1});
    b.Raw({0xFC}).Int(5);
    b.Raw({2, 0xFA}).Str("t1").Append(FloatBits(1)).Raw({0xFA}).Str("hi");
    b.Raw({3, 0xFA}).Str("t1").Append(FloatBits(2));
    b.Raw({3, 0xFA}).Str("t1").Append(FloatBits(3));
    b.Raw({4, 0xF8}).Int(12).Append(FloatBits(4)); // an integer where the id is a string
    b.Raw({4, 0xFF}).Append(FloatBits(5));         // a stored null id stays empty, as before
    b.Raw({0xFA}).Str("state1");
    const auto chapter = DramaLoader::LoadChapter(b.AsFile());
    ASSERT_TRUE(chapter);
    ASSERT_EQ(chapter->states.size(), 1u);
    const auto& commands = chapter->states[0]->commands;
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0]->id, "t1");
    static const std::regex kGuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    std::set<std::string> drawn;
    for (size_t i : {1u, 2u, 3u}) {
        EXPECT_TRUE(std::regex_match(commands[i]->id, kGuid)) << i << ": " << commands[i]->id;
        drawn.insert(commands[i]->id);
    }
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(commands[4]->id, "");
    // Built in code, outside the reader, a command still starts with a fresh id.
    EXPECT_TRUE(std::regex_match(ui::Text().id, kGuid));
}

TEST_F(DramaLoaderTest, ChapterTypeFactoryMapsOldDramaNamesAndUnknownCommands) {
    struct Case {
        const char* name;
        const std::type_info* type; // null: no record
    };
    const Case cases[] = {
        {"Narravel.Player.Orlenna.Drama", &typeid(player::DramaData)},
        {"Narravel.Player.Orlenna.Drama+Episode", &typeid(player::DramaData::Episode)},
        {"Narravel.Player.Orlenna.Drama+Chapter", &typeid(player::DramaData::Chapter)},
        {"Narravel.Player.Commands.Sparkle", &typeid(UnknownCommand)},
        {"Narravel.Player.Commands.UI.Deeper.Thing", &typeid(UnknownCommand)},
        {"Narravel.Player.CommandsX", nullptr},
        {"Narravel.Player.Orlenna.Drama+Season", nullptr},
        {"narravel.player.commands.Jump", nullptr}, // names are compared exactly
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const platform::RecordPtr record = DramaLoader::ChapterTypeFactory(c.name);
        if (!c.type) {
            EXPECT_EQ(record, nullptr) << c.name;
        } else {
            ASSERT_NE(record, nullptr) << c.name;
            EXPECT_EQ(typeid(*record), *c.type) << c.name;
        }
    }
}

TEST_F(DramaLoaderTest, MalformedChapterGivesNullAndALogLine) {
    auto file = ChapterWithStrangers();
    file.resize(file.size() - 4);
    LogCapture log;
    EXPECT_EQ(DramaLoader::LoadChapter(file), nullptr);
    EXPECT_TRUE(log.ContainsError("data ends early"));
    EXPECT_EQ(DramaLoader::LoadChapter(std::span<const uint8_t>()), nullptr);
}

struct LoaderScene : platform::Record {
    int32_t width = 0;
    int32_t height = 0;
};

TEST_F(DramaLoaderTest, SceneFileUnderTheOlderRootNameLoads) {
    NARRAVEL_RECORD(drama::RecordRegistry::Global(), LoaderScene, "Test.LoaderScene", width, height);
    auto sceneFile = [](const std::string& rootName) {
        TestBytes b;
        b.Int(1).Str(rootName).Raw({2}).Str("width").Str("height").Int(0);
        b.Raw({0, 0xF8}).Int(1280).Raw({0xF8}).Int(720);
        return b.AsFile();
    };
    const auto scene = DramaLoader::LoadScene2DData<LoaderScene>(sceneFile("Narravel.Player.Orlenna.Scene2DData"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->width, 1280);
    EXPECT_EQ(scene->height, 720);
    EXPECT_EQ(DramaLoader::LoadScene2DData<LoaderScene>(sceneFile("Some.Other.Scene")), nullptr);
}

// Answers every path with the given bytes, lent with a release action.
std::shared_ptr<MemoryProvider> Lending(std::vector<uint8_t> bytes, std::vector<std::string>* events) {
    auto provider = std::make_shared<MemoryProvider>();
    provider->everyPath = std::move(bytes);
    provider->lend = true;
    provider->onRelease = [events] { events->push_back("release"); };
    return provider;
}

TEST_F(DramaLoaderTest, AsynchronousLoadReleasesOnceBeforeTheResult) {
    std::vector<std::string> events;
    ResourceProvider::SetProvider(Lending(ChapterWithStrangers(), &events));
    DramaLoader::LoadChapter("chapters/c1.bin", [&](std::shared_ptr<player::Chapter> chapter) {
        events.push_back(chapter && chapter->states.size() == 1 && chapter->states[0]->commands.size() == 3 ? "chapter"
                                                                                                            : "wrong");
    });
    EXPECT_THAT(events, ::testing::ElementsAre("release", "chapter"));

    // The lent bytes are not a chapter: still one release, then null.
    events.clear();
    ResourceProvider::SetProvider(Lending(std::vector<uint8_t>{1, 2, 3}, &events));
    DramaLoader::LoadChapter(
        "x", [&](std::shared_ptr<player::Chapter> chapter) { events.push_back(chapter ? "chapter" : "null"); });
    EXPECT_THAT(events, ::testing::ElementsAre("release", "null"));
}

TEST_F(DramaLoaderTest, NoProviderOrEmptyPathGivesNullWithoutRelease) {
    std::vector<std::string> events;
    DramaLoader::LoadChapter("chapters/c1.bin", [&](std::shared_ptr<player::Chapter> chapter) {
        events.push_back(chapter ? "chapter" : "null");
    });
    ResourceProvider::SetProvider(Lending(ChapterWithStrangers(), &events));
    DramaLoader::LoadChapter(
        "", [&](std::shared_ptr<player::Chapter> chapter) { events.push_back(chapter ? "chapter" : "null"); });
    EXPECT_THAT(events, ::testing::ElementsAre("null", "null"));
}

} // namespace
} // namespace narravel::test
