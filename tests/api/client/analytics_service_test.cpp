// The analytics service: attribution events, the queue in "anl.dat" with its payload and delayed write, the
// choice-metric mapping, and the install referrer from deferred deep links and the Android class.
#include "api/client/analytics_service.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/client/routine_host.h"
#include "drama/data/ug.h"
#include "drama/file_store.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/core/folders.h"
#include "platform/services/attribution.h"
#include "platform/services/install_referrer.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_sdk.h"
#include "support/log_capture.h"
#include "support/pump.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using api::AnalyticsService;
using api::RoutineHost;
using platform::LogLevel;

class AnalyticsServiceTest : public ::testing::Test {
protected:
    AnalyticsServiceTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        base = fs::temp_directory_path() / ("narravel_analytics_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(base);
        platform::Folders::SetPersistentData(base);
        auto& settings = platform::ServiceSettings::Current();
        settings.appIdentifier = "com.maker.title";
        settings.attributionDevKey = "dev-key-1";
        settings.socialAppSetting = "";
        platform::Attribution::Install(attribution);
        platform::SocialSdk::Install(social);
        platform::InstallReferrer::Install(android);
    }
    // A service local to the test body is destroyed before this runs, so the write it makes on its
    // way out still lands in the test's folder.
    ~AnalyticsServiceTest() override {
        platform::Folders::Reset();
        std::error_code ec;
        // The error_code form keeps a failed clean-up from throwing out of the destructor.
        fs::remove_all(base, ec);
    }

    // With no suffix this looks for the queue file itself; ".backup" looks for the copy that a
    // second write leaves, which tests use to tell one write from two.
    bool FileExists(std::string_view suffix = "") const {
        return fs::exists(player::FileStore::RootFolder() /
                          (std::string(AnalyticsService::kFileName) + std::string(suffix)));
    }
    // The records of "anl.dat" as the payload would show them.
    nlohmann::json Payload(AnalyticsService& service) { return nlohmann::json::parse(service.GetPayload())["list"]; }
    // Moves the routine clock on in steps of `step` seconds.
    static void Advance(double seconds, double step = 0.1) {
        test::Pump([](double s) { RoutineHost::Step(s); }).Seconds(seconds, step);
    }
    static void WriteQueueFile(const std::vector<std::shared_ptr<data::AnalyticsData>>& records,
                               drama::Compression compression = drama::Compression::Deflate) {
        // The records may not be registered yet, as this usually runs before the test creates a
        // service.
        drama::RegisterDramaRecords();
        auto bytes = drama::RecordSerializer::Serialize(records, {.compression = compression});
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on
        // without the file.
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(player::FileStore::WriteBytes(AnalyticsService::kFileName, *bytes));
    }
    static std::shared_ptr<data::MetricsAnalyticsData> Metric(std::string value) {
        auto m = std::make_shared<data::MetricsAnalyticsData>();
        m->key = "choice";
        m->value = std::move(value);
        return m;
    }

    fs::path base;
    LogCapture log;
    // These initialisers run before the constructor body, so the objects exist when it installs
    // them. Tests keep using the same pointers to script answers and read what was recorded.
    std::shared_ptr<platform::RecordingAttribution> attribution = std::make_shared<platform::RecordingAttribution>();
    std::shared_ptr<platform::ScriptedSocialSdk> social = std::make_shared<platform::ScriptedSocialSdk>();
    std::shared_ptr<platform::ConfiguredInstallReferrer> android =
        std::make_shared<platform::ConfiguredInstallReferrer>();
};

