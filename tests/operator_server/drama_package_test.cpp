// A drama package read from a folder and from a ZIP archive of that folder: the same files, bytes and
// manifest; archive entries that would leave the package are left out.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "api/client/drama_manifest.h"
#include "drama_package.h"
#include "resources/zip_fixture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;

// Opens the sample drama from its folder and compares it with a second package of the same
// content, once packed into a temporary archive and once passed through a transform. Files are
// compared index by index, so both packages must list them in the same order. The last test covers
// sources that Open refuses by throwing.
TEST(DramaPackageTest, AZipOfTheFolderGivesTheSamePackageAndDropsEscapingEntries) {
    const std::string folder = std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama";
    auto fromFolder = DramaPackage::Open(folder);
    std::vector<ZipFixtureEntry> entries;
    for (const auto& f : fromFolder->Files())
        entries.push_back({"sample-drama/" + f.path, *f.bytes, true});
    // Three ways out of the package: a parent step, an absolute path and backslashes. The equal
    // file counts below show that all three were dropped.
    entries.push_back({"sample-drama/../evil.txt", "x"});
    entries.push_back({"/sample-drama/abs.txt", "x"});
    entries.push_back({"sample-drama\\..\\back.txt", "x"});
    const fs::path zip = fs::temp_directory_path() / ("narravel-package-" + std::to_string(::getpid()) + ".zip");
    auto bytes = BuildZip(entries);
    // The stream is a temporary, so the archive is complete on disk before Open reads it.
    std::ofstream(zip, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto fromZip = DramaPackage::Open(zip.string());
    // Removed ahead of the checks, so a failed assertion cannot leave it behind; the package must
    // therefore hold all it needs by now.
    fs::remove(zip);

    ASSERT_EQ(fromZip->Files().size(), fromFolder->Files().size());
    for (size_t i = 0; i < fromZip->Files().size(); ++i) {
        EXPECT_EQ(fromZip->Files()[i].path, fromFolder->Files()[i].path);
        EXPECT_EQ(fromZip->Files()[i].md5, fromFolder->Files()[i].md5);
    }
    EXPECT_EQ(fromZip->ManifestXml(), fromFolder->ManifestXml());
    auto manifest = api::DramaManifest::Parse(fromZip->ManifestXml());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(api::DramaManifest::ListAssets(*manifest).size(), fromZip->Files().size());
}

TEST(DramaPackageTest, ATransformedFileIsServedAndListedWithItsNewBytes) {
    const std::string folder = std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama";
    auto plain = DramaPackage::Open(folder);
    // The transform gets the path inside the package and the bytes, and returns the bytes to
    // serve.
    auto changed = DramaPackage::Open(folder, [](const std::string& path, std::string bytes) {
        return path == "drama.json" ? std::string("{}") : bytes;
    });
    ASSERT_EQ(changed->Files().size(), plain->Files().size());
    for (size_t i = 0; i < changed->Files().size(); ++i) {
        // Must stay a reference: FindByHash is compared by address below, and a copy would never
        // match.
        const auto& f = changed->Files()[i];
        if (f.path != "drama.json") {
            EXPECT_EQ(f.md5, plain->Files()[i].md5) << f.path;
            continue;
        }
        EXPECT_EQ(*f.bytes, "{}");
        EXPECT_EQ(f.size, 2);
        EXPECT_NE(f.md5, plain->Files()[i].md5);
        EXPECT_EQ(changed->FindByHash(f.md5), &f);
        EXPECT_NE(changed->ManifestXml().find(f.md5), std::string::npos);
    }
}

TEST(DramaPackageTest, AMissingOrEmptySourceIsRefused) {
    EXPECT_THROW(DramaPackage::Open("/nonexistent/drama"), std::runtime_error);
    const fs::path empty = fs::temp_directory_path() / ("narravel-empty-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    EXPECT_THROW(DramaPackage::Open(empty.string()), std::runtime_error);
    fs::remove_all(empty);
}

} // namespace
} // namespace narravel::test
