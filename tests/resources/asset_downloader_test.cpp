/*
 * Covers the path of a listed file from its name to its bytes: name lookup, cache, local root
 * copies, download, hash check and the write into the cache. The fixture serves bodies from a test
 * server, keeps the cache in a temporary folder and fakes the free disk space. Run downloads a
 * list and records its progress reports, while Load reads one file through ResourceProvider. Tests
 * then compare reports, files on disk and request counts, often resetting the counts first to show
 * that a second read stays local.
 */
#include "resources/asset_downloader.h"

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "platform/crypto/md5.h"
#include "resources/cache_file.h"
#include "resources/download_limits.h"

namespace narravel::player {
namespace {

namespace fs = std::filesystem;
using Bytes = ResourceProvider::Bytes;
using Entry = AssetDownloader::DownloadEntry;

std::string Md5(const std::string& s) { return platform::Md5::HashHex(std::string_view(s)); }

// Holds the progress callback's five arguments in their order, so a whole run can be compared as
// one vector.
struct Progress {
    std::int32_t size, total;
    bool outOfSpace, finished, failed;
    bool operator==(const Progress&) const = default;
};
// Lets a failed comparison print the values instead of raw bytes. It has to stay in the namespace
// of Progress for the test library to find it.
std::ostream& operator<<(std::ostream& o, const Progress& p) {
    return o << "(" << p.size << "," << p.total << "," << p.outOfSpace << "," << p.finished << "," << p.failed << ")";
}

class AssetDownloaderTest : public NetFixture {
protected:
    AssetDownloaderTest() {
        // The source reads freeMb on every call, so a test can change the free space between two
        // runs.
        CacheFile::SetFreeSpaceSource([this](const fs::path&) { return freeMb; });
    }
    // The installed function holds a pointer to this fixture, so it must be removed before the
    // fixture goes away.
    ~AssetDownloaderTest() override { CacheFile::SetFreeSpaceSource({}); }

    // Serves the body under its own MD5 and returns the matching list entry. The listed size is
    // independent of the body: four bytes may be listed as 10 KB, which keeps progress sums easy
    // to read. Tests break an entry by changing its hash or url afterwards.
    Entry Served(const std::string& name, const std::string& body, std::int32_t sizeKb = 1) {
        const std::string path = "/content/" + Md5(body);
        server.Serve(path, body);
        return Entry{name, Md5(body), server.Url(path), std::nullopt, false, sizeKb};
    }
    std::string Cache() const { return (temp / "cache").string(); }

    // Runs a list to its end and returns each report in order. The wait tests for an empty vector
    // first, because back() on one is undefined; the last report is the one marked finished.
    std::vector<Progress> Run(AssetDownloader& d, const std::vector<std::string>& names, std::int32_t reserve = 0) {
        std::vector<Progress> seen;
        d.Download(
            names,
            [&](std::int32_t s, std::int32_t t, bool o, bool f, bool x) {
                seen.push_back({s, t, o, f, x});
            },
            reserve);
        EXPECT_TRUE(Frames([&] { return !seen.empty() && seen.back().finished; }));
        return seen;
    }
    // Reads one file as text. An empty optional means the read failed, which differs from an empty
    // file.
    std::optional<std::string> Load(AssetDownloader& d, const std::string& name) {
        bool called = false;
        std::optional<std::string> got;
        ResourceProvider::LoadData(&d, name, [&](std::optional<Bytes> b) {
            called = true;
            if (b) got = std::string(b->begin(), b->end());
        });
        EXPECT_TRUE(Frames([&] { return called; }));
        return got;
    }

