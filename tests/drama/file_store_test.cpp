// The file store: envelope bytes, the backup fallback over a table of damaged main files, the backup
// rotation of writes, refused paths and failed writes.
#include <fstream>
#include <functional>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/file_store.h"
#include "platform/core/folders.h"
#include "platform/data/crc32.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using platform::Folders;
using player::FileStore;
using Bytes = std::vector<uint8_t>;

// Takes the view's full length, so zero bytes inside the text are kept and no terminator is added.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Gives a test its own store on disk: persistent data is pointed at `base`, and the store then
// works under `base/usrdata`. SetUp does not create `usrdata`, so a test's first write has to make
// it.
class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests have slashes in their suite and test names, which would turn the one
        // folder name into nested folders. The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        // The process id keeps test processes that run at the same time out of each other's
        // folders; the test name does the same within one process.
        base = fs::temp_directory_path() / ("narravel_file_store_" + std::to_string(::getpid()) + "_" + name);
        // A crashed earlier run may have left a folder under the same process id. Removing a path
        // that does not exist is no error.
        fs::remove_all(base);
        Folders::SetPersistentData(base);
        root = base / "usrdata";
    }
    void TearDown() override {
        // The folder setting is static state, so it would otherwise reach into the tests that run
        // after this one.
        Folders::Reset();
        std::error_code ec;
        // The error_code form keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(base, ec);
    }

    // Goes around the store: no envelope is added, no backup is rotated and no path is checked.
    // Callers pass the result of Pack for a good file, or other bytes for a damaged one.
    void Put(const std::string& relative, const Bytes& bytes) {
        fs::create_directories((root / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the test reads the file.
        std::ofstream(root / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Get(const std::string& relative) const {
        std::ifstream in(root / relative, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Looks at the disk directly. A read through the store could not tell a main file from its
    // backup, because it falls back without saying so to the caller.
    bool Exists(const std::string& relative) const { return fs::exists(root / relative); }

    fs::path base, root;
};

// The header is three little-endian 32-bit numbers: compressed length 7, payload length 5, and the
// CRC-32 of the payload, 0x3610A686, stored as 86 A6 10 36. The seven bytes from 0xCB on are the
// deflate stream.
TEST_F(FileStoreTest, PackWritesTheHeaderAndARawDeflateBody) {
    // "hello" at the default level: 12-byte header, then the bare deflate stream.
    EXPECT_THAT(*FileStore::Pack(B("hello")), ::testing::ElementsAre(0x07, 0, 0, 0, 0x05, 0, 0, 0, 0x86, 0xA6, 0x10,
                                                                     0x36, 0xCB, 0x48, 0xCD, 0xC9, 0xC9, 0x07, 0x00));
    // Even an empty payload has a short deflate stream, so only the header size is asserted before
    // byte 4, the low byte of the payload length, is indexed.
    const Bytes empty = *FileStore::Pack({});
    ASSERT_GE(empty.size(), 12u);
    EXPECT_EQ(empty[4], 0);
    EXPECT_THAT(FileStore::Unpack(empty), ::testing::Optional(Bytes{}));
}

TEST_F(FileStoreTest, RoundTripOfBytesTextAndEmptyPayloads) {
    // 300,000 is 0x493E0, so the length fields need their third byte and a 16-bit length would be
    // found out.
    Bytes big(300000);
    // The i / 1000 term shifts the pattern every 1,000 bytes, so swapped or repeated blocks cannot
    // compare equal. At i = 1000 the value is 7001, stored as 89.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7 + i / 1000);
    ASSERT_TRUE(FileStore::WriteBytes("big.bin", big));
    EXPECT_EQ(FileStore::ReadBytes("big.bin"), big);

    ASSERT_TRUE(FileStore::WriteText("en/backlog2", "line one\nlíne twó\n"));
    EXPECT_EQ(FileStore::ReadText("en/backlog2"), "line one\nlíne twó\n");

    // An empty payload is a stored value. It must come back as an optional that holds something
    // empty, which is distinct from the nullopt of a file that was never written.
    ASSERT_TRUE(FileStore::WriteText("empty.txt", ""));
    EXPECT_EQ(FileStore::ReadText("empty.txt"), std::optional<std::string>(""));
    ASSERT_TRUE(FileStore::WriteBytes("empty.bin", {}));
    EXPECT_THAT(FileStore::ReadBytes("empty.bin"), ::testing::Optional(Bytes{}));

    // Nothing to read is nullopt, not an empty text.
    EXPECT_EQ(FileStore::ReadText("never-written"), std::nullopt);
    // New content goes to the path plus ".writing" first and is then moved into place, so a
    // finished write leaves no such file.
    EXPECT_FALSE(Exists("big.bin.writing"));
}

TEST_F(FileStoreTest, FirstWriteMakesNoBackupSecondWriteKeepsThePreviousVersion) {
    ASSERT_TRUE(FileStore::WriteText("de/save.data", "v1"));
    EXPECT_TRUE(Exists("de/save.data"));
    EXPECT_FALSE(Exists("de/save.data.backup"));

    ASSERT_TRUE(FileStore::WriteText("de/save.data", "v2"));
    EXPECT_EQ(FileStore::ReadText("de/save.data"), "v2");
    // A missing "de/save.data.backup" would itself fall back to "de/save.data.backup.backup".
    // Nothing here writes that name, so the text can only come from the backup.
    EXPECT_EQ(FileStore::ReadText("de/save.data.backup"), "v1"); // reached through the relative path too

    // One older version is kept: the third write replaces v1 in the backup with v2.
    ASSERT_TRUE(FileStore::WriteText("de/save.data", "v3"));
    EXPECT_EQ(FileStore::ReadText("de/save.data.backup"), "v2");
}

TEST_F(FileStoreTest, MissingMainFileReadsTheBackup) {
    // With neither a main file nor a backup the read gives nullopt, which shows that the next read
    // gets its text from the backup alone.
    EXPECT_EQ(FileStore::ReadBytes("cfg.dat"), std::nullopt);
    Put("cfg.dat.backup", *FileStore::Pack(B("kept")));
    EXPECT_EQ(FileStore::ReadText("cfg.dat"), "kept");
}

TEST_F(FileStoreTest, WritingOverADamagedMainFileKeepsTheBackup) {
    ASSERT_TRUE(FileStore::WriteText("cfg.dat", "v1"));
    ASSERT_TRUE(FileStore::WriteText("cfg.dat", "v2")); // backup: v1
    Put("cfg.dat", B("garbage that is not an envelope"));
    EXPECT_EQ(FileStore::ReadText("cfg.dat"), "v1");

    // Before this write the main file is garbage and the backup is v1. Rotating blindly would put
    // the garbage over the last good copy, so a main file that does not unpack must not become the
    // backup.
    ASSERT_TRUE(FileStore::WriteText("cfg.dat", "v3"));
    EXPECT_EQ(FileStore::ReadText("cfg.dat"), "v3");
    EXPECT_EQ(FileStore::ReadText("cfg.dat.backup"), "v1");
}

// --------------------------------------------------------------------------------- damaged main files

struct DamageCase {
    // Becomes the last part of the test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::function<Bytes(Bytes good)> damage; // from a good envelope of "payload!"
};

// Overwrites four bytes, lowest first: 0x80000000 becomes 00 00 00 80. There is no bounds check,
// so the caller needs at + 4 to be within the buffer.
void SetLE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class FileStoreDamageTest : public FileStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(FileStoreDamageTest, DamagedMainFileReadsTheBackupOrNothing) {
    // The eight letters pack into a 10-byte deflate stream, so the good envelope has 22 bytes. The
    // numbers in the table below build on that.
    const Bytes damaged = GetParam().damage(*FileStore::Pack(B("payload!")));
    EXPECT_EQ(FileStore::Unpack(damaged), std::nullopt);

    LogCapture log;
    // There is no backup yet, so the read has nothing to fall back on and must report the damaged
    // file by its relative path.
    Put("a/file", damaged);
    EXPECT_EQ(FileStore::ReadBytes("a/file"), std::nullopt);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "a/file: damaged"));

    Put("a/file.backup", *FileStore::Pack(B("backup")));
    EXPECT_EQ(FileStore::ReadText("a/file"), "backup");

    // The backup goes through the same checks as the main file: when both are damaged the result
    // is nullopt, not partly decoded bytes.
    Put("a/file.backup", damaged);
    EXPECT_EQ(FileStore::ReadBytes("a/file"), std::nullopt);
}

// Most cases break one field of a good envelope so that one check has to catch it. The last case
// has no envelope at all: its first letters, "payl", read as a compressed length of 0x6C796170,
// far past the end.
INSTANTIATE_TEST_SUITE_P(
    Files, FileStoreDamageTest,
    ::testing::Values(DamageCase{"Empty", [](Bytes) { return Bytes{}; }},
                      DamageCase{"ShorterThanTheHeader", [](Bytes b) { return Bytes(b.begin(), b.begin() + 11); }},
                      DamageCase{"WrongCrc",
                                 [](Bytes b) {
                                     // One bit of the stored CRC changes while lengths and stream
                                     // stay good, so only the comparison with the computed CRC can
                                     // refuse the file.
                                     b[8] ^= 1;
                                     return b;
                                 }},
                      DamageCase{"CompressedLengthPastTheEnd",
                                 [](Bytes b) {
                                     // States 22, the size of the whole file, although only 10
                                     // bytes follow the header.
                                     SetLE32(b, 0, static_cast<uint32_t>(b.size()));
                                     return b;
                                 }},
                      DamageCase{"TruncatedDeflateData",
                                 [](Bytes b) {
                                     b.resize(b.size() - 3);
                                     // Corrects the length to 7 for the shortened file of 19
                                     // bytes. The length check then passes and the inflater itself
                                     // has to notice that the stream never ends.
                                     SetLE32(b, 0, static_cast<uint32_t>(b.size() - 12));
                                     return b;
                                 }},
                      DamageCase{"CorruptDeflateData",
                                 [](Bytes b) {
                                     // The low three bits of the first byte now say "last block,
                                     // type 3", and deflate has no block type 3.
                                     b[12] = 0xFF;
                                     b[13] = 0xFF;
                                     return b;
                                 }},
                      DamageCase{"NegativeCompressedLength",
                                 [](Bytes b) {
                                     // This is -16 as a signed number. A signed test of 12 +
                                     // length against the file size would pass, since -4 is below
                                     // 22, so negative lengths need a check of their own.
                                     SetLE32(b, 0, 0xFFFFFFF0u);
                                     return b;
                                 }},
                      DamageCase{"NegativePayloadLength",
                                 [](Bytes b) {
                                     SetLE32(b, 4, 0x80000000u);
                                     return b;
                                 }},
                      // Refused before anything is allocated: more than deflate can expand to, or over the cap.
                      DamageCase{"PayloadLengthHuge",
                                 [](Bytes b) {
                                     // The largest positive 32-bit value, which a check for
                                     // negative lengths alone does not catch.
                                     SetLE32(b, 4, 0x7FFFFFFFu);
                                     return b;
                                 }},
                      DamageCase{"PayloadLengthBeyondDeflateRatio",
                                 [](Bytes b) {
                                     // Deflate expands at most about 1,032 to 1, so 10 bytes can
                                     // give roughly 10,000, nowhere near 2,000,000.
                                     SetLE32(b, 4, 2000000u);
                                     return b;
                                 }},
                      // Inflated data longer than the stated payload, or shorter (zero-filled, so the CRC fails).
                      DamageCase{"PayloadLengthTooSmall",
                                 [](Bytes b) {
                                     SetLE32(b, 4, 4);
                                     return b;
                                 }},
                      DamageCase{"PayloadLengthTooLarge",
                                 [](Bytes b) {
                                     // One more than the real 8 bytes: the ninth stays zero and is
                                     // counted into the CRC, which then differs.
                                     SetLE32(b, 4, 9);
                                     return b;
                                 }},
                      DamageCase{"RawPayloadWithoutEnvelope",
                                 [](Bytes) { return B("payload! written by another program"); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FileStoreTest, BytesAfterTheDeflateDataAreIgnored) {
    Bytes file = *FileStore::Pack(B("payload!"));
    // The compressed length in the header still says 10. The file may be longer than header plus
    // stream, but not shorter.
    file.insert(file.end(), {1, 2, 3, 4});
    EXPECT_THAT(FileStore::Unpack(file), ::testing::Optional(B("payload!")));
}

// A folder at the main path counts as a main file that cannot be read, so the fallback works as it
// does for a missing one.
TEST_F(FileStoreTest, MainPathThatIsAFolderReadsTheBackup) {
    fs::create_directories(root / "odd");
    Put("odd.backup", *FileStore::Pack(B("b")));
    EXPECT_EQ(FileStore::ReadText("odd"), "b");
}

// ------------------------------------------------------------------------------------ paths and failures

class FileStorePathTest : public FileStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FileStorePathTest, RefusedPathTouchesNothing) {
    const std::string path = GetParam();
    // A real file that "./x/inside" and "x//inside" would reach if the store tidied paths up
    // instead of refusing them.
    Put("x/inside", *FileStore::Pack(B("inside")));
    EXPECT_FALSE(FileStore::IsAcceptedPath(path));
    EXPECT_EQ(FileStore::ReadBytes(path), std::nullopt);
    EXPECT_FALSE(FileStore::WriteText(path, "escaped"));
    EXPECT_FALSE(FileStore::WriteBytes(path, B("escaped")));
    // Nothing appeared outside usrdata, and nothing new inside it.
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        // The walk starts at `base`, one level above `usrdata`, because that is where "../escaped"
        // and "x/../../escaped" would land.
        const std::string rel = fs::relative(entry.path(), base).generic_string();
        EXPECT_TRUE(rel == "usrdata" || rel == "usrdata/x" || rel == "usrdata/x/inside") << rel;
    }
}

// The rule looks at how a path is spelled, not at where it ends: "x/.." stays inside the root and
// is still refused. So are empty segments, a trailing slash, backslashes, colons and control
// characters.
INSTANTIATE_TEST_SUITE_P(Paths, FileStorePathTest,
                         ::testing::Values("", "/tmp/abs", "..", "../escaped", "x/../../escaped", "x/..", "./x/inside",
                                           "x//inside", "x/", "x\\..\\escaped", "c:escaped", "x/in\nside"));

TEST_F(FileStoreTest, AcceptedPaths) {
    // Two dots are refused only as a whole segment; "..hidden" and "a..b" merely contain them.
    for (const char* path : {"cfg.dat", "en/save.data", "zh-Hant/backlog3", "a/b/c.d", "..hidden", "a..b"}) {
        EXPECT_TRUE(FileStore::IsAcceptedPath(path)) << path;
    }
    // The length 9 is given because a plain literal would end at the zero byte and test the
    // accepted path "x/in" instead.
    EXPECT_FALSE(FileStore::IsAcceptedPath(std::string_view("x/in\0side", 9)));
}

TEST_F(FileStoreTest, FailedWritesAreReportedAndChangeNothing) {
    ASSERT_TRUE(FileStore::WriteText("save", "v1"));
    ASSERT_TRUE(FileStore::WriteText("save", "v2"));

    // The new content cannot be written (its temporary name is taken by a folder): both copies stay.
    fs::create_directories(root / "save.writing" / "blocker");
    // The folder holds a child, so a plain remove cannot clear the name. The write has to fail
    // before it rotates anything, or v2 would have moved into the backup.
    EXPECT_FALSE(FileStore::WriteText("save", "v3"));
    EXPECT_EQ(FileStore::ReadText("save"), "v2");
    EXPECT_EQ(FileStore::ReadText("save.backup"), "v1");

    // A folder cannot be made where a file is.
    EXPECT_FALSE(FileStore::WriteText("save/inner", "x"));
    EXPECT_EQ(FileStore::ReadText("save"), "v2");

    // The main path is a folder: the new file cannot be moved into place, the backup is kept.
    fs::create_directories(root / "dir" / "child");
    Put("dir.backup", *FileStore::Pack(B("old")));
    // The main path is a non-empty folder, so the final move fails after the temporary file was
    // written. That file must be removed again, and the old backup must still answer the read.
    EXPECT_FALSE(FileStore::WriteText("dir", "new"));
    EXPECT_EQ(FileStore::ReadText("dir"), "old");
    EXPECT_FALSE(Exists("dir.writing"));
}

TEST_F(FileStoreTest, PayloadOverTheCapIsNotWritten) {
    // The cap applies to the payload before compression: these zero bytes would pack into a small
    // fraction of their size.
    EXPECT_EQ(FileStore::Pack(Bytes(FileStore::MaxPayloadLength + 1)), std::nullopt);
}

} // namespace
} // namespace narravel::test
