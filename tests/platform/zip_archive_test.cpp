/*
 * Checks ZipArchive against archives built in memory by BuildZip: opening from memory, file or
 * stream, listing entries, and extracting them by index. Each test opens an archive first, then
 * calls Extract with an output buffer, a size cap and an error string. The index passed to Extract
 * is the entry's position in Entries(). The failure tests separate two stages: input that is no
 * complete archive is refused on opening, while an oversized, mis-declared or damaged entry opens
 * normally and fails only when extracted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "platform/data/zip_archive.h"
#include "resources/zip_fixture.h"

namespace narravel::platform {
namespace {

using test::BuildZip;
using test::Text;

// Uses EXPECT because GoogleTest's fatal ASSERT macros cannot be used in a function that returns a
// value. A failed open therefore still returns null, and callers must ASSERT the result before
// dereferencing it.
std::unique_ptr<ZipArchive> OpenOrFail(std::vector<std::uint8_t> bytes) {
    std::string error;
    auto archive = ZipArchive::OpenMemory(std::move(bytes), error);
    EXPECT_TRUE(archive) << error;
    return archive;
}

TEST(ZipArchive, ListsEntriesInArchiveOrderWithFolderFlagAndSize) {
    // The fixture fields are name, data, a deflate flag and a folder flag, the flags being
    // optional.
    auto archive = OpenOrFail(BuildZip({{"b.txt", "bee"}, {"dir/", "", false, true}, {"dir/a.txt", "a", true}}));
    ASSERT_TRUE(archive);
    const auto& entries = archive->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "b.txt");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[0].size, 3u);
    EXPECT_EQ(entries[1].name, "dir/");
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_EQ(entries[2].name, "dir/a.txt");
}

TEST(ZipArchive, ExtractsStoredAndDeflatedEntries) {
    const std::string big(100000, 'x');
    auto archive = OpenOrFail(BuildZip({{"stored.txt", "stored data"}, {"deflated.txt", big, true}, {"empty", ""}}));
    ASSERT_TRUE(archive);
    // Shows that the fixture really was compressed; otherwise the deflated entry would only repeat
    // the stored case.
    EXPECT_LT(archive->Entries()[1].compressedSize, big.size());
    std::vector<std::uint8_t> out;
    std::string error;
    ASSERT_TRUE(archive->Extract(0, out, 1 << 20, error)) << error;
    EXPECT_EQ(Text(out), "stored data");
    ASSERT_TRUE(archive->Extract(1, out, 1 << 20, error)) << error;
    EXPECT_EQ(Text(out), big);
    // The buffer still holds 100000 bytes from the previous entry, so this also checks that a
    // successful Extract replaces old contents instead of appending to them.
    ASSERT_TRUE(archive->Extract(2, out, 1 << 20, error)) << error;
    EXPECT_TRUE(out.empty());
    // Entries can be extracted again, in any order.
    ASSERT_TRUE(archive->Extract(0, out, 1 << 20, error)) << error;
    EXPECT_EQ(Text(out), "stored data");
}

TEST(ZipArchive, OpensFromFileAndStream) {
    const auto bytes = BuildZip({{"a.txt", "from file"}});
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("narravel_zip_archive_" + std::to_string(::getpid()) + ".zip");
    test::WriteFile(path, bytes);
    std::string error;
    auto fromFile = ZipArchive::OpenFile(path.string(), error);
    ASSERT_TRUE(fromFile) << error;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(fromFile->Extract(0, out, 100, error)) << error;
    EXPECT_EQ(Text(out), "from file");
    // Removed only after the extraction, so the test does not depend on whether the archive goes
    // on reading from the file after opening.
    std::filesystem::remove(path);

    auto fromStream =
        ZipArchive::OpenStream(std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end())), error);
    ASSERT_TRUE(fromStream) << error;
    ASSERT_TRUE(fromStream->Extract(0, out, 100, error)) << error;
    EXPECT_EQ(Text(out), "from file");
}

TEST(ZipArchive, RefusesWhatIsNotAnArchive) {
    std::string error;
    EXPECT_FALSE(ZipArchive::OpenMemory({}, error));
    EXPECT_FALSE(error.empty());
    // Cleared before each attempt, so a message left by the previous refusal cannot satisfy the
    // next check.
    error.clear();
    EXPECT_FALSE(ZipArchive::OpenMemory(std::vector<std::uint8_t>(64, 0x41), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(ZipArchive::OpenFile("/nonexistent/narravel/archive.zip", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // These four bytes are the end-of-central-directory signature with none of the record after
    // it, so finding the signature alone must not be enough.
    EXPECT_FALSE(ZipArchive::OpenStream(std::make_unique<std::istringstream>(std::string("PK\x05\x06")), error));
    EXPECT_FALSE(error.empty());
}

TEST(ZipArchive, TruncatedArchiveIsRefused) {
    auto bytes = BuildZip({{"a.txt", "some text that is long enough", true}});
    bytes.resize(bytes.size() - 10); // cuts into the end-of-central-directory record
    std::string error;
    EXPECT_FALSE(ZipArchive::OpenMemory(bytes, error));
}

TEST(ZipArchive, RefusesEntriesAboveTheCapBeforeReading) {
    auto archive = OpenOrFail(BuildZip({{"big.bin", std::string(5000, 'z'), true}}));
    ASSERT_TRUE(archive);
    // Filled beforehand so that a failed call which cleared or resized the buffer would be
    // noticed.
    std::vector<std::uint8_t> out{1, 2, 3};
    std::string error;
    // The cap is one byte below the entry's 5000 bytes. The compressed data is far smaller, so the
    // limit has to apply to the uncompressed size.
    EXPECT_FALSE(archive->Extract(0, out, 4999, error));
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
    EXPECT_EQ(out.size(), 3u); // untouched on failure
}

TEST(ZipArchive, DataLongerThanDeclaredIsRefused) {
    // A deflated entry that inflates past the size its headers declare, as a zip bomb would.
    auto bytes = BuildZip({{"bomb.bin", std::string(4096, 'b'), true}});
    // The data inflates to 4096 bytes against a declared 16. The cap passed to Extract below is
    // 1048576, so the refusal has to come from the declared size and not from the cap.
    test::SetFirstEntryDeclaredSize(bytes, 16);
    auto archive = OpenOrFail(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->Entries()[0].size, 16u);
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(archive->Extract(0, out, 1 << 20, error));
    EXPECT_FALSE(error.empty());
}

TEST(ZipArchive, CorruptedDataFailsItsCheck) {
    const std::string plain = "stored text whose bytes will be damaged";
    auto bytes = BuildZip({{"a.txt", plain}});
    // A stored entry's data follows its 30-byte local header and name.
    bytes[30 + 5 + 3] ^= 0x55;
    // Offset 38 is the fourth byte of the text, so the headers stay intact and the archive still
    // opens. The length is unchanged too, which leaves the entry's checksum to reveal the damage.
    auto archive = OpenOrFail(bytes);
    ASSERT_TRUE(archive);
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(archive->Extract(0, out, 1 << 20, error));
    EXPECT_FALSE(error.empty());
}

TEST(ZipArchive, ExtractOfUnknownIndexFails) {
    auto archive = OpenOrFail(BuildZip({{"a.txt", "a"}}));
    ASSERT_TRUE(archive);
    std::vector<std::uint8_t> out;
    std::string error;
    // The archive has one entry, so 0 is its only valid index; 7 must give a failed result, not an
    // out-of-range read.
    EXPECT_FALSE(archive->Extract(7, out, 100, error));
}

} // namespace
} // namespace narravel::platform
