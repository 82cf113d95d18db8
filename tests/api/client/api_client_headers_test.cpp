// Every typed operation of the API client against the operator stand-in: the exact request headers each
// one sends (the endpoint's fixed X- values, the transport's content type, Accept and bearer token, the
// analytics flag on the two carrier calls) and a body that is the endpoint's call record in MessagePack.
// Then the bodies of the progress uploads and the exchange, decoded as the server reads them.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "api/client/api_client.h"
#include "api/client/routine_host.h"
#include "api/records/msgpack_json.h"
#include "operator_server.h"
#include "platform/net/http_client.h"
#include "support/client_routines.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using api::ApiClient;

constexpr const char* kSecret = "operator-secret-setting";
constexpr const char* kUser = "0123456789abcdef0123456789abcdef";
constexpr const char* kPass = "fedcba9876543210fedcba9876543210";
constexpr const char* kAccount = "acct-g-5566";

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

class PendingSink : public ApiClient::AnalyticsSink {
public:
    bool HasPending() override { return true; }
    std::string GetPayload() override { return R"({"list":[{"id":"ev-1"}]})"; }
    void RemoveDelivered(const std::vector<std::string>&) override {}
    void DisableUpload() override {}
};

// How one operation ended: counts of its two callbacks.
struct Ends {
    int results = 0;
    int failures = 0;
    std::string failure;
    template <class R> std::function<void(R)> Ok() {
        return [this](R) { ++results; };
    }
    ApiClient::OnFailureText Fail() {
        return [this](std::string m) {
            ++failures;
            failure = std::move(m);
        };
    }
};

ApiClient::ProgressInfo SampleProgress() {
    ApiClient::ProgressInfo p;
    p.dramaId = 12;
    p.episodeId = 345;
    p.storyId = 2;
    p.chapterId = 3;
    p.commandId = 17;
    p.saveSlot = 1;
    p.data = R"({"vars":{"a":"1"}})";
    return p;
}

class OperatorClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::HttpClient::Shared().SetCaFile(OperatorServer::CaFile());
        client =
            std::make_unique<ApiClient>("com.example.story", op.ApiUrl(), op.TokenUrl(), "2", kSecret, kUser, kPass,
                                        "1.0.0", std::make_shared<PendingSink>(), ApiClient::AppType::Type0);
    }
    void TearDown() override { op.Stop(); }

    bool Pump(const std::function<bool()>& done) { return PumpClientRoutines(done); }
    bool Idle() {
        return Pump([] { return api::RoutineHost::RunningCount() == 0; });
    }
    void ExpectNoSecretsLogged() const {
        for (const auto& e : log.Entries())
            for (const char* secret : {kSecret, kPass, "op-token-", "Bearer", kAccount})
                EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
    }

    LogCapture log;
    OperatorServer op{kSecret};
    std::unique_ptr<ApiClient> client;
};

