// The tool's "records" and "store" subcommands, run in-process over string streams.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/chapter.h"
#include "drama/commands/ui_commands.h"
#include "drama/file_store.h"
#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/gfx/png_writer.h"
#include "play_tool_test.h"
#include "raw_record_file.h"
#include "tool_command.h"
#include "tool_test_fixture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::vector<uint8_t>;

// The record types are registered before the base fixture's own set-up runs. In the tests, File
// returns the path it wrote so that Run can take it as an argument. The checks for an empty out or
// err after earlier runs need Run to clear both streams first.
class ToolTest : public ToolTestBase {
protected:
    void SetUp() override {
        drama::RegisterDramaRecords();
        ToolTestBase::SetUp();
    }
};

// Packs one chapter holding a single state with a single Text command. The content is fixed, so
// two results differ by compression alone. Members left unset here, such as disableTyping, keep
// their defaults and still show up in a dump.
Bytes ChapterFile(drama::Compression compression) {
    auto text = std::make_shared<player::commands::ui::Text>();
    text->id = "t1";
    // 1.5 has an exact binary form, so the dumped number can be compared with == 1.5. The float
    // nearest to 1.1, for instance, is not equal to the double 1.1.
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
    // Missing arguments give exit code 2 with the usage text on err, distinct from the 1 of a
    // command that fails on its input.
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
    // The list's type is deduced from the first element, which is why that one alone spells out
    // std::pair.
    for (auto [compression, name] : {std::pair{drama::Compression::None, "none"},
                                     {drama::Compression::Zlib, "zlib"},
                                     {drama::Compression::Deflate, "deflate"}}) {
        SCOPED_TRACE(name);
        const Bytes original = ChapterFile(compression);
        // The dump goes to out, which becomes the JSON source of the pack below. Comparing whole
        // files also requires compression to give the same bytes each time for the same input.
        ASSERT_EQ(Run({"records", "dump", File("in.bin", original)}), 0) << err.str();
        const std::string json = File("chapter.json", out.str());
        const std::string packed = (dir / "out.bin").string();
        ASSERT_EQ(Run({"records", "pack", "--compression", name, json, packed}), 0) << err.str();
        EXPECT_EQ(Read(packed), original);
    }
}

