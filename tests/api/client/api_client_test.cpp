/*
 * Runs an API client against a loopback server and checks the headers and bodies it sends, the
 * callbacks it makes and the lines it logs. A test installs an answer for "/api", starts calls,
 * then pumps the routine host until the counters raised by the callbacks reach the expected
 * number. The server records the requests, and the tests read them back afterwards, recovering the
 * endpoint from the body because API calls share one path. Waiting for a callback and waiting for
 * the routines to finish are separate steps, since a failed call can still have a report to send
 * after its callback has run.
 */
#include "api/client/api_client.h"

#include <atomic>
#include <mutex>

#include "api/records/api_headers.h"
#include "client_test_support.h"

namespace narravel::test {
namespace {

using api::ApiClient;

// The span borrows the string's storage, so the string must outlive it and stay unmodified while
// the span is in use.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }
template <class R> std::string Body(const R& record) {
    auto bytes = api::Encode(record);
    return std::string(bytes.begin(), bytes.end());
}
// Gives an empty name both for a body that matches no endpoint and for one that makes the reader
// throw, so a bad request shows up as a failed name comparison instead of an exception in the
// answering code.
std::string EndpointOf(const TestHttpRequest& r) {
    try {
        const api::EndpointInfo* e = api::IdentifyCall(Bytes(r.body));
        return e ? std::string(e->name) : "";
    } catch (const std::exception&) {
        return "";
    }
}
TestHttpResponse Reply(std::string body, TestHeaders headers = {}) {
    TestHttpResponse r;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}
// Keeps the recorded order and any duplicates, and matches the prefix case-sensitively at position
// 0 only. Headers outside this group, such as Content-Type, are dropped so that a test can compare
// the whole set.
TestHeaders XHeaders(const TestHttpRequest& r) {
    TestHeaders out;
    for (const auto& h : r.headers)
        if (h.first.rfind("X-", 0) == 0) out.push_back(h);
    return out;
}

// Stays pending whatever is removed or disabled, because both calls are only noted. A later call
// can therefore be asked to carry the payload again, which lets a test count how often the client
// fetched one.
class FakeSink : public ApiClient::AnalyticsSink {
public:
    bool pending = true;
    int payloads = 0;
    std::vector<std::vector<std::string>> removed;
    int disabled = 0;
    bool HasPending() override { return pending; }
    std::string GetPayload() override {
        ++payloads;
        // The ids match those the analytics test puts in its login answer.
        return R"([{"id":"e1"},{"id":"e2"}])";
    }
    void RemoveDelivered(const std::vector<std::string>& ids) override { removed.push_back(ids); }
    void DisableUpload() override { ++disabled; }
};

class ApiClientTest : public ApiClientFixture {
protected:
    // Answers every API call with `answer` (by endpoint name), 200 and no status when it gives nothing.
    void Answer(std::function<TestHttpResponse(const std::string& endpoint, const TestHttpRequest&)> answer) {
        server.Handle("/api", [answer](const TestHttpRequest& r) { return answer(EndpointOf(r), r); });
    }
    // The token route lives on the same server, so its requests are filtered out here and the
    // sizes that tests check count API calls alone.
    std::vector<TestHttpRequest> ApiRequests() const {
        std::vector<TestHttpRequest> out;
        for (auto& r : server.Requests())
            if (r.path == "/api") out.push_back(r);
        return out;
    }
    int results = 0;
    int failures = 0;
    std::string failure;
    // The callback holds a pointer to the fixture, so it must not run after the test has ended.
    // Only the latest message is kept, while the counter shows whether a call failed more than
    // once.
    auto OnFail() {
        return [this](std::string m) {
            ++failures;
            failure = std::move(m);
        };
    }
    // Counts both outcomes, so an unexpected failure ends the wait at once instead of using up the
    // pump's steps. It accepts more than n, which is why tests check the exact counts afterwards.
    bool Done(int n = 1) {
        return Pump([&] { return results + failures >= n; });
    }
    // Use this before checking that something did not happen: a second callback or an extra report
    // could still come from a routine that is running.
    bool Idle() {
        return Pump([] { return api::RoutineHost::RunningCount() == 0; });
    }
};

TEST_F(ApiClientTest, LoginSendsItsHeaderSetAndANullDeviceNameGoesEmpty) {
    Answer([](const std::string&, const TestHttpRequest&) { return Reply(Body(api::LoginResponse{})); });
    auto client = MakeClient();
    client->Login(
        "acct-42", "com.example.story", std::string("ref"), "v9", std::nullopt, std::string("DE"),
        [&](api::LoginResponse) { ++results; }, OnFail());
    ASSERT_TRUE(Done());
    EXPECT_EQ(results, 1);
    auto requests = ApiRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(EndpointOf(requests[0]), "LoginEndpoint");
    // Seven headers are expected although the endpoint lists X-deviceName as well, because that
    // one goes out empty and is not recorded.
    TestHeaders expected = {{"X-versionCheck", "1"},
                            {"X-appVersion", "1.2.3"},
                            {"X-osType", "2"},
                            {"X-countryCode", "DE"},
                            {"X-referrer", "ref"},
                            {"X-appType", "1"},
                            {"X-packagename", "com.example.story"}};
    TestHeaders got = XHeaders(requests[0]);
    // Both sides are sorted because the order of the headers does not matter here, only the exact
    // set of names and values.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(log.ContainsError("Header X-deviceName was not set while was required"));
    // It goes out as an empty header, which the test server does not record; the map holds it.
    auto headers = client->FillHeaders(api::LoginEndpoint::HeaderNames(), std::nullopt, std::string("p"), std::nullopt,
                                       std::string("DE"));
    ASSERT_TRUE(headers->contains("X-deviceName"));
    EXPECT_EQ(headers->at("X-deviceName"), "");
    // The seven headers recorded above plus the empty X-deviceName make eight.
    EXPECT_EQ(headers->size(), 8u);
    ExpectNoSecretsLogged();
}

TEST_F(ApiClientTest, CallsWithoutAListedHeaderSendNoXHeaders) {
    Answer([](const std::string&, const TestHttpRequest&) { return Reply(Body(api::UserStateResult{})); });
    auto client = MakeClient();
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    ASSERT_TRUE(Done());
    auto requests = ApiRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(EndpointOf(requests[0]), "UserStateEndpoint");
    EXPECT_TRUE(XHeaders(requests[0]).empty()) << "X-adid and X-analytics are listed but never sent from the list";
}

TEST_F(ApiClientTest, FillHeadersSkipsRecognisedNamesAndLogsUnknownOnes) {
    auto client = MakeClient();
    // Only X-report ends up in the map, with a value that needs no argument. X-bogus logs the same
    // error as a missing device name, but unlike X-deviceName it gets no empty entry.
    std::string_view names[] = {"X-adid", "X-analytics", "X-bogus", "X-report"};
    auto headers = client->FillHeaders(names);
    ASSERT_EQ(headers->size(), 1u);
    EXPECT_EQ(headers->at("X-report"), "1");
    EXPECT_TRUE(log.ContainsError("Header X-bogus was not set while was required"));
}

TEST_F(ApiClientTest, ARefusedCallIsReportedOnceWithoutLoggingTheRequest) {
    Answer([](const std::string& endpoint, const TestHttpRequest&) {
        (void)endpoint; // the report itself is refused too: it must not report itself
        return Reply(Body(api::CommunicationReportResult{}), {{"X-Status", "2"}});
    });
    auto client = MakeClient();
    client->Login(
        "acct-secret-id", "pkg", std::nullopt, "v", std::string("dev"), std::string("DE"),
        [&](api::LoginResponse) { ++results; }, OnFail());
    ASSERT_TRUE(Done());
    // The login callback comes before the report is finished. Waiting for idle lets the report go
    // out and be refused, and gives any further report time to show up in the request count.
    ASSERT_TRUE(Idle());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failure, "X_RESPONSE_STATUS: Error");
    auto requests = ApiRequests();
    // One login and one report. A third request would mean that the refused report had been
    // reported in turn.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(EndpointOf(requests[1]), "CommunicationReportEndpoint");
    EXPECT_EQ(requests[1].Header("X-report").value_or(""), "1");
    EXPECT_EQ(requests[1].Header("X-ignoreError").value_or(""), "1");
    auto report = api::Decode<api::CommunicationReportCall>(Bytes(requests[1].body));
    ASSERT_TRUE(report && report->report);
    // The report does carry the account id to the server, so the loop over the log below proves
    // that the id was kept out of the log and not merely absent from the request text.
    EXPECT_NE(report->report->request.value_or("").find("acct-secret-id"), std::string::npos);
    EXPECT_EQ(report->report->response.value_or(""), "X_RESPONSE_STATUS: Error");
    EXPECT_TRUE(log.ContainsError("Request error: X_RESPONSE_STATUS: Error"));
    for (const auto& e : log.Entries())
        EXPECT_EQ(e.message.find("acct-secret-id"), std::string::npos) << e.message;
    ExpectNoSecretsLogged();
}

// One maintenance reply and the arguments the handler must receive for it. X-Status is left out of
// the headers because the test adds it for each case.
struct MaintenanceCase {
    const char* name;
    TestHeaders headers;
    int32_t till;
    std::optional<std::string> en, ru;
};

class MaintenanceTest : public ApiClientTest, public ::testing::WithParamInterface<MaintenanceCase> {};

TEST_P(MaintenanceTest, GoesToTheHandlerNotTheFailureCallback) {
    TestHeaders headers = GetParam().headers;
    headers.emplace_back("X-Status", "100");
    Answer([headers](const std::string&, const TestHttpRequest&) { return Reply("", headers); });
    auto client = MakeClient();
    int calls = 0;
    // Starts at a value no case expects, so a till of 0 can only come from the handler.
    int32_t till = -1;
    std::optional<std::string> en, ru;
    client->OnMaintenance() = [&](int32_t t, std::optional<std::string> e, std::optional<std::string> r) {
        ++calls;
        till = t;
        en = std::move(e);
        ru = std::move(r);
    };
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    // Waits on the handler's own counter, because neither callback is expected and Done() would
    // run out of steps.
    ASSERT_TRUE(Pump([&] { return calls > 0; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(failures + results, 0);
    EXPECT_EQ(till, GetParam().till);
    EXPECT_EQ(en, GetParam().en);
    EXPECT_EQ(ru, GetParam().ru);
    EXPECT_EQ(ApiRequests().size(), 1u) << "only a status 2 is reported";
}

// A till that is missing or not a number becomes 0. When it is not a number the links are dropped
// too: "soon" together with a link gives 0 and two empty optionals.
INSTANTIATE_TEST_SUITE_P(
    Table, MaintenanceTest,
    ::testing::Values(
        MaintenanceCase{"TimeAndOneLink",
                        {{"X-MaintenanceTill", "1767225600"}, {"X-MaintenanceFb", "https://fb.example/x"}},
                        1767225600,
                        std::string("https://fb.example/x"),
                        std::nullopt},
        MaintenanceCase{
            "NotANumber", {{"X-MaintenanceTill", "soon"}, {"X-MaintenanceVk", "v"}}, 0, std::nullopt, std::nullopt},
        MaintenanceCase{"NoHeaders", {}, 0, std::nullopt, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// The same reply is sent twice to one client, first without a handler and then with one, so the
// only difference between the two outcomes is the handler.
TEST_F(ApiClientTest, ForceUpdateGoesToItsHandlerAndOtherwiseToTheCallback) {
    Answer([](const std::string&, const TestHttpRequest&) { return Reply("", {{"X-Status", "3"}}); });
    auto client = MakeClient();
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    ASSERT_TRUE(Done());
    EXPECT_EQ(failure, "X_RESPONSE_STATUS: ForceUpdate");
    int updates = 0;
    client->OnForceUpdate() = [&] { ++updates; };
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    ASSERT_TRUE(Pump([&] { return updates > 0; }));
    ASSERT_TRUE(Idle());
    // The one failure is from the first call; the second reached the handler and left both
    // counters alone.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(results, 0);
}

TEST_F(ApiClientTest, AnUndecodableReplyFailsWithTheReadersMessage) {
    for (std::string body : {std::string("\xc1"), std::string("\x81\xa3zzz"), std::string("\x92\x01")}) {
        Answer([body](const std::string&, const TestHttpRequest&) { return Reply(body); });
        auto client = MakeClient();
        // The counters belong to the fixture and would add up over the rounds, so each body starts
        // from zero with its own client.
        results = failures = 0;
        client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
        ASSERT_TRUE(Done());
        ASSERT_TRUE(Idle());
        // A reply the reader accepts (extra keys are ignored) is a result; a broken one fails once.
        EXPECT_EQ(results + failures, 1);
        // Only the prefix is compared, as the reader's reason after it depends on the body.
        if (failures) {
            EXPECT_EQ(failure.rfind("Error: unable to decode server response: ", 0), 0u) << failure;
        }
    }
    // The counters were reset for each body, so this speaks of the last one, which has to fail.
    EXPECT_GE(failures, 1);
}

// A reply of a million nil manifest entries is 1 MB on the wire and hundreds of MB as records: the call
// fails as any unreadable reply does, with the reader's reason.
TEST_F(ApiClientTest, AReplyTooLargeOnceDecodedFailsTheCall) {
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the digits of the key would become part of the second escape.
    std::string body = "\x81\xa6"
                       "020007";
    // Added as a list of characters because it contains zero bytes, at which a plain string
    // literal would end.
    body += {'\xdd', 0x00, 0x10, 0x00, 0x00}; // array 32 of 2^20
    // One byte per entry on the wire. The 64 MiB limit divided by 2^20 entries leaves 64 bytes for
    // each, so records larger than that exceed it.
    body.append(size_t(1) << 20, '\xc0');
    Answer([body](const std::string&, const TestHttpRequest&) { return Reply(body); });
    auto client = MakeClient();
    client->GetManifest(
        5, 1, [&](api::ManifestResult) { ++results; }, OnFail());
    ASSERT_TRUE(Done());
    ASSERT_TRUE(Idle());
    EXPECT_EQ(results, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(
        failure.rfind("Error: unable to decode server response: values that take more than 64 MiB once decoded", 0), 0u)
        << failure;
}

TEST_F(ApiClientTest, AnalyticsRideOnOneCarrierAndDeliveredIdsAreRemoved) {
    std::atomic<int> step{0};
    Answer([&step](const std::string& endpoint, const TestHttpRequest&) {
        if (endpoint == "LoginEndpoint") {
            api::LoginResponse r;
            // Only the login answer lists delivered ids. These are what the client must hand to
            // RemoveDelivered.
            r.payloadList = std::vector<std::optional<std::string>>{"e1", "e2"};
            return Reply(Body(r));
        }
        ++step;
        return Reply(Body(api::UserStateResult{}), {{"X-analytics", "0"}});
    });
    auto sink = std::make_shared<FakeSink>();
    auto client = MakeClient(sink);
    // Two carriers at once: only the first carries the payload.
    client->Login(
        "a", "p", std::nullopt, "v", std::string("d"), std::string("c"), [&](api::LoginResponse) { ++results; },
        OnFail());
    // Already true before the pump has run, so the payload is claimed inside Login itself. That is
    // what keeps the GetUserState call on the next line from taking it as well.
    EXPECT_TRUE(client->AnalyticsInFlight());
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    ASSERT_TRUE(Done(2));
    EXPECT_FALSE(client->AnalyticsInFlight());
    EXPECT_EQ(sink->payloads, 1);
    ASSERT_EQ(sink->removed.size(), 1u);
    EXPECT_EQ(sink->removed[0], (std::vector<std::string>{"e1", "e2"}));
    EXPECT_EQ(sink->disabled, 1) << "X-analytics 0 disables upload even on a call without payload";
    auto requests = ApiRequests();
    ASSERT_EQ(requests.size(), 2u);
    int carrying = 0;
    // Header and body must agree: the request marked with X-analytics is the login, and its
    // decoded call holds the payload.
    for (auto& r : requests) {
        if (r.Header("X-analytics")) {
            ++carrying;
            EXPECT_EQ(EndpointOf(r), "LoginEndpoint");
            auto call = api::Decode<api::LoginCall>(Bytes(r.body));
            ASSERT_TRUE(call && call->payload);
        }
    }
    EXPECT_EQ(carrying, 1);

    // A user-state call carrying the payload removes nothing: its reply lists no ids.
    results = 0;
    // The sink still says it is pending, so this call fetches a second payload. The claim has to
    // be released even though nothing was removed, or later calls could not carry analytics.
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    ASSERT_TRUE(Done());
    EXPECT_EQ(sink->payloads, 2);
    EXPECT_EQ(sink->removed.size(), 1u);
    EXPECT_FALSE(client->AnalyticsInFlight());
}

TEST_F(ApiClientTest, AppTypeOutsideTheEnumerationIsZero) {
    // Built by hand because the fixture's MakeClient passes Type0. That type is sent as "1" in the
    // login test, which leaves 0 to mean a value outside the enumeration.
    auto client = std::make_unique<ApiClient>("p", "https://127.0.0.1:1/api", "https://127.0.0.1:1/t", "1", "s", "u",
                                              "pw", "1", nullptr, static_cast<ApiClient::AppType>(7));
    EXPECT_EQ(client->AppTypeId(), 0);
    EXPECT_EQ(client->OsType(), 2);
}

} // namespace
} // namespace narravel::test