struct OperationCase {
    const char* name;
    const char* endpoint;
    // The X- headers from the endpoint's list, in list order, with their values ("" goes out empty).
    TestHeaders xHeaders;
    bool carriesAnalytics = false;
    bool hasCallbacks = true;
    std::function<void(ApiClient&, Ends&)> run;
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

const TestHeaders kNone = {};

std::vector<OperationCase> Operations() {
    using namespace api;
    return {
        {"Login",
         "LoginEndpoint",
         {{"X-versionCheck", "1"},
          {"X-appVersion", "1.0.0"},
          {"X-osType", "2"},
          {"X-countryCode", "DE"},
          {"X-deviceName", "Pixel 7"},
          {"X-referrer", "utm_source=mail"},
          {"X-appType", "1"},
          {"X-packagename", "com.example.story"}},
         true,
         true,
         [](ApiClient& c, Ends& e) {
             c.Login(kAccount, "com.example.story", std::string("utm_source=mail"), "v9", std::string("Pixel 7"),
                     std::string("DE"), e.Ok<LoginResponse>(), e.Fail());
         }},
        {"GetLanguageList",
         "LanguageListEndpoint",
         {{"X-versionCheck", "1"}, {"X-appType", "1"}, {"X-packagename", "com.example.story"}},
         false,
         true,
         [](ApiClient& c, Ends& e) { c.GetLanguageList("com.example.story", e.Ok<LanguageListResponse>(), e.Fail()); }},
        {"SetLanguage",
         "LanguageEndpoint",
         {{"X-appType", "1"}},
         false,
         true,
         [](ApiClient& c, Ends& e) { c.SetLanguage(3, e.Ok<LanguageResponse>(), e.Fail()); }},
        {"GetI18n", "I18nEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.GetI18n(3, e.Ok<I18nResult>(), e.Fail()); }},
        {"GetUserState", "UserStateEndpoint", kNone, true, true,
         [](ApiClient& c, Ends& e) { c.GetUserState(e.Ok<UserStateResult>(), e.Fail()); }},
        {"LoadProgress",
         "GameProgressEndpoint",
         {{"X-appVersion", "1.0.0"}, {"X-osType", "2"}, {"X-referrer", ""}, {"X-versionCheck", "1"}},
         false,
         true,
         [](ApiClient& c, Ends& e) { c.LoadProgress(12, 345, 3, 1, e.Ok<GameProgressResponse>(), e.Fail()); }},
        {"SaveProgress",
         "ProgressSaveEndpoint",
         {{"X-ignoreError", "1"}},
         false,
         true,
         [](ApiClient& c, Ends& e) {
             c.SaveProgress(SampleProgress(), "Mira", 1.0f, 0.5f, e.Ok<ProgressSaveResult>(), e.Fail());
         }},
        {"DeleteSaveSlot", "SaveSlotDeleteEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.DeleteSaveSlot(12, 345, 1, e.Ok<SaveSlotDeleteResult>(), e.Fail()); }},
        {"CopySaveSlot", "SaveSlotCopyEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.CopySaveSlot(12, 345, 3, 1, e.Ok<SaveSlotCopyResponse>(), e.Fail()); }},
        {"LoadSaveSlot",
         "SaveSlotLoadEndpoint",
         {{"X-appVersion", "1.0.0"}, {"X-osType", "2"}, {"X-versionCheck", "1"}},
         false,
         true,
         [](ApiClient& c, Ends& e) { c.LoadSaveSlot(12, 345, 3, 1, e.Ok<SaveSlotLoadResult>(), e.Fail()); }},
        {"ClaimChapterBonus", "ChapterBonusEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.ClaimChapterBonus(SampleProgress(), e.Ok<ChapterBonusResult2>(), e.Fail()); }},
        {"RefillTickets", "Api050011Endpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.RefillTickets(e.Ok<Api050011Result>(), e.Fail()); }},
        {"ClaimVideoBonus", "Api050018Endpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.ClaimVideoBonus(e.Ok<Api050018Result>(), e.Fail()); }},
        {"RequestMinigameSpin", "MinigameSpinEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.RequestMinigameSpin(e.Ok<MinigameSpinResponse>(), e.Fail()); }},
        {"GetPointBalance", "PointBalanceEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.GetPointBalance(e.Ok<PointBalanceResponse>(), e.Fail()); }},
        {"ExchangeAsset", "Api060004Endpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.ExchangeAsset(4, 2, 7, 30, e.Ok<Api060004Result>(), e.Fail()); }},
        {"GetPackage",
         "PackageEndpoint",
         {{"X-ignoreError", "1"}},
         false,
         true,
         [](ApiClient& c, Ends& e) {
             c.GetPackage(12, "com.example.story", {"h1", "h2"}, e.Ok<PackageResponse>(), e.Fail());
         }},
        {"PurchaseProduct", "PurchaseEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.PurchaseProduct("item.key", 1, 12, 345, 3, e.Ok<PurchaseResult>(), e.Fail()); }},
        {"SendAiChat", "AiChatEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) {
             c.SendAiChat(12, "conv-1", "cmd-2", "prof-3", 1, 5, "hello", e.Ok<AiChatResponse>(), e.Fail());
         }},
        {"GetManifest", "ManifestEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.GetManifest(12, 4, e.Ok<ManifestResult>(), e.Fail()); }},
        {"RequestAsset", "AssetEndpoint", kNone, false, true,
         [](ApiClient& c, Ends& e) { c.RequestAsset(4, 2, e.Ok<AssetResponse>(), e.Fail()); }},
        {"ReportCommunication",
         "CommunicationReportEndpoint",
         {{"X-ignoreError", "1"}, {"X-report", "1"}},
         false,
         false,
         [](ApiClient& c, Ends&) { c.ReportCommunication(R"([{"id":"050001"}])", "X_RESPONSE_STATUS: Error"); }},
    };
}

class OperationHeadersTest : public OperatorClientTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(OperationHeadersTest, SendsExactlyItsHeaderSetAndItsCallRecord) {
    const OperationCase& c = GetParam();
    Ends ends;
    c.run(*client, ends);
    if (c.hasCallbacks) {
        ASSERT_TRUE(Pump([&] { return ends.results + ends.failures > 0; }));
    } else {
        ASSERT_TRUE(Pump([&] { return !op.Calls().empty(); }));
    }
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ends.results, c.hasCallbacks ? 1 : 0) << ends.failure;
    EXPECT_EQ(ends.failures, 0) << ends.failure;

    // The catalogue's list is the table's, in its order (the client fills the headers in list order).
    const api::EndpointInfo* endpoint = api::FindEndpoint(c.endpoint);
    ASSERT_NE(endpoint, nullptr);
    std::vector<std::string_view> names;
    for (const auto& h : c.xHeaders)
        names.emplace_back(h.first);
    EXPECT_EQ(endpoint->SentHeaders(), names);

    std::vector<OperatorCall> calls = op.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const OperatorCall& call = calls[0];
    EXPECT_EQ(call.endpoint, c.endpoint);
    EXPECT_EQ(call.user, kUser) << "the bearer token is the one issued to the device id";

    // Every header but those the HTTP layer adds for the connection itself. An empty value is sent as an
    // empty header, which the stand-in's HTTP library does not record.
    TestHeaders expected = {{"Accept", "application/json"}, {"Content-Type", "application/x-msgpack"}};
    for (const auto& h : c.xHeaders)
        if (!h.second.empty()) expected.push_back(h);
    if (c.carriesAnalytics) expected.emplace_back("X-analytics", "1");
    TestHeaders got;
    std::string bearer;
    for (const auto& [name, value] : call.headers) {
        if (name == "Host" || name == "Content-Length") continue;
        if (name == "Authorization") {
            bearer = value;
            continue;
        }
        got.emplace_back(name, value);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(bearer.rfind("Bearer op-token-", 0), 0u) << bearer;

    // The body is the endpoint's call record and nothing after it; a carrier's last position holds the payload.
    api::MsgPackReader reader(Bytes(call.body));
    std::shared_ptr<void> record = endpoint->Call().New();
    EXPECT_NO_THROW(endpoint->Call().ReadBody(reader, record.get()));
    EXPECT_EQ(reader.Remaining(), 0u);
    api::Json json = api::MsgPackToJson(Bytes(call.body));
    ASSERT_TRUE(json.is_array());
    if (c.carriesAnalytics) {
        EXPECT_FALSE(json.back().is_null()) << json.dump();
    }
    ExpectNoSecretsLogged();
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, OperationHeadersTest, ::testing::ValuesIn(Operations()),
                         [](const auto& param) { return std::string(param.param.name); });

// The server's reading of a call: the first call of that endpoint, decoded as its record.
template <class Call> std::optional<Call> Received(const OperatorServer& op, const std::string& endpoint) {
    for (const OperatorCall& call : op.Calls())
        if (call.endpoint == endpoint) return api::Decode<Call>(Bytes(call.body));
    return std::nullopt;
}

TEST_F(OperatorClientTest, ProgressUploadsAndTheExchangeArriveAsTheServerReadsThem) {
    Ends ends;
    client->SaveProgress(SampleProgress(), "Mira", 1.0f, 0.5f, ends.Ok<api::ProgressSaveResult>(), ends.Fail());
    client->ClaimChapterBonus(SampleProgress(), ends.Ok<api::ChapterBonusResult2>(), ends.Fail());
    ASSERT_TRUE(Pump([&] { return ends.results + ends.failures == 2; }));
    client->ExchangeAsset(4, 2, 7, 30, ends.Ok<api::Api060004Result>(), ends.Fail());
    ASSERT_TRUE(Pump([&] { return ends.results + ends.failures == 3; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ends.results, 3) << ends.failure;

    auto expectProgress = [](const std::optional<api::ProgressSaveRequest>& p) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->id, "050004");
        EXPECT_EQ(p->dramaId, "12");
        EXPECT_EQ(p->episodeId, "345");
        EXPECT_EQ(p->storyId, "2");
        EXPECT_EQ(p->chapterId, "3");
        EXPECT_EQ(p->commandId, "17");
        EXPECT_EQ(p->point, "2") << "the chapter position counted from 0";
        EXPECT_EQ(p->saveSlot, "1");
        EXPECT_EQ(p->data, R"({"vars":{"a":"1"}})");
    };

    auto save = Received<api::ProgressSaveCall>(op, "ProgressSaveEndpoint");
    ASSERT_TRUE(save);
    expectProgress(save->progress);
    ASSERT_TRUE(save->nickname && save->settings);
    EXPECT_EQ(save->nickname->id, "050015");
    EXPECT_EQ(save->nickname->dramaId, "12");
    EXPECT_EQ(save->nickname->nickname, "Mira");
    EXPECT_EQ(save->settings->id, "011006");
    EXPECT_EQ(save->settings->dramaId, "12");
    EXPECT_EQ(save->settings->episodeId, "345");
    EXPECT_EQ(save->settings->chapterId, "3");
    EXPECT_EQ(save->settings->systemvol, "1");
    EXPECT_EQ(save->settings->appvol, "0.5");

    auto bonus = Received<api::ChapterBonusCall>(op, "ChapterBonusEndpoint");
    ASSERT_TRUE(bonus && bonus->bonus && bonus->userState);
    EXPECT_EQ(bonus->bonus->id, "050017");
    EXPECT_EQ(bonus->bonus->dramaId, "12");
    EXPECT_EQ(bonus->bonus->episodeId, "345");
    EXPECT_EQ(bonus->bonus->chapterId, "3");
    expectProgress(bonus->progress);
    EXPECT_EQ(bonus->userState->id, "050001");

    auto exchange = Received<api::Api060004Call>(op, "Api060004Endpoint");
    ASSERT_TRUE(exchange && exchange->request && exchange->userState);
    EXPECT_EQ(exchange->request->id, "060004");
    EXPECT_EQ(exchange->request->assetId, "4");
    EXPECT_EQ(exchange->request->assetNum, "2");
    EXPECT_EQ(exchange->request->exchangeAssetGroupId, "7");
    EXPECT_EQ(exchange->request->exchangeAssetNum, "30");
    EXPECT_EQ(exchange->userState->id, "050001");
    ExpectNoSecretsLogged();
}

TEST_F(OperatorClientTest, ARefusedSaveGoesToTheServersReportButItsDataNeverToTheLog) {
    OperatorFault refused;
    refused.xStatus = "2";
    op.Inject("ProgressSaveEndpoint", refused);
    Ends ends;
    ApiClient::ProgressInfo progress = SampleProgress();
    progress.data = R"({"secretDiary":"page-one"})";
    client->SaveProgress(progress, "NickOfMira", 1.0f, 1.0f, ends.Ok<api::ProgressSaveResult>(), ends.Fail());
    ASSERT_TRUE(Pump([&] { return ends.failures > 0; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(ends.results, 0);
    EXPECT_EQ(ends.failures, 1);
    EXPECT_EQ(ends.failure, "X_RESPONSE_STATUS: Error");

    auto report = Received<api::CommunicationReportCall>(op, "CommunicationReportEndpoint");
    ASSERT_TRUE(report && report->report);
    EXPECT_NE(report->report->request.value_or("").find("secretDiary"), std::string::npos);
    EXPECT_NE(report->report->request.value_or("").find("NickOfMira"), std::string::npos);
    EXPECT_TRUE(log.ContainsError("Request error: X_RESPONSE_STATUS: Error"));
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find("secretDiary"), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find("NickOfMira"), std::string::npos) << e.message;
    }
    ExpectNoSecretsLogged();
}

} // namespace
} // namespace narravel::test