// Files another encoder may write: what this system's writer never produces must still come back whole.
std::vector<std::pair<std::string, Bytes>> ForeignFiles() {
    using R = RawRecordFile;
    // The order matters: RecordsDumpShowsNullApartFromEmptyAndTheEnvelope takes the first three
    // entries by index, so new files belong at the end.
    std::vector<std::pair<std::string, Bytes>> files;
    {
        RawRecordFile f; // a null id: stored null, not ""
        const uint8_t stop = f.Type("Narravel.Player.Commands.Audio.StopAmbient", {"fadeTime", "id", "startTime"});
        // The values follow the member order given to Type, not the names, so swapping two of them
        // would still build a file, only with the wrong meaning.
        f.SetRoot(R::Object(stop, {R::Float(0.5f), R::Null(), R::Float(2)}));
        files.emplace_back("StopAmbientWithANullId", f.Bytes());
    }
    {
        RawRecordFile f; // null elements in a list of records, and an empty text beside a null one
        const uint8_t arrow = f.Type("Narravel.Player.Commands.UI.TextArrow", {"characters", "id", "startTime"});
        const uint8_t kvp = f.Type("Narravel.Player.Commands.UI.TextArrow+kvp", {"Key", "Value"});
        // An empty text is stored as two bytes, code 250 and length 0, while null is the single
        // byte 255. The dump must keep them apart or packing would write the wrong one.
        f.SetRoot(R::Object(arrow, {R::List({R::Object(kvp, {R::Str("a"), R::Str("")}), R::Null(),
                                             R::Object(kvp, {R::Null(), R::Str("b")})}),
                                    R::Str("arrow"), R::Float(0)}));
        files.emplace_back("NullRecordsInAList", f.Bytes());
    }
    {
        RawRecordFile f; // kinds the member types would read otherwise: Int in a float, 2 in a bool, a text enum
        const uint8_t drama = f.Type("Narravel.Player.Drama.DramaData", {"id", "orientation"});
        const uint8_t text =
            f.Type("Narravel.Player.Commands.UI.Text", {"disableTyping", "id", "speaker", "startTime", "text"});
        // The same member appears in two kinds: orientation is a text in the first object and the
        // Int 1 in the last. The text "NaN" must stay a text and not turn into a number. As the
        // root is a list, it has no members of its own and the dump puts it under "$value".
        f.SetRoot(R::List({R::Object(drama, {R::Str("d"), R::Str("Landscape")}),
                           R::Object(text, {R::Int(2), R::Str("t"), R::Null(), R::Int(3), R::Str("NaN")}),
                           R::Object(drama, {R::Int(7), R::Int(1)})}));
        files.emplace_back("KindsTheMembersWouldConvert", f.Bytes());
    }
    {
        RawRecordFile f; // a type this build does not know, a non-finite float, a dictionary with odd keys
        const uint8_t odd = f.Type("Some.Other.Record", {"b", "a"});
        // Each entry is awkward for JSON: a key equal to the dump's own "$type", a key that is an
        // Int where JSON allows just strings, NaN, which JSON has no number for, and an empty
        // dictionary. Negative zero equals 0.0 in a comparison but is stored as 00 00 00 80, so
        // losing its sign changes the file.
        f.SetRoot(R::Dictionary({{R::Str("$type"), R::Object(odd, {R::Float(NAN), R::Float(-0.0f)})},
                                 {R::Int(4), R::Str("four")},
                                 {R::Str("x"), R::Dictionary({})}}));
        files.emplace_back("UnknownTypeAndOddKeys", f.Bytes());
    }
    {
        RawRecordFile f; // strings used twice are pooled
        const uint8_t say = f.Type("Narravel.Player.Commands.UI.Text", {"id", "speaker", "text"});
        // The first pooled string has index 0, which is what Pooled(0) below refers to. The texts
        // used once stay inline.
        f.AddPooled("Ann");
        f.SetRoot(R::List({R::Object(say, {R::Str("1"), R::Pooled(0), R::Str("Hi")}),
                           R::Object(say, {R::Str("2"), R::Pooled(0), R::Str("Bye")})}));
        files.emplace_back("PooledStrings", f.Bytes());
        Bytes v1 = f.Bytes(); // the same body in a version-1 envelope
        // The version-2 header takes 14 bytes: magic at 0 to 3, version at 4, compression at 5,
        // body length at 6 to 9 and CRC-32 at 10 to 13. Erasing 5 to 13 leaves the body straight
        // after the version byte, which is then set to 1.
        v1.erase(v1.begin() + 5, v1.begin() + 14);
        v1[4] = 1;
        files.emplace_back("VersionOne", v1);
    }
    return files;
}

TEST_F(ToolTest, RecordsDumpThenPackGivesBackEveryRecordFileTheTestsHold) {
    std::vector<std::pair<std::string, Bytes>> files = ForeignFiles();
    for (auto compression : {drama::Compression::None, drama::Compression::Zlib, drama::Compression::Deflate}) {
        files.emplace_back("Chapter" + std::to_string(static_cast<int>(compression)), ChapterFile(compression));
        // The same record inside a FileStore wrapper: the dump has to note the wrapper too, since
        // the pack below is given no option that asks for one.
        files.emplace_back("FileStore" + std::to_string(static_cast<int>(compression)),
                           *player::FileStore::Pack(ChapterFile(compression)));
    }
    // The packed sample drama and the fuzz seeds.
    PackSample(dir / "sample");
    for (const fs::path& root : {dir / "sample", fs::path(NARRAVEL_SOURCE_DIR) / "fuzz" / "corpus"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            Bytes bytes = Read(entry.path().string());
            const auto payload = player::FileStore::Unpack(bytes);
            // Files that are no record, bare or wrapped, are passed over. The test looks at the
            // magic alone, so a seed that starts like a record but cannot be dumped fails the
            // ASSERT below.
            if (drama::HasRecordMagic(bytes) || (payload && drama::HasRecordMagic(*payload)))
                files.emplace_back(fs::relative(entry.path(), root).string(), std::move(bytes));
        }
    }
    // Keeps the test from passing on empty folders: ForeignFiles gives 6 entries and the loop over
    // compressions 6 more, so at least 9 must come from the sample and the corpus.
    ASSERT_GT(files.size(), 20u);
    for (const auto& [name, original] : files) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run({"records", "dump", File("in.bin", original)}), 0) << err.str();
        const std::string json = File("dump.json", out.str());
        const std::string packed = (dir / "out.bin").string();
        // No --compression here: the envelope has to be rebuilt from what the dump itself records.
        ASSERT_EQ(Run({"records", "pack", json, packed}), 0) << err.str();
        EXPECT_EQ(Read(packed), original) << Read(json).size();
    }
}