TEST_F(AnalyticsServiceTest, StartsTheAttributionSdkWithTheSettingsAndTheStoreOfTheIdentifier) {
    struct Case {
        std::string identifier, store;
    };
    // The "amazon" part selects that store even with another part after it, and an empty
    // identifier falls back to "googleplay". Each pass builds a new service, which overwrites what
    // the shared recorder held.
    for (const Case& c : {Case{"com.maker.title", "googleplay"}, Case{"com.maker.title.amazon", "amazon"},
                          Case{"com.maker.title.amazon.extra", "amazon"}, Case{"", "googleplay"}}) {
        platform::ServiceSettings::Current().appIdentifier = c.identifier;
        AnalyticsService service;
        EXPECT_EQ(attribution->devKey, "dev-key-1");
        EXPECT_EQ(attribution->appId, c.identifier);
        EXPECT_TRUE(attribution->started);
        EXPECT_EQ(attribution->outOfStore, c.store) << c.identifier;
    }
}

TEST_F(AnalyticsServiceTest, SendsTheAttributionEventsAndLogsTheirFailures) {
    AnalyticsService service;
    service.ReportLogin();
    service.ReportChapterCompleted("12");
    service.ReportEpisodeCompleted("3");
    // This number becomes part of the event name, 5 giving "g_chapter5_completed", while the two
    // reports above send their ids as a parameter.
    service.ReportChapterNumberCompleted(5);
    using Event = platform::RecordingAttribution::Event;
    EXPECT_EQ(attribution->events, (std::vector<Event>{{"af_login", {}},
                                                       {"g_chapter_completed", {{"chapterid", "12"}}},
                                                       {"g_episode_completed", {{"episodeid", "3"}}},
                                                       {"g_chapter5_completed", {}}}));
    attribution->refuseEvents = true;
    service.ReportLogin();
    EXPECT_TRUE(log.ContainsError("refused the event af_login"));
}

TEST_F(AnalyticsServiceTest, AFailedAttributionStartIsLoggedAndTheServiceWorks) {
    attribution->refuseInit = true;
    AnalyticsService service;
    // A refused start is logged as information, not as an error, and the queue takes records all
    // the same.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "refused to initialise"));
    service.ReportReview(5);
    EXPECT_TRUE(service.HasPending());
}

TEST_F(AnalyticsServiceTest, DeepLinksSetTheReferrerOnlyFromTheReferrerHost) {
    struct Case {
        std::string link;
        std::string referrer; // what GetReferrer gives afterwards ("" when unchanged)
        bool error;
    };
    // The first row decodes %20, %2F and %3D to a space, "/" and "=". The host must match in lower
    // case, and a different host is passed over without an error. "a=1&&&referrer=x" splits into
    // two empty pieces, which count as one key given twice, so it fails like the repeated
    // referrer. User name, numeric port, path and fragment do not matter, but a port that is not a
    // number is an error.
    const Case cases[] = {
        {"narravel://referrer?referrer=spring%20sale%2Fad%3D1", "spring sale/ad=1", false},
        {"narravel://REFERRER?referrer=spring", "", false},
        {"narravel://other?referrer=spring", "", false},
        {"narravel://referrer??referrer=x&y=2", "x", false},
        {"narravel://referrer?a=1&&referrer=x", "x", false}, // one empty piece is a key like another
        {"narravel://referrer?referrer=a=b", "a", false},    // the text up to a second "="
        {"narravel://user@referrer:80/path?referrer=p#frag", "p", false},
        {"narravel://referrer?referrer=a&referrer=b", "", true}, // a repeated key
        {"narravel://referrer?a=1&&&referrer=x", "", true},      // two empty pieces
        {"no scheme here", "", true},
        {"narravel://referrer:port?referrer=x", "", true},
        {"", "", false},
    };
    // Without this setting the service would not ask for a deferred link, and the rows that expect
    // a referrer would fail.
    platform::ServiceSettings::Current().socialAppSetting = "social-app-1";
    for (const Case& c : cases) {
        log.Clear();
        social->deferredLink = c.link;
        AnalyticsService service;
        EXPECT_EQ(service.GetReferrer(), c.referrer) << c.link;
        // Compared with the expected flag, so this also checks that rows without an error log
        // none.
        EXPECT_EQ(log.ContainsError("Error parsing deeplink: " + c.link), c.error) << c.link;
    }
    EXPECT_EQ(social->appSetting, "social-app-1");
}

