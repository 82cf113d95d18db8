/*
 * Drives batches that collect asset requests by key, load them together and hand the results out
 * by path, variants and type. Fake loaders write what they loaded and destroyed into one shared
 * log, so the tests judge a batch by that log as well as by what it returns. The usual order is
 * Request, Load, then Get, and a Get during loading returns null. Fetching also decides which
 * entries a retention list keeps, and AdoptLoaded moves loaded entries to a following batch before
 * the old one is destroyed.
 */
#include <gtest/gtest.h>

#include "resources/asset_batch_loader.h"
#include "support/fake_asset_loader.h"

using narravel::player::AssetBatchLoader;
using narravel::player::AssetKey;
using narravel::player::JoinKey;
using narravel::player::MakeKey;
using narravel::test::FakeIntLoader;
using narravel::test::FakeLoaderA;
using narravel::test::FakeLoaderB;
using narravel::test::FakeLoaderLog;

namespace {

class AssetBatchLoaderTest : public ::testing::Test {
protected:
    // The log outlives a test, and some tests switch completeAtOnce or fail, so leftovers would
    // change the next test.
    void SetUp() override { FakeLoaderLog::Get() = {}; }
    FakeLoaderLog& log = FakeLoaderLog::Get();

    // A missing asset becomes readable text instead of a null dereference. The call is also a real
    // fetch, which is why some tests call it just to change the retention order.
    static std::string Text(AssetBatchLoader& batch, const std::string& path) {
        auto s = batch.Get<std::string>(path, {});
        return s ? *s : "<null>";
    }
};

TEST(AssetKeys, JoinAndMake) {
    EXPECT_EQ(JoinKey(MakeKey("a.png", {})), "a.png");
    EXPECT_EQ(JoinKey(MakeKey("a.png", {"b.atlas"})), "a.png@b.atlas");
    // The separator is written even when the path is empty, so this key is not an empty one.
    EXPECT_EQ(JoinKey(MakeKey("", {"b"})), "@b");
    EXPECT_EQ(JoinKey(MakeKey("", {})), "");
    // A path containing "@" shares its key with a shorter path plus a variant.
    EXPECT_EQ(JoinKey(MakeKey("a@b", {})), JoinKey(MakeKey("a", {"b"})));
}

TEST_F(AssetBatchLoaderTest, EmptyBatchCompletesInsideLoad) {
    AssetBatchLoader batch;
    bool done = false;
    // A batch with nothing to wait for must still report, or its caller would wait forever.
    batch.Load([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(batch.IsLoading());
}

TEST_F(AssetBatchLoaderTest, FirstRequestOfAKeyWinsAndEmptyKeysAreIgnored) {
    AssetBatchLoader batch;
    batch.Request<FakeLoaderA>("a.png", {});
    batch.Request<FakeIntLoader>("a.png", {}); // same key: the first loader kind stays
    batch.Request<FakeLoaderA>("", {});
    batch.Request<FakeLoaderA>("", {"x"});
    // The two entries are "a.png" and "@x": the empty path with a variant has a key, while the
    // empty path alone has none.
    EXPECT_EQ(batch.EntryCount(), 2u);
    batch.Load({});
    EXPECT_EQ(Text(batch, "a.png"), "a.png");
    EXPECT_EQ(batch.Get<int>("a.png", {}), nullptr); // another asset type
    EXPECT_EQ(batch.Get<std::string>("never", {}), nullptr);
    EXPECT_EQ(batch.Get<std::string>("", {}), nullptr);
}

TEST_F(AssetBatchLoaderTest, CompletesOnceAfterTheLastLoaderAndIgnoresRequestsWhileLoading) {
    // The fake loaders now park their completions in log.pending until the test calls them.
    log.completeAtOnce = false;
    AssetBatchLoader batch;
    batch.Request<FakeLoaderA>("a", {});
    batch.Request<FakeLoaderA>("b", {});
    int done = 0;
    batch.Load([&] { ++done; });
    EXPECT_TRUE(batch.IsLoading());
    batch.Request<FakeLoaderA>("c", {});
    EXPECT_EQ(batch.EntryCount(), 2u);
    EXPECT_EQ(batch.Get<std::string>("a", {}), nullptr); // nothing handed out while loading
    auto first = log.pending[0];
    first();
    first(); // a loader reporting twice counts once
    EXPECT_EQ(done, 0);
    log.pending[1]();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Text(batch, "b"), "b");
}

TEST_F(AssetBatchLoaderTest, SecondLoadStartsOnlyNewEntries) {
    AssetBatchLoader batch;
    batch.Request<FakeLoaderA>("a", {});
    batch.Load({});
    batch.Request<FakeLoaderA>("b", {});
    int done = 0;
    batch.Load([&] { ++done; });
    EXPECT_EQ(done, 1);
    // "a" appears once although Load ran twice, because its entry was already loaded.
    EXPECT_EQ(log.loaded, (std::vector<std::string>{"a", "b"}));
}

TEST_F(AssetBatchLoaderTest, FailedLoadGivesNull) {
    // A failed loader still counts as finished, so the batch completes and the failure shows up as
    // a null asset.
    log.fail = true;
    AssetBatchLoader batch;
    batch.Request<FakeLoaderA>("a", {});
    bool done = false;
    batch.Load([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(batch.Get<std::string>("a", {}), nullptr);
}

TEST_F(AssetBatchLoaderTest, RetainRecentKeepsTheNewestAndAdoptionCarriesThem) {
    AssetBatchLoader previous;
    // Room for three: fetching A, B, C, D in that order pushes A out and leaves B, C and D.
    previous.RetainRecent<FakeLoaderA>(3);
    for (auto p : {"A", "B", "C", "D"})
        previous.Request<FakeLoaderA>(p, {});
    previous.Request<FakeLoaderB>("other", {});
    previous.Load({});
    for (auto p : {"A", "B", "C", "D"})
        EXPECT_EQ(Text(previous, p), p);
    EXPECT_EQ(Text(previous, "other"), "other"); // kind without a list: not retained
    EXPECT_FALSE(previous.FindEntry("A")->retained);
    for (auto p : {"B", "C", "D"})
        EXPECT_TRUE(previous.FindEntry(p)->retained) << p;

    AssetBatchLoader next;
    next.Request<FakeLoaderA>("E", {});
    // With true, the retention lists and the retained entries move over, even though nobody
    // requested B, C or D here.
    next.AdoptLoaded(&previous, true);
    EXPECT_TRUE(next.HasRetentionLists());
    EXPECT_FALSE(previous.HasRetentionLists());
    next.Load({});
    for (auto p : {"B", "C", "D", "E"})
        EXPECT_EQ(Text(next, p), p);
    // Five loads by the first batch (A to D and "other") plus E make six.
    EXPECT_EQ(log.loaded.size(), 6u); // B, C, D were not loaded again
    previous.Destroy();
    // B, C and D now belong to the next batch, so the old one must not destroy them.
    EXPECT_EQ(log.destroyed, (std::vector<std::string>{"A", "other"}));
}

TEST_F(AssetBatchLoaderTest, CapacityZeroRetainsEverythingFetched) {
    AssetBatchLoader batch;
    // Zero means no limit, not room for nothing.
    batch.RetainRecent<FakeLoaderA>(0);
    for (auto p : {"A", "B", "C", "D", "E"})
        batch.Request<FakeLoaderA>(p, {});
    batch.Load({});
    for (auto p : {"A", "B", "C", "D", "E"})
        Text(batch, p);
    for (auto p : {"A", "B", "C", "D", "E"})
        EXPECT_TRUE(batch.FindEntry(p)->retained) << p;
}

TEST_F(AssetBatchLoaderTest, RefetchMovesAKeyToTheFront) {
    AssetBatchLoader batch;
    // Traced with room for two, newest first: A; B A; A B; C A.
    batch.RetainRecent<FakeLoaderA>(2);
    for (auto p : {"A", "B", "C"})
        batch.Request<FakeLoaderA>(p, {});
    batch.Load({});
    Text(batch, "A");
    Text(batch, "B");
    Text(batch, "A"); // A is newest again
    Text(batch, "C"); // B falls out
    EXPECT_TRUE(batch.FindEntry("A")->retained);
    EXPECT_FALSE(batch.FindEntry("B")->retained);
    EXPECT_TRUE(batch.FindEntry("C")->retained);
}

TEST_F(AssetBatchLoaderTest, AdoptWithoutKeepTakesOnlyRequestedKeys) {
    AssetBatchLoader previous;
    previous.RetainRecent<FakeLoaderA>(3);
    previous.Request<FakeLoaderA>("A", {});
    previous.Request<FakeLoaderA>("B", {});
    previous.Load({});
    // A is now retained, which must not matter when adopting without keep.
    Text(previous, "A");
    AssetBatchLoader next;
    next.Request<FakeLoaderA>("B", {});
    next.AdoptLoaded(&previous, false);
    EXPECT_EQ(next.EntryCount(), 1u);
    EXPECT_FALSE(next.HasRetentionLists());
    next.Load({});
    // Both loads were made by the first batch; B was taken over, and A stayed behind to be
    // destroyed there.
    EXPECT_EQ(log.loaded.size(), 2u);
    EXPECT_EQ(Text(next, "B"), "B");
    previous.Destroy();
    EXPECT_EQ(log.destroyed, (std::vector<std::string>{"A"}));
}

TEST_F(AssetBatchLoaderTest, DestroyReleasesUnfinishedLoadersAndLateCompletionsAreHarmless) {
    log.completeAtOnce = false;
    bool done = false;
    {
        AssetBatchLoader batch;
        batch.Request<FakeLoaderA>("a", {});
        batch.Request<FakeLoaderA>("b", {});
        batch.Load([&] { done = true; });
        // Neither loader has reported yet, but both must be released and the completion callback
        // dropped.
        batch.Destroy();
        EXPECT_EQ(log.destroyed.size(), 2u);
        EXPECT_EQ(batch.Get<std::string>("a", {}), nullptr);
    }
    log.CompleteAll(); // the batch is gone: the callbacks must not touch it
    EXPECT_FALSE(done);
}

} // namespace
