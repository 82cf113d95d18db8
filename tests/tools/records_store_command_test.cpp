// The tool's "records" and "store" subcommands, run in-process over string streams.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/commands/ui_commands.h"
#include "drama/file_store.h"
#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "engine/chapter.h"
#include "platform/gfx/png_writer.h"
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

TEST_F(ToolTest, StoreReadFallsBackToTheBackupAndSaysSo) {
    Bytes damaged = *player::FileStore::Pack(Bytes{'x'});
    damaged[8] ^= 0xFF;
    const std::string path = (dir / "cfg.dat").string();
    File("cfg.dat.backup", *player::FileStore::Pack(Bytes{'y'}));

    File("cfg.dat", damaged);
    EXPECT_EQ(Run({"store", "read", path}), 0) << err.str();
    EXPECT_EQ(out.str(), "y");
    EXPECT_THAT(err.str(), HasSubstr("CRC-32 does not match"));
    EXPECT_THAT(err.str(), HasSubstr("read its backup " + path + ".backup"));

    fs::remove(path);
    const std::string payload = (dir / "payload").string();
    EXPECT_EQ(Run({"store", "read", path, payload}), 0) << err.str();
    EXPECT_EQ(Read(payload), Bytes{'y'});
    EXPECT_THAT(err.str(), HasSubstr("no such file"));
    EXPECT_THAT(err.str(), HasSubstr("read its backup"));

    // Both bad: the failure names both reasons and nothing is written.
    File("cfg.dat", damaged);
    File("cfg.dat.backup", std::string("short"));
    fs::remove(payload);
    EXPECT_EQ(Run({"store", "read", path, payload}), 1);
    EXPECT_THAT(err.str(), HasSubstr("CRC-32 does not match"));
    EXPECT_THAT(err.str(), HasSubstr("cfg.dat.backup"));
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(payload));

    // A good main file is read without a word about the backup.
    File("cfg.dat", *player::FileStore::Pack(Bytes{'x'}));
    EXPECT_EQ(Run({"store", "read", path}), 0);
    EXPECT_EQ(out.str(), "x");
    EXPECT_EQ(err.str(), "");
}

// Makes every write past `bytes` fail (EFBIG) for the scope, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    sighandler_t previousSignal_ = SIG_DFL;
};

TEST_F(ToolTest, AFailedWriteKeepsThePreviousFileWhole) {
    Bytes big(4096);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7919 >> 3);
    std::vector<platform::Color32> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {static_cast<uint8_t>(i * 31), static_cast<uint8_t>(i * 17), static_cast<uint8_t>(i), 255};
    const std::string payload = File("payload", big);
    const std::string stored = File("stored.data", *player::FileStore::Pack(big));
    const std::string json =
        File("chapter.json", drama::RecordJson::Dump(ChapterFile(drama::Compression::None))->dump());
    const std::string png = File("in.png", platform::EncodePng(64, 64, pixels));
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::string target = (dir / "target").string();
    const Case cases[] = {
        {"store pack", {"store", "pack", payload, target}},
        {"store read OUT", {"store", "read", stored, target}},
        {"records pack", {"records", "pack", "--compression", "none", json, target}},
        {"decode", {"decode", png, target}},
    };
    const Bytes previous = {'k', 'e', 'e', 'p'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File("target", previous);
        int code = 0;
        {
            FileSizeLimit limit(64);
            code = Run(c.args);
        }
        EXPECT_EQ(code, 1);
        EXPECT_THAT(err.str(), HasSubstr("unable to write"));
        EXPECT_EQ(Read(target), previous);
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            files += entry.path().filename().string().starts_with("target") ? 1 : 0;
        EXPECT_EQ(files, 1u) << "a temporary file was left behind";
        // Without the limit the same command replaces the file.
        ASSERT_EQ(Run(c.args), 0) << err.str();
        EXPECT_NE(Read(target), previous);
    }
}

} // namespace
} // namespace narravel::test