TEST_F(AnalyticsServiceTest, TheSocialSdkIsAskedOnlyWithASettingAndOnceInitialised) {
    social->deferredLink = "narravel://referrer?referrer=late";
    { AnalyticsService service; }
    // The counts cannot be negative, so a sum of zero means that neither was touched.
    EXPECT_EQ(social->inits + social->linkRequests, 0);

    platform::ServiceSettings::Current().socialAppSetting = "social-app-1";
    // Holds back the SDK's answer until CompleteInit, which shows that the link is requested after
    // initialisation and not before.
    social->answerAtOnce = false;
    AnalyticsService service;
    EXPECT_EQ(social->linkRequests, 0);
    social->CompleteInit();
    EXPECT_EQ(social->activations, 1);
    EXPECT_EQ(service.GetReferrer(), "late");

    // Already initialised: asked at once, and a later link replaces the referrer.
    social->deferredLink = "narravel://referrer?referrer=later";
    AnalyticsService second;
    EXPECT_EQ(second.GetReferrer(), "later");
    // The second service found the SDK initialised and did not start it again.
    EXPECT_EQ(social->inits, 1);

    social->initialised = false;
    social->initSucceeds = false;
    AnalyticsService third;
    social->CompleteInit();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Social SDK failed to initialise"));
}

TEST_F(AnalyticsServiceTest, TheAndroidReferrerIsAskedUntilItAnswers) {
    AnalyticsService service;
    EXPECT_EQ(service.GetReferrer(), "");
    EXPECT_EQ(service.GetReferrer(), "");
    // An empty answer is not remembered, so each of the two calls asked again.
    EXPECT_EQ(android->queries, 2);
    android->referrer = "utm_source=store";
    EXPECT_EQ(service.GetReferrer(), "utm_source=store");
    android->referrer = "other";
    // The first answer that is not empty is kept: the changed value is never seen, and the count
    // stays at 3, two empty answers and one real one.
    EXPECT_EQ(service.GetReferrer(), "utm_source=store");
    EXPECT_EQ(android->queries, 3);
}

TEST_F(AnalyticsServiceTest, AFailingAndroidReferrerGivesNoReferrerAndIsAskedAgain) {
    android->fail = true;
    AnalyticsService service;
    EXPECT_EQ(service.GetReferrer(), "");
    EXPECT_TRUE(log.ContainsError("getReferrer failed"));
    // A failure is treated like an empty answer: nothing is stored, so the next call can still
    // succeed.
    android->fail = false;
    android->referrer = "r";
    EXPECT_EQ(service.GetReferrer(), "r");
}

TEST_F(AnalyticsServiceTest, RecordsCarryTheChapterContextAndTheirFields) {
    AnalyticsService service;
    service.SetChapterContext(3, 7, std::nullopt);
    service.ReportMetric("choice", {"c1"});
    service.ReportAssetDownload(42, 1500);
    // The context is copied into a record when it is reported. The two records already queued keep
    // episode 3 and chapter 7 in the payload below, and the review carries neither field.
    service.SetChapterContext(4, 9, std::nullopt);
    service.ReportReview(5);
    EXPECT_EQ(service.EpisodeId(), 4);
    EXPECT_EQ(service.ChapterId(), 9);

    const std::string payload = service.GetPayload();
    const auto list = nlohmann::ordered_json::parse(payload)["list"];
    ASSERT_EQ(list.size(), 3u);
    const std::string id0 = list[0]["id"], id1 = list[1]["id"], id2 = list[2]["id"];
    // The text is compared whole, because the order of the fields, the missing spaces and the
    // left-out fields are part of what is checked. The ids differ from run to run, so they are
    // read from the payload and put back in.
    EXPECT_EQ(payload, R"({"list":[{"type":"metrics","id":")" + id0 +
                           R"(","episode_id":3,"chapter_id":7,"key":"choice","value":"c1"},)"
                           R"({"type":"asset_download","id":")" +
                           id1 +
                           R"(","episode_id":3,"chapter_id":7,"asset_num":42,"ms":1500},)"
                           R"({"type":"review","id":")" +
                           id2 + R"(","star":5}]})");
    for (const std::string& id : {id0, id1, id2}) {
        // An id is eight characters long, drawn from lower-case letters and digits.
        EXPECT_EQ(id.size(), 8u);
        EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    }
}

