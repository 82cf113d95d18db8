// The operator server's faults, injected by request code, as the API client sees them: failed transfers
// retried, replies that cannot be read, extra keys ignored, every X-Status value, maintenance headers,
// no answer, and token replies that fail.
#include <gtest/gtest.h>

#include "operator_fixture.h"

namespace narravel::test {
namespace {

// Sends the point balance call, code 013002, into faults injected in the operator server and
// checks both ends: what the client's callbacks receive and how many calls the server recorded.
// Each FaultCase pairs a fault with its expected outcome; Make, Maintenance and NoAnswer build the
// faults, and one parameterised test runs all rows. Two more tests use the plain fixture, for a
// fault that outlasts the retries and for token replies that fail before any API call.
struct FaultCase {
    const char* name;
    OperatorFault fault;
    const char* failure; // the failure text; "" for a result
    int calls;           // calls of the code the server saw
    bool maintenance = false;
    bool forceUpdate = false;
};

// The first argument is how many calls the fault hits: 2 with status 500 means that the third call
// succeeds. Rows whose fault lies elsewhere pass 0 as the HTTP status and an empty X-Status.
OperatorFault Make(int remaining, int http, const char* xStatus, bool malformed = false, bool wrong = false,
                   bool extra = false) {
    OperatorFault f;
    f.remaining = remaining;
    f.httpStatus = http;
    f.xStatus = xStatus;
    f.malformed = malformed;
    f.wrongTypes = wrong;
    f.extraKeys = extra;
    return f;
}

// OperatorFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OperatorFaultTest : public OperatorFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(OperatorFaultTest, PointBalanceCallSeesTheFault) {
    const FaultCase& c = GetParam();
    bool maintenance = false, forceUpdate = false;
    int32_t till = -1;
    std::optional<std::string> fb;
    client->OnMaintenance() = [&](int32_t t, std::optional<std::string> en, std::optional<std::string>) {
        maintenance = true;
        till = t;
        fb = std::move(en);
    };
    client->OnForceUpdate() = [&] { forceUpdate = true; };
    op.Inject("013002", c.fault);