TEST_F(ToolTest, RecordsDumpShowsNullApartFromEmptyAndTheEnvelope) {
    const auto files = ForeignFiles();
    ASSERT_EQ(Run({"records", "dump", File("stop.bin", files[0].second)}), 0) << err.str();
    auto json = nlohmann::ordered_json::parse(out.str());
    // This needs ordered_json, which keeps the order of the text. The default json type sorts its
    // keys and would put "$compression" first.
    EXPECT_EQ(json.begin().key(), "$type");
    EXPECT_EQ(json["$compression"], "none");
    EXPECT_TRUE(json["id"].is_null());
    ASSERT_EQ(Run({"records", "dump", File("arrow.bin", files[1].second)}), 0) << err.str();
    json = nlohmann::ordered_json::parse(out.str());
    EXPECT_TRUE(json["characters"][1].is_null());
    EXPECT_TRUE(json["characters"][2]["Key"].is_null());
    EXPECT_EQ(json["characters"][0]["Value"], "");
    ASSERT_EQ(Run({"records", "dump", File("kinds.bin", files[2].second)}), 0) << err.str();
    json = nlohmann::ordered_json::parse(out.str());
    // A text where the enum is normally a number is wrapped in "$text", so that packing writes a
    // text again. The Int 1 in the third object is shown as the plain name "Landscape".
    EXPECT_EQ(json["$value"][0]["orientation"], nlohmann::ordered_json({{"$text", "Landscape"}}));
    EXPECT_EQ(json["$value"][1]["disableTyping"], 2);
    EXPECT_EQ(json["$value"][1]["startTime"], 3);
    EXPECT_EQ(json["$value"][2]["orientation"], "Landscape");

    // An explicit --compression wins over the one the dump names.
    const std::string dump = File("dump.json", std::string(R"({"$type": "Narravel.Player.Commands.Audio.StopAmbient",
        "$compression": "none", "fadeTime": 0.5, "id": null, "startTime": 2.0})"));
    const std::string packed = (dir / "out.bin").string();
    ASSERT_EQ(Run({"records", "pack", "--compression", "deflate", dump, packed}), 0) << err.str();
    // Byte 5 of a version-2 file, after the four magic bytes and the version, holds the
    // compression.
    EXPECT_EQ(Read(packed)[5], static_cast<uint8_t>(drama::Compression::Deflate));
    ASSERT_EQ(Run({"records", "pack", dump, packed}), 0) << err.str();
    // The JSON above spells out the same record as the first foreign file, so honouring its
    // "$compression" gives that file byte for byte.
    EXPECT_EQ(Read(packed), files[0].second);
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
    // The header still states the full body length, so the reader runs out of bytes. Leaving the
    // file uncompressed makes the cut fall in the record's own bytes rather than in a compressed
    // stream.
    truncated.resize(truncated.size() - 5);
    EXPECT_EQ(Run({"records", "dump", File("cut", truncated)}), 1);
    EXPECT_THAT(err.str(), HasSubstr("data ends early"));

    const std::string out_path = (dir / "o.bin").string();
    EXPECT_EQ(Run({"records", "pack", File("bad.json", std::string("{nope")), out_path}), 1);
    EXPECT_THAT(err.str(), HasSubstr("not JSON"));
    EXPECT_EQ(Run({"records", "pack", File("t.json", std::string(R"({"$type": "No.Such.Type"})")), out_path}), 1);
    EXPECT_THAT(err.str(), HasSubstr("unknown record type 'No.Such.Type'"));
    // An unknown compression name counts as a failure with code 1, not as the usage error 2.
    EXPECT_EQ(Run({"records", "pack", "--compression", "lzma", "a", "b"}), 1);
    EXPECT_FALSE(fs::exists(out_path));
}