TEST_F(AnalyticsServiceTest, ChoiceMetricsMapTheOneCommandIdOfAChoice) {
    struct Case {
        std::string key;
        std::vector<std::string> values;
        bool withMetrics;
        std::string stored;
    };
    // A value is replaced only if the key is "choice", there is exactly one value, metrics are set
    // and they contain that value. Each other row breaks one of these and stores the values as
    // given, joined with ";", so two become "cmd-a;cmd-b" and none becomes an empty text.
    const Case cases[] = {
        {"choice", {"cmd-a"}, true, "left-door"},
        {"choice", {"cmd-missing"}, true, "cmd-missing"},
        {"choice", {"cmd-a"}, false, "cmd-a"},
        {"other", {"cmd-a"}, true, "cmd-a"},
        {"choice", {"cmd-a", "cmd-b"}, true, "cmd-a;cmd-b"},
        {"choice", {}, true, ""},
    };
    AnalyticsService service;
    for (const Case& c : cases) {
        std::optional<std::map<std::string, std::string>> metrics;
        if (c.withMetrics) metrics = std::map<std::string, std::string>{{"cmd-a", "left-door"}};
        service.SetChapterContext(1, 2, metrics);
        service.ReportMetric(c.key, c.values);
        // Nothing is removed between rows, so the newest record is the last one; all six are small
        // enough to fit in one payload.
        EXPECT_EQ(Payload(service).back()["value"], c.stored) << c.key << " " << c.values.size();
    }
}

TEST_F(AnalyticsServiceTest, ThePayloadHoldsOnlyTheRecordsThatFitInQueueOrder) {
    AnalyticsService service;
    EXPECT_EQ(service.GetPayload(), R"({"list":[]})");
    EXPECT_FALSE(service.HasPending());

    // The frame takes 11 characters and each record 4085, plus a comma between records. Two
    // records make 8182 characters; a third would make 12268 and pass the limit of 10000.
    for (char c : {'a', 'b', 'c'})
        service.ReportMetric("k", {std::string(4000, c)});
    const std::string payload = service.GetPayload();
    EXPECT_LE(payload.size(), 10000u);
    const auto list = nlohmann::json::parse(payload)["list"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["value"], std::string(4000, 'a'));
    EXPECT_EQ(list[1]["value"], std::string(4000, 'b'));

    // Once the first two are confirmed, the third goes.
    service.Remove(std::set<std::string>{list[0]["id"], list[1]["id"]});
    const auto rest = Payload(service);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0]["value"], std::string(4000, 'c'));
}

TEST_F(AnalyticsServiceTest, ARecordFillingThePayloadExactlyFitsAndOneMoreCharacterDoesNot) {
    const size_t frame = std::string(R"({"list":[]})").size();
    const size_t empty =
        std::string(R"({"type":"metrics","id":"12345678","episode_id":0,"chapter_id":0,"key":"k","value":""})").size();
    AnalyticsService service;
    // The frame is 11 characters and a record with an empty value 85, which leaves 9904 for the
    // value to reach exactly 10000.
    service.ReportMetric("k", {std::string(10000 - frame - empty, 'x')});
    EXPECT_EQ(service.GetPayload().size(), 10000u);
    // The first record has to go, or it would fill the payload and hide whether the second fits by
    // itself.
    service.Remove(std::set<std::string>{Payload(service)[0]["id"]});
    // One character more makes 10001. The record is left out of the payload but stays in the
    // queue, so HasPending is still true.
    service.ReportMetric("k", {std::string(10000 - frame - empty + 1, 'x')});
    EXPECT_EQ(service.GetPayload(), R"({"list":[]})");
    EXPECT_TRUE(service.HasPending());
}