    bool done = false;
    std::string failure;
    std::optional<api::PointBalanceResponse> result;
    client->GetPointBalance(
        [&](api::PointBalanceResponse r) {
            done = true;
            result = std::move(r);
        },
        [&](std::string m) {
            done = true;
            failure = std::move(m);
        });
    // Maintenance and a forced update are reported through their own handlers and give no result,
    // so waiting for done alone might not end.
    ASSERT_TRUE(Pump([&] { return done || maintenance || forceUpdate; }));
    // Lets the requests finish while the locals captured by reference still exist, and before the
    // server's calls are counted.
    ASSERT_TRUE(Pump([&] { return api::RequestSender::Active() == 0; }));
    // Compares the beginning only, as decode errors go on with details. An empty expected text
    // matches any string, so for those rows the next check is the one that tells whether a result
    // came.
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
    EXPECT_EQ(result.has_value(), std::string(c.failure).empty() && !c.maintenance && !c.forceUpdate);
    if (result) {
        ASSERT_TRUE(result->pointBalance);
        EXPECT_EQ(result->pointBalance->point, 100);
    }
    EXPECT_EQ(maintenance, c.maintenance);
    EXPECT_EQ(forceUpdate, c.forceUpdate);
    if (c.maintenance) {
        EXPECT_EQ(till, 1767225600);
        EXPECT_EQ(fb, "https://status.example/fb");
    }
    int seen = 0;
    for (const auto& call : op.Calls())
        seen += call.code == "013002";
    EXPECT_EQ(seen, c.calls);
}

// The handler gets the first header as a number, 1767225600, which still fits an int32_t, and the
// second as its first optional text.
OperatorFault Maintenance() {
    OperatorFault f = Make(1, 0, "100");
    f.headers = {{"X-MaintenanceTill", "1767225600"}, {"X-MaintenanceFb", "https://status.example/fb"}};
    return f;
}

// With one silent reply the first send times out and the second is answered, which makes the 2
// calls of NoAnswerOnce.
OperatorFault NoAnswer(int times) {
    OperatorFault f = Make(times, 0, "");
    f.noAnswer = true;
    f.noAnswerMs = 800; // beyond the client's 500 ms total time-out
    return f;
}

// Failed transfers are sent again, so two 500 replies make 3 calls. A reply that arrives but
// cannot be decoded, or has an unexpected status, is final after 1. The row names become test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Faults, OperatorFaultTest,
    ::testing::Values(FaultCase{"Http500TwiceThenOk", Make(2, 500, ""), "", 3},
                      FaultCase{"Malformed", Make(1, 0, "", true), "Error: unable to decode server response: ", 1},
                      FaultCase{"WrongTypes", Make(1, 0, "", false, true),
                                "Error: unable to decode server response: ", 1},
                      FaultCase{"ExtraKeys", Make(1, 0, "", false, false, true), "", 1},
                      FaultCase{"Status1", Make(1, 0, "1"), "", 1},
                      FaultCase{"Status2", Make(1, 0, "2"), "X_RESPONSE_STATUS: Error", 1},
                      FaultCase{"Status3", Make(1, 0, "3"), "", 1, false, true},
                      FaultCase{"Status4", Make(1, 0, "4"), "X_RESPONSE_STATUS: Unauthorized", 1},
                      FaultCase{"Status100", Maintenance(), "", 1, true},
                      FaultCase{"Status5", Make(1, 0, "5"), "Incorrect X_RESPONSE_STATUS: 5", 1},
                      FaultCase{"StatusAbc", Make(1, 0, "abc"), "Incorrect X_RESPONSE_STATUS: abc", 1},
                      FaultCase{"NoAnswerOnce", NoAnswer(1), "", 2}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

// Every try failing ends in the transport's own failure after three sends.
TEST_F(OperatorFixture, ThreeFailedTransfersEndInANetworkError) {
    // With -1 the fault does not run out, so only the client's own limit ends the sending.
    op.Inject("013002", Make(-1, 500, ""));
    std::string failure;
    auto r = Run<api::PointBalanceResponse>([&](auto ok, auto fail) { client->GetPointBalance(ok, fail); }, &failure);
    EXPECT_FALSE(r);
    EXPECT_FALSE(failure.empty());
    int seen = 0;
    for (const auto& call : op.Calls())
        seen += call.code == "013002";
    EXPECT_EQ(seen, 3);
}

TEST_F(OperatorFixture, FailingTokenRepliesEndInOauthFailed) {
    // The first reply has an access token beside its error, so the error must take precedence; the
    // second lacks only the expiry.
    struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"Error", R"({"error":"invalid_grant","access_token":"x"})"},
        {"NoExpiry", R"({"access_token":"a","refresh_token":"r","token_type":"Bearer"})"},
        {"NotJson", "<html>"},
    };
    for (const auto& c : cases) {
        // The server's count runs on across the cases, so each one is measured as a difference.
        const int before = op.LoginAttempts();
        // One bad reply for each of the client's three tries. A case uses up all of its replies,
        // so none is left over for the next case or for the last call.
        op.ScriptTokenReply(c.json, 3);
        std::string failure;
        EXPECT_FALSE(Run<api::UserStateResult>([&](auto ok, auto fail) { client->GetUserState(ok, fail); }, &failure))
            << c.name;
        EXPECT_EQ(failure, "Oauth failed") << c.name;
        EXPECT_EQ(op.LoginAttempts() - before, 3) << c.name;
    }
    EXPECT_TRUE(op.Calls().empty()); // no API call without a token
    // The same client succeeds once the scripted replies are used up, so earlier failures do not
    // block it.
    EXPECT_TRUE(Run<api::UserStateResult>([&](auto ok, auto fail) { client->GetUserState(ok, fail); }));
}

} // namespace
} // namespace narravel::test