TEST_F(ToolTest, StoreReadUnwrapsToTheOutputOrAFile) {
    const std::string path = File("save.data", *player::FileStore::Pack(Bytes{'h', 'i', 0, 1}));
    ASSERT_EQ(Run({"store", "read", path}), 0) << err.str();
    // The length is spelled out because the payload contains a zero byte; without it the string
    // would end after "hi".
    EXPECT_EQ(out.str(), std::string("hi\0\x01", 4));

    const std::string payload = (dir / "payload").string();
    ASSERT_EQ(Run({"store", "read", path, payload}), 0) << err.str();
    EXPECT_EQ(Read(payload), (Bytes{'h', 'i', 0, 1}));

    const std::string packed = (dir / "again").string();
    ASSERT_EQ(Run({"store", "pack", payload, packed}), 0) << err.str();
    // Packing the payload again must give the same file, so the store format may not depend on the
    // time or the file name.
    EXPECT_EQ(Read(packed), Read(path));
}

TEST_F(ToolTest, StoreReadFallsBackToTheBackupAndSaysSo) {
    Bytes damaged = *player::FileStore::Pack(Bytes{'x'});
    // XOR with 0xFF changes the byte whatever its value was. The payloads differ, 'x' in the main
    // file and 'y' in the backup, so the output tells which of the two was read.
    damaged[8] ^= 0xFF;
    const std::string path = (dir / "cfg.dat").string();
    File("cfg.dat.backup", *player::FileStore::Pack(Bytes{'y'}));

    File("cfg.dat", damaged);
    // Falling back counts as success: the exit code is 0, the payload goes to out, and the reason
    // goes to err where it cannot mix with the data.
    EXPECT_EQ(Run({"store", "read", path}), 0) << err.str();
    EXPECT_EQ(out.str(), "y");
    EXPECT_THAT(err.str(), HasSubstr("CRC-32 does not match"));
    EXPECT_THAT(err.str(), HasSubstr("read its backup " + path + ".backup"));

    // A missing main file takes the same road as a damaged one, this time with an output file.
    fs::remove(path);
    const std::string payload = (dir / "payload").string();
    EXPECT_EQ(Run({"store", "read", path, payload}), 0) << err.str();
    EXPECT_EQ(Read(payload), Bytes{'y'});
    EXPECT_THAT(err.str(), HasSubstr("no such file"));
    EXPECT_THAT(err.str(), HasSubstr("read its backup"));

    // Both bad: the failure names both reasons and nothing is written.
    File("cfg.dat", damaged);
    File("cfg.dat.backup", std::string("short"));
    // The step before wrote this file, so it has to go before its absence can prove anything.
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
    // The backup still holds the bad text from the step above, so an empty err also shows that it
    // raises no complaint when the main file is good.
    EXPECT_EQ(err.str(), "");
}

// Makes every write past `bytes` fail (EFBIG) for the scope, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process when a write crosses the limit. It has to be ignored
        // before the limit is set, so that the write returns an error instead.
        previousSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Lowering the soft limit alone lets the destructor raise it again; an unprivileged
        // process cannot raise a hard limit it has lowered.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order: the limit goes first, so no write can cross it once the signal has
    // its old handling back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousSignal_);
    }
    // The limit and the signal handling belong to the whole process, and a copy would restore them
    // a second time when it is destroyed, perhaps in the middle of another scope.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    sighandler_t previousSignal_ = SIG_DFL;
};

TEST_F(ToolTest, AFailedWriteKeepsThePreviousFileWhole) {
    // Each command's output must be longer than the 64 bytes allowed below, or its write would
    // succeed. The varied bytes and pixels keep these inputs from shrinking to almost nothing
    // under compression.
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
        // Each case starts from the same four bytes, as the successful run at the end of the round
        // before has replaced them.
        File("target", previous);
        int code = 0;
        {
            // The limit covers the command alone. It is lifted before the checks, since a file
            // that the test program itself writes, such as redirected output, would run into it
            // too.
            FileSizeLimit limit(64);
            code = Run(c.args);
        }
        EXPECT_EQ(code, 1);
        EXPECT_THAT(err.str(), HasSubstr("unable to write"));
        EXPECT_EQ(Read(target), previous);
        size_t files = 0;
        // Counts the names that begin with "target": the target itself makes 1, and a leftover
        // such as "target.tmp" would make 2.
        for (const auto& entry : fs::directory_iterator(dir))
            files += entry.path().filename().string().starts_with("target") ? 1 : 0;
        EXPECT_EQ(files, 1u) << "a temporary file was left behind";
        // Without the limit the same command replaces the file.
        ASSERT_EQ(Run(c.args), 0) << err.str();
        // Proves that the command itself is sound, so the failure above came from the limit and
        // not from a bad argument or input.
        EXPECT_NE(Read(target), previous);
    }
}

} // namespace
} // namespace narravel::test