    // Free space in megabytes, plentiful unless a test lowers it.
    std::int64_t freeMb = 1000;
};

TEST(AssetDownloaderNames, NormaliseAndNameCacheFiles) {
    EXPECT_EQ(AssetDownloader::NormalizeName(std::string("Chapters\\C1.DAT")), "chapters/c1.dat");
    EXPECT_FALSE(AssetDownloader::NormalizeName(std::nullopt));
    const std::string h(32, 'a');
    EXPECT_EQ(AssetDownloader::GetCacheFileName(Entry{"v/Intro.mp4", h, "", {}, false, 0}), h + ".mp4");
    // The extension is matched in lower case only, so ".MP4" leaves the bare hash as the file
    // name.
    EXPECT_EQ(AssetDownloader::GetCacheFileName(Entry{"v/Intro.MP4", h, "", {}, false, 0}), h);
    AssetDownloader d({Entry{"Img/A.png", h, "u", {}, false, 0}, Entry{"bad", "../../escape", "u", {}, false, 0}},
                      false, std::nullopt, std::nullopt);
    // The first name differs from the listed one in slash and case but still finds it; the
    // unlisted name is skipped rather than counted as missing.
    EXPECT_EQ(d.SelectMissing({"img\\a.PNG", "unknown"}).size(), 1u);
}

TEST(AssetDownloaderLease, SharesOneBufferUpToFourMiB) {
    constexpr std::int64_t MiB = 1 << 20;
    // The shared buffer is static, so one left by an earlier test could change the sizes expected
    // here.
    AssetDownloader::BufferLease::ReleaseShared();
    {
        // A small request is rounded up to 1 MiB for the shared buffer.
        AssetDownloader::BufferLease first(100);
        EXPECT_TRUE(first.ownsShared);
        EXPECT_EQ(first.data()->size(), static_cast<std::size_t>(MiB));
        // The shared buffer is taken, so this lease gets its own, exactly as long as asked.
        AssetDownloader::BufferLease nested(100);
        EXPECT_FALSE(nested.ownsShared);
        EXPECT_EQ(nested.data()->size(), 100u);
    }
    struct Case {
        std::int64_t n;
        bool shared;
        std::int64_t size;
    };
    // Shared sizes are rounded up, so 1 MiB and one byte gives 2 MiB. At 4 MiB the buffer is still
    // shared; one byte more gets a private buffer of the exact size.
    for (const Case& c : {Case{4 * MiB, true, 4 * MiB}, Case{4 * MiB + 1, false, 4 * MiB + 1},
                          Case{MiB + 1, true, 2 * MiB}, Case{MiB, true, MiB}}) {
        AssetDownloader::BufferLease::ReleaseShared();
        AssetDownloader::BufferLease lease(c.n);
        EXPECT_EQ(lease.ownsShared, c.shared) << c.n;
        EXPECT_EQ(static_cast<std::int64_t>(lease.data()->size()), c.size) << c.n;
    }
    // A buffer is reused only when it is longer than the file: 1 MiB after 1 MiB is a new buffer.
    const std::uint8_t* before = nullptr;
    {
        AssetDownloader::BufferLease small(100);
        before = small.data()->data();
    }
    {
        AssetDownloader::BufferLease reused(200);
        EXPECT_EQ(reused.data()->data(), before);
    }
    AssetDownloader::BufferLease exact(MiB);
    EXPECT_NE(exact.data()->data(), before);
    EXPECT_EQ(exact.data()->size(), static_cast<std::size_t>(MiB));
    // Giving the lease back early frees the shared buffer before the variable goes out of scope.
    exact.Dispose();
    EXPECT_FALSE(AssetDownloader::BufferLease::SharedInUse());
    // A negative length yields a lease without a buffer, so its data must be checked before use.
    EXPECT_FALSE(AssetDownloader::BufferLease(-1).data());
}

TEST_F(AssetDownloaderTest, ReadsLendTheSharedBufferAndCacheHitsMakeNoRequest) {
    AssetDownloader::BufferLease::ReleaseShared();
    const std::string body(100, 'z');
    AssetDownloader d({Served("a.bin", body)}, true, Cache(), std::nullopt);
    EXPECT_EQ(Load(d, "A.BIN"), body); // downloaded and cached
    EXPECT_EQ(ReadFile(temp / "cache" / Md5(body)), body);
    server.ResetCounts();

    bool outer = false;
    // No frames run before outer is checked, so a cache hit has to be delivered inside the call.
    ResourceProvider::LoadData(&d, "a.bin", [&](Bytes* data, std::int32_t length, ResourceProvider::Release release) {
        outer = true;
        EXPECT_EQ(length, 100);
        // The lent buffer is longer than the file: only the first length bytes, here 100, are
        // content.
        EXPECT_EQ(data->size(), 1u << 20);
        EXPECT_TRUE(release);
        // A read started while the outer one still holds the shared buffer must not overwrite it,
        // so it gets a private buffer of 100 bytes.
        ResourceProvider::LoadData(&d, "a.bin", [&](Bytes* inner, std::int32_t n, ResourceProvider::Release) {
            EXPECT_EQ(n, 100);
            EXPECT_EQ(inner->size(), 100u);
        });
        // Ends the loan; the data must not be read after this.
        release();
    });
    EXPECT_TRUE(outer);
    EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(AssetDownloaderTest, OnlyDownloadsMatchingTheListedHashCount) {
    Entry e = Served("a.txt", "real");
    // The server still sends "real", so no attempt can match the listed hash.
    e.hash = Md5("other");
    AssetDownloader d({e}, true, Cache(), std::nullopt);
    EXPECT_FALSE(Load(d, "a.txt"));
    // is_empty throws for a missing path, so this also shows that the cache folder was created.
    EXPECT_TRUE(fs::is_empty(temp / "cache"));
    EXPECT_EQ(server.Requests().size(), 5u); // defaultRetryCount 4
}

// A file far larger than the list says it is stops near what the list allows, on every attempt, and the
// download of the list fails; the app's cache folder keeps within its limit, newest files staying.
TEST_F(AssetDownloaderTest, ListedSizesBoundDownloadsAndTheCacheKeepsItsLimit) {
    Entry big{"pictures/big.png", Md5("x"), server.Url("/content/big"), std::nullopt, false, 2};
    server.ServeOversized("/content/big", 64ull << 20, true);
    AssetDownloader d({big}, true, Cache(), std::nullopt);
    EXPECT_EQ(Run(d, {"pictures/big.png"}).back(), (Progress{0, 2, false, true, true}));
    EXPECT_EQ(server.RequestCount("/content/big"), 5u);
    // Allows up to 8 MiB for each of the five attempts, 40 MiB in all, where full replies would
    // come to 320 MiB.
    EXPECT_LT(server.OversizedBytesSent(), 5 * (8ull << 20)); // not 5 x 64 MiB
    EXPECT_TRUE(fs::is_empty(temp / "cache"));

    // Two files of 1000 bytes fit, three do not: writing c makes 3000, and dropping a brings it
    // back to 2000.
    DownloadLimits::cacheMaxBytes = 2500;
    const Entry a = Served("a", std::string(1000, 'a')), b = Served("b", std::string(1000, 'b')),
                c = Served("c", std::string(1000, 'c'));
    AssetDownloader three({a, b, c}, true, Cache(), std::nullopt);
    // Dropping an old file is not a failure; the run still reports all 3 KB as done.
    EXPECT_EQ(Run(three, {"a", "b", "c"}).back(), (Progress{3, 3, false, true, false}));
    EXPECT_FALSE(fs::exists(temp / "cache" / a.hash));
    EXPECT_TRUE(fs::exists(temp / "cache" / b.hash));
    EXPECT_TRUE(fs::exists(temp / "cache" / c.hash));
}

TEST_F(AssetDownloaderTest, ProgressOfThreeFilesWhoseSecondFails) {
    Entry a = Served("a", "aaaa", 10), b = Served("b", "bbbb", 20), c = Served("c", "cccc", 30);
    // Nothing is served at this address, so the second file fails after the first was stored.
    b.url = server.Url("/gone");
    AssetDownloader d({a, b, c}, true, Cache(), std::nullopt);
    EXPECT_EQ(d.GetDownloadSizeKb({"a", "b", "c"}), 60);
    const auto seen = Run(d, {"a", "b", "c"});
    // The sum grows by a's 10 and then stands still. The failure of b ends the run, and the last
    // report repeats 10 with finished and failed both set.
    EXPECT_EQ(seen, (std::vector<Progress>{
                        {0, 60, false, false, false}, {10, 60, false, false, false}, {10, 60, false, true, true}}));
    EXPECT_TRUE(fs::exists(temp / "cache" / a.hash));
    // A retry fetches only the rest; a failure with sizes 0 left still says failed.
    server.Serve("/gone", "bbbb");
    // a is already cached, so the new total is 20 + 30 = 50 instead of 60.
    EXPECT_EQ(Run(d, {"a", "b", "c"}).back(), (Progress{50, 50, false, true, false}));
    Entry z = Served("z", "zzzz", 0);
    z.url = server.Url("/none");
    AssetDownloader d2({z}, true, Cache(), std::nullopt);
    // With a listed size of 0 the sums look complete, so the failed flag alone tells the caller.
    EXPECT_EQ(Run(d2, {"z"}).back(), (Progress{0, 0, false, true, true}));
}

TEST_F(AssetDownloaderTest, SpaceCheckBeforeFetchingAndBeforeWriting) {
    AssetDownloader none({Served("a", "x")}, true, std::nullopt, std::nullopt);
    // Without a cache folder there is nowhere to store a list, which is reported as out of space
    // in a single report.
    EXPECT_EQ(Run(none, {"a"}), (std::vector<Progress>{{0, 1, true, true, true}}));
    EXPECT_EQ(Load(none, "a"), "x"); // without a cache every read downloads
    EXPECT_EQ(Load(none, "a"), "x");

    Entry big = Served("big", "b", 1025);
    AssetDownloader d({big}, true, Cache(), std::nullopt);
    freeMb = 2; // 1,025 KB needs 2 MB, and reaching the free amount is out of space
    EXPECT_EQ(Run(d, {"big"}).front(), (Progress{0, 1025, true, true, true}));
    freeMb = 3;
    // With 3 MB free the 2 MB needed fit, and a negative reserve does not stop the run.
    EXPECT_EQ(Run(d, {"big"}, -5).back(), (Progress{1025, 1025, false, true, false}));
    // Everything is cached by now, so one report ends the run at 0 of 0, finished and not failed.
    EXPECT_EQ(Run(d, {"big"}), (std::vector<Progress>{{0, 0, false, true, false}}));

    // No room to write: the file is delivered but not cached.
    AssetDownloader full({Served("c", "cc")}, true, (temp / "full").string(), std::nullopt);
    // Reading a single file goes on without disk space, unlike downloading a list, because the
    // caller can still be given the bytes.
    freeMb = 0;
    EXPECT_EQ(Load(full, "c"), "cc");
    EXPECT_TRUE(fs::is_empty(temp / "full"));
}

TEST_F(AssetDownloaderTest, RootCopiesCountOnlyWhenTheirMd5Matches) {
    Entry good = Served("good", "good-bytes"), bad = Served("bad", "bad-bytes");
    // The copy lies in a subfolder and has an extension, yet it is found by the hash in its name.
    WriteFile(temp / "root" / "sub" / (good.hash + ".png"), "good-bytes");
    // The name promises the right hash but the bytes do not match it, so this copy must be passed
    // over and the file downloaded.
    WriteFile(temp / "root" / (bad.hash + ".png"), "tampered");
    AssetDownloader d({good, bad}, true, Cache(), (temp / "root").string());
    Run(d, {"good", "bad"});
    // Rebuilds the server path from the last part of the url, which is the hash.
    EXPECT_EQ(server.RequestCount(fs::path(good.url).filename().string().insert(0, "/content/")), 0u);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(ReadFile(temp / "cache" / bad.hash), "bad-bytes");
    // The matching root copy ends up in the cache without a request.
    EXPECT_EQ(ReadFile(temp / "cache" / good.hash), "good-bytes");
}

TEST_F(AssetDownloaderTest, CleanCacheKeepsOnlyListedFiles) {
    const std::string h1(32, '1'), h2(32, '2');
    for (const auto& n : {h1, h1 + ".tmp", h2})
        WriteFile(temp / "cache" / n, "x");
    fs::create_directories(temp / "cache" / "folder");
    AssetDownloader d({Entry{"one", h1, "u", {}, false, 1}}, true, Cache(), std::nullopt);
    // The set works both ways: the caller puts names in, and CleanCache adds the files this list
    // needs, so one set can be carried through several lists.
    std::set<std::string> keep{"other"};
    d.CleanCache(&keep);
    EXPECT_TRUE(fs::exists(temp / "cache" / h1));
    EXPECT_FALSE(fs::exists(temp / "cache" / h2));
    // A temporary file goes even when the hash in its name is listed.
    EXPECT_FALSE(fs::exists(temp / "cache" / (h1 + ".tmp")));
    EXPECT_TRUE(fs::exists(temp / "cache" / "folder"));
    EXPECT_EQ(keep.count(h1), 1u);
}

TEST_F(AssetDownloaderTest, FilePathsListingAndLocalEncryption) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    Entry plain = Served("chapters/c1.dat", "chapter one");
    Entry sealed = Served("chapters2/x", "secret chapter");
    sealed.encryptionKey = key;
    sealed.encryptLocal = true;
    AssetDownloader d({plain, sealed}, true, Cache(), std::nullopt);

    std::string path;
    // True means that the name is listed; the path can still be empty, so callers must check both.
    EXPECT_TRUE(ResourceProvider::TryGetFilePath(&d, "chapters2/x", path));
    EXPECT_EQ(path, ""); // uncached with a key: no address to hand out
    EXPECT_TRUE(ResourceProvider::TryGetFilePath(&d, "chapters/c1.dat", path));
    // A file without a key that is not cached yet is answered with its download address.
    EXPECT_EQ(path, plain.url);

    EXPECT_EQ(Load(d, "chapters2/x"), "secret chapter"); // downloaded: the plain bytes
    const std::string onDisk = ReadFile(temp / "cache" / sealed.hash);
    // The text has 14 bytes, and 18 of padding bring the stored file to 32.
    EXPECT_EQ(onDisk.size(), 32u);
    EXPECT_EQ(onDisk.find("secret"), std::string::npos);
    server.ResetCounts();
    // Decrypted from the cache, with the cipher's zero padding to a whole block.
    EXPECT_EQ(Load(d, "chapters2/x"), std::string("secret chapter") + std::string(18, '\0'));
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_TRUE(ResourceProvider::TryGetFilePath(&d, "chapters2/x", path));
    EXPECT_EQ(path, ""); // the cached file is ciphertext

    std::vector<std::string> names;
    // The slash in the prefix keeps "chapters2/x" out, and names come back with the prefix
    // removed. The result is compared without running a frame, so List must answer inside the
    // call.
    ResourceProvider::List(
        &d, "chapters/",
        [&](std::optional<std::vector<std::string>> n) {
            if (n) names = std::move(*n);
        },
        false);
    EXPECT_EQ(names, (std::vector<std::string>{"c1.dat"}));
}

} // namespace
} // namespace narravel::player