TEST_F(AnalyticsServiceTest, PayloadLengthCountsUtf16Units) {
    AnalyticsService service;
    // Each "é" is two UTF-8 bytes but one character; 6000 of them fit in a payload of 10000 characters.
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += "\xC3\xA9";
    service.ReportMetric("k", {text});
    // Counted in bytes the value would be 12000 long, and the list would come out empty.
    EXPECT_EQ(Payload(service).size(), 1u);
}

TEST_F(AnalyticsServiceTest, AfterDisableReportsAreDroppedAndNothingIsPending) {
    AnalyticsService service;
    service.ReportReview(4);
    service.Disable();
    // Disable makes HasPending answer false but does not empty the queue: the payload below still
    // lists the review reported before it.
    EXPECT_FALSE(service.HasPending());
    service.ReportReview(5);
    service.ReportMetric("choice", {"x"});
    service.ReportAssetDownload(1, 2);
    const auto list = Payload(service);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["star"], 4);
    // Lets the delayed write come due. The first service is still alive when the next one reads
    // the file, so the record cannot come from a write at destruction.
    Advance(1.5);
    AnalyticsService next; // the record queued before Disable is still on disk
    EXPECT_TRUE(next.HasPending());
}

TEST_F(AnalyticsServiceTest, TenReportsWithinOneSecondWriteOnceOneSecondAfterTheLast) {
    {
        AnalyticsService service;
        for (int i = 0; i < 10; ++i) {
            service.ReportReview(i);
            // The reports fall at 0, 0.09 and so on up to 0.81 seconds, and the loop ends at 0.90,
            // which is 0.09 after the last report.
            RoutineHost::Step(0.09);
        }
        Advance(0.9); // 0.99 s after the tenth
        // By now 1.8 seconds have passed since the first report. A delay counted from there would
        // have written already, so this shows that each report starts the wait again.
        EXPECT_FALSE(FileExists());
        Advance(0.1);
        EXPECT_TRUE(FileExists());
        EXPECT_FALSE(FileExists(".backup")); // a second write would have kept the first as the backup
        // The delayed write has finished and left no routine behind.
        EXPECT_EQ(RoutineHost::RunningCount(), 0u);
        Advance(3);
        EXPECT_FALSE(FileExists(".backup"));
    }
    // The new service reads the file back, which shows that the one write held all ten records in
    // the order they were reported.
    AnalyticsService restarted;
    const auto list = Payload(restarted);
    ASSERT_EQ(list.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list[static_cast<size_t>(i)]["star"], i);
}

TEST_F(AnalyticsServiceTest, RemoveWritesOnlyWhenARecordWentAndKeepsTheOthers) {
    std::string keep;
    {
        AnalyticsService service;
        service.ReportReview(1);
        service.ReportReview(2);
        // Lets the first write happen before anything is removed, so a later write has a file to
        // turn into the backup.
        Advance(1.1);
        const auto list = Payload(service);
        keep = list[1]["id"];
        // Neither call takes a record out: one gives no ids, the other an id that is not in the
        // queue. The missing backup after another 1.1 seconds shows that no write followed.
        service.Remove(std::nullopt);
        service.Remove(std::set<std::string>{"zzzzzzzz"});
        Advance(1.1);
        EXPECT_FALSE(FileExists(".backup"));
        service.Remove(std::set<std::string>{list[0]["id"]});
        Advance(1.1);
        // Removing a real record led to the second write, which kept the first file as the backup.
        EXPECT_TRUE(FileExists(".backup"));
    }
    AnalyticsService restarted;
    const auto list = Payload(restarted);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], keep);
}

