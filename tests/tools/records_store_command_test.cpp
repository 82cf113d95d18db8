// The tool's "records" and "store" subcommands, run in-process over string streams.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/chapter.h"
#include "drama/commands/ui_commands.h"
#include "drama/file_store.h"
#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::vector<uint8_t>;

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        drama::RegisterDramaRecords();
        dir = fs::temp_directory_path() / ("narravel_tool_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return tools::RunTool(args, out, err);
    }
    std::string File(const std::string& name, const Bytes& bytes) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string File(const std::string& name, const std::string& text) const {
        return File(name, Bytes(text.begin(), text.end()));
    }
    Bytes Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    std::ostringstream out, err;
};

Bytes ChapterFile(drama::Compression compression) {
    auto text = std::make_shared<player::commands::ui::Text>();
    text->id = "t1";
    text->startTime = 1.5f;
    text->speaker = "Ann";
    text->text = "Hello";
    auto state = std::make_shared<player::Chapter::CommandState>();
    state->id = "s1";
    state->commands = {text};
    player::Chapter chapter;
    chapter.id = "c1";
    chapter.states = {state};
    return *drama::RecordSerializer::Serialize(chapter, {.compression = compression});
}

TEST_F(ToolTest, HelpListsRecordsAndStore) {
    EXPECT_EQ(Run({"help"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("records dump FILE"));
    EXPECT_THAT(out.str(), HasSubstr("store read FILE [OUT]"));
    EXPECT_EQ(Run({"records"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("records pack"));
    EXPECT_EQ(Run({"store", "read"}), 2);
}

TEST_F(ToolTest, RecordsDumpShowsTypesMembersAndValues) {
    const std::string path = File("chapter.bin", ChapterFile(drama::Compression::Zlib));
    ASSERT_EQ(Run({"records", "dump", path}), 0) << err.str();
    const auto json = nlohmann::ordered_json::parse(out.str());
    EXPECT_EQ(json["$type"], "Narravel.Player.Chapter");
    EXPECT_EQ(json["id"], "c1");
    const auto& text = json["states"][0]["commands"][0];
    EXPECT_EQ(text["$type"], "Narravel.Player.Commands.UI.Text");
    EXPECT_EQ(text["speaker"], "Ann");
    EXPECT_EQ(text["startTime"], 1.5);
    EXPECT_EQ(text["disableTyping"], false); // shown as the member's bool, not the stored 0
}

TEST_F(ToolTest, RecordsDumpThenPackGivesTheSameFile) {
    for (auto [compression, name] : {std::pair{drama::Compression::None, "none"},
                                     {drama::Compression::Zlib, "zlib"},
                                     {drama::Compression::Deflate, "deflate"}}) {
        SCOPED_TRACE(name);
        const Bytes original = ChapterFile(compression);
        ASSERT_EQ(Run({"records", "dump", File("in.bin", original)}), 0) << err.str();
        const std::string json = File("chapter.json", out.str());
        const std::string packed = (dir / "out.bin").string();
        ASSERT_EQ(Run({"records", "pack", "--compression", name, json, packed}), 0) << err.str();
        EXPECT_EQ(Read(packed), original);
    }
}

TEST_F(ToolTest, RecordsDumpUnwrapsAFileStoreFile) {
    const std::string path = File("cfg.dat", *player::FileStore::Pack(ChapterFile(drama::Compression::Deflate)));
    ASSERT_EQ(Run({"records", "dump", path}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("\"Narravel.Player.Chapter\""));
}

TEST_F(ToolTest, RecordsErrorsNameTheFileAndTheReason) {
    EXPECT_EQ(Run({"records", "dump", (dir / "missing").string()}), 1);
    EXPECT_THAT(err.str(), StartsWith("narravel-tool: "));
    EXPECT_THAT(err.str(), HasSubstr("no such file"));

    EXPECT_EQ(Run({"records", "dump", File("junk", std::string("not a record"))}), 1);
    EXPECT_THAT(err.str(), HasSubstr("unsupported format"));

    Bytes truncated = ChapterFile(drama::Compression::None);
    truncated.resize(truncated.size() - 5);
    EXPECT_EQ(Run({"records", "dump", File("cut", truncated)}), 1);
    EXPECT_THAT(err.str(), HasSubstr("data ends early"));

    const std::string out_path = (dir / "o.bin").string();
    EXPECT_EQ(Run({"records", "pack", File("bad.json", std::string("{nope")), out_path}), 1);
    EXPECT_THAT(err.str(), HasSubstr("not JSON"));
    EXPECT_EQ(Run({"records", "pack", File("t.json", std::string(R"({"$type": "No.Such.Type"})")), out_path}), 1);
    EXPECT_THAT(err.str(), HasSubstr("unknown record type 'No.Such.Type'"));
    EXPECT_EQ(Run({"records", "pack", "--compression", "lzma", "a", "b"}), 1);
    EXPECT_FALSE(fs::exists(out_path));
}

TEST_F(ToolTest, StoreReadUnwrapsToTheOutputOrAFile) {
    const std::string path = File("save.data", *player::FileStore::Pack(Bytes{'h', 'i', 0, 1}));
    ASSERT_EQ(Run({"store", "read", path}), 0) << err.str();
    EXPECT_EQ(out.str(), std::string("hi\0\x01", 4));

    const std::string payload = (dir / "payload").string();
    ASSERT_EQ(Run({"store", "read", path, payload}), 0) << err.str();
    EXPECT_EQ(Read(payload), (Bytes{'h', 'i', 0, 1}));

    const std::string packed = (dir / "again").string();
    ASSERT_EQ(Run({"store", "pack", payload, packed}), 0) << err.str();
    EXPECT_EQ(Read(packed), Read(path));
}

TEST_F(ToolTest, StoreReadOfADamagedFileSaysWhyAndPointsAtTheBackup) {
    Bytes file = *player::FileStore::Pack(Bytes{'x'});
    file[8] ^= 0xFF;
    const std::string path = File("cfg.dat", file);
    File("cfg.dat.backup", *player::FileStore::Pack(Bytes{'y'}));
    EXPECT_EQ(Run({"store", "read", path}), 1);
    EXPECT_THAT(err.str(), HasSubstr("CRC-32 does not match"));
    EXPECT_THAT(err.str(), HasSubstr("cfg.dat.backup"));
    EXPECT_EQ(out.str(), "");
}

} // namespace
} // namespace narravel::test