TEST_F(AnalyticsServiceTest, AChangeStillWaitingIsWrittenWhenTheServiceGoes) {
    {
        AnalyticsService service;
        // The clock is not moved before the service goes, so the file found below can only come
        // from its destruction.
        service.ReportReview(3);
    }
    EXPECT_TRUE(FileExists());
    Advance(1.5); // the stopped routine writes nothing more
    // A second write from a routine that was still running would have left a backup.
    EXPECT_FALSE(FileExists(".backup"));
    AnalyticsService restarted;
    EXPECT_EQ(Payload(restarted).size(), 1u);
}

TEST_F(AnalyticsServiceTest, AQueueFileLargerThanTheLimitIsIgnored) {
    // One record whose file is exactly `size` bytes: the value's length is tuned to the serialised size.
    auto fileOf = [](size_t size) {
        auto record = Metric("");
        drama::RegisterDramaRecords();
        // The first round measures the record with an empty value, and each later one corrects
        // what is still missing or too much, since the size need not grow by exactly one byte per
        // character.
        for (int round = 0; round < 4; ++round) {
            auto bytes = drama::RecordSerializer::Serialize(std::vector<std::shared_ptr<data::AnalyticsData>>{record},
                                                            {.compression = drama::Compression::None});
            // Signed, because the value may also have to shrink.
            const auto diff = static_cast<std::ptrdiff_t>(size) - static_cast<std::ptrdiff_t>(bytes->size());
            if (diff == 0) return record;
            record->value.resize(static_cast<size_t>(static_cast<std::ptrdiff_t>(record->value.size()) + diff), 'v');
        }
        ADD_FAILURE() << "no record of " << size << " bytes";
        return record;
    };
    // Written without compression; otherwise the size of the file would not follow the length of
    // the value. One byte over 100000 is ignored, while exactly 100000 is still read.
    WriteQueueFile({fileOf(100001)}, drama::Compression::None);
    EXPECT_FALSE(AnalyticsService().HasPending());
    WriteQueueFile({fileOf(100000)}, drama::Compression::None);
    // The record is far too long for a payload, but it counts as pending, as HasPending does not
    // look at what fits.
    EXPECT_TRUE(AnalyticsService().HasPending());
}

TEST_F(AnalyticsServiceTest, AnUnreadableOrForeignQueueFileStartsEmptyWithoutAMessage) {
    const std::vector<uint8_t> garbage = {'T', 'B', 'S', 'D', 2, 9, 9, 9};
    ASSERT_TRUE(player::FileStore::WriteBytes(AnalyticsService::kFileName, garbage));
    EXPECT_FALSE(AnalyticsService().HasPending());

    // A list led by a null entry, and a list of another record type.
    WriteQueueFile({nullptr, Metric("x")});
    // The valid second record is lost too: a null in first place rejects the whole list, unlike a
    // null further back.
    EXPECT_FALSE(AnalyticsService().HasPending());
    drama::RegisterDramaRecords();
    auto ug = std::make_shared<data::UG>();
    // The bytes are a well-formed record list, so it is the type of the record inside that makes
    // the service turn them down.
    auto bytes = drama::RecordSerializer::Serialize(std::vector<platform::RecordPtr>{ug}, {});
    ASSERT_TRUE(player::FileStore::WriteBytes(AnalyticsService::kFileName, *bytes));
    EXPECT_FALSE(AnalyticsService().HasPending());
    // Covers all three files above, since the log is not cleared in between.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AnalyticsServiceTest, NullEntriesAfterTheFirstAreDropped) {
    WriteQueueFile({Metric("a"), nullptr, Metric("b")});
    AnalyticsService service;
    const auto list = Payload(service);
    // The null between the two records is skipped without ending the list, so "b" moves up to
    // second place.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["value"], "b");
}

} // namespace
} // namespace narravel::test
