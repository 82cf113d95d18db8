// The endpoint catalogue against the records it names: codes by position, the user-state position,
// header lists, response keys, and identification of call bodies as a test server does it.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "api/records/api_codes.h"
#include "api/records/api_headers.h"
#include "api/records/endpoint_catalogue.h"
#include "api/records/msgpack_json.h"
#include "record_test_util.h"

namespace narravel::api {
namespace {

// Builds a call through the catalogue's own type description and writes it untouched, so the bytes
// show exactly what construction presets. The tests below use it to reach every endpoint without
// naming its call type.
std::vector<uint8_t> FreshCall(const EndpointInfo& e) {
    std::vector<uint8_t> bytes;
    {
        // The writer has its own block, so its use of the vector has ended before the vector is
        // returned.
        MsgPackWriter writer(bytes);
        // The new call is a temporary that lives until the end of this statement, just long enough
        // for the write.
        e.Call().WriteBody(writer, e.Call().New().get());
    }
    return bytes;
}

TEST(EndpointCatalogue, CodesByPositionAreTheFreshCallsPresets) {
    // The count is fixed on purpose: adding or removing an endpoint has to be matched here.
    ASSERT_EQ(Endpoints().size(), 33u);
    for (const EndpointInfo& e : Endpoints()) {
        SCOPED_TRACE(std::string(e.name));
        const Json wire = MsgPackToJson(FreshCall(e));
        ASSERT_TRUE(wire.is_array());
        // An ASSERT, because the loop indexes both lists with the same position.
        ASSERT_EQ(wire.size(), e.callCodes.size());
        for (size_t i = 0; i < wire.size(); ++i) {
            // The analytics position holds no record until a payload is attached, so there is no
            // "id" to compare.
            if (e.callCodes[i] == ApiCodes::k011002) {
                EXPECT_TRUE(wire[i].is_null()) << "the payload position starts empty";
                continue;
            }
            ASSERT_TRUE(wire[i].is_object()) << i;
            EXPECT_EQ(wire[i]["id"], e.callCodes[i]) << i;
            if (e.callCodes[i] == ApiCodes::k050001) {
                // Since every position with this code must equal the single declared one, a call
                // can hold at most one user-state request.
                EXPECT_EQ(static_cast<int>(i), e.userStatePosition);
                EXPECT_EQ(wire[i], (Json{{"id", "050001"}, {"011002", nullptr}}));
            }
        }
        // This is the opposite direction: a declared position must really hold the code. A
        // negative value means the call has no user state, and it must not be used as an index.
        if (e.userStatePosition >= 0) {
            EXPECT_EQ(e.callCodes[static_cast<size_t>(e.userStatePosition)], "050001");
        }
        for (const std::string_view code : e.callCodes)
            EXPECT_NE(std::find(ApiCodes::kAll.begin(), ApiCodes::kAll.end(), code), ApiCodes::kAll.end()) << code;
    }
}

TEST(EndpointCatalogue, ResponsesAreMapsKeyedByDeclaredCodes) {
    for (const EndpointInfo& e : Endpoints()) {
        SCOPED_TRACE(std::string(e.name));
        const RecordType& response = e.Response();
        // The one response with an array layout; it has no keys to check, so the rest of the loop
        // is skipped.
        if (e.name == "Api020005Endpoint") {
            EXPECT_EQ(response.GetLayout(), Layout::Array); // the search result has no fields
            continue;
        }
        EXPECT_EQ(response.GetLayout(), Layout::Map);
        for (const FieldInfo& f : response.Fields())
            EXPECT_NE(std::find(ApiCodes::kAll.begin(), ApiCodes::kAll.end(), f.key), ApiCodes::kAll.end()) << f.key;
        if (e.userStatePosition >= 0) {
            // FindKey gives a negative result for a missing key, so zero or more means the
            // response can hold the user state.
            EXPECT_GE(response.FindKey("050001", 0), 0) << "a user-state call is answered with the user state";
        }
    }
    EXPECT_EQ(ApiCodes::kAll.size(), 60u);
    // A set drops duplicates, so an equal size proves that no code is listed twice.
    EXPECT_EQ(std::set<std::string_view>(ApiCodes::kAll.begin(), ApiCodes::kAll.end()).size(), 60u);
}

TEST(EndpointCatalogue, HeaderLists) {
    const auto sent = [](const EndpointInfo& e) {
        // The list is kept in a variable so that both iterators come from the same object.
        const auto list = e.SentHeaders();
        return std::vector<std::string>(list.begin(), list.end());
    };
    // Vectors are compared element by element, so the order of the headers is fixed as well as
    // their names.
    EXPECT_EQ(sent(GameProgressEndpoint::Info()),
              (std::vector<std::string>{"X-appVersion", "X-osType", "X-referrer", "X-versionCheck"}));
    EXPECT_EQ(sent(LoginEndpoint::Info()),
              (std::vector<std::string>{"X-versionCheck", "X-appVersion", "X-osType", "X-countryCode", "X-deviceName",
                                        "X-referrer", "X-appType", "X-packagename"}));
    EXPECT_EQ(sent(CommunicationReportEndpoint::Info()), (std::vector<std::string>{"X-ignoreError", "X-report"}));
    EXPECT_TRUE(Api012004Endpoint::HeaderNames().empty());
    for (const EndpointInfo& e : Endpoints()) {
        // The declared names and the sent ones differ: all endpoints but one declare the
        // advertising id header, yet SentHeaders must leave it out, along with the analytics
        // header.
        const bool listsAdId =
            std::find(e.headerNames.begin(), e.headerNames.end(), ApiHeaders::kAdId) != e.headerNames.end();
        EXPECT_EQ(listsAdId, e.name != "Api012004Endpoint") << e.name;
        for (const std::string_view h : e.SentHeaders()) {
            EXPECT_NE(h, ApiHeaders::kAdId);
            EXPECT_NE(h, ApiHeaders::kAnalytics);
        }
    }
    // This endpoint does declare a header, as the loop has just checked, but nothing remains once
    // the unsent ones are left out.
    EXPECT_TRUE(sent(Api012001Endpoint::Info()).empty());
}

TEST(EndpointCatalogue, IdentifiesEveryFreshCall) {
    for (const EndpointInfo& e : Endpoints()) {
        // Pointers are compared, so the result must be the catalogue's own entry. It also shows
        // that no two endpoints have fresh calls that would be mistaken for each other.
        EXPECT_EQ(IdentifyCall(FreshCall(e)), &e) << e.name;
    }
    // A call filled and written by the client is identified the same way.
    GameProgressCall progress;
    progress.SetDramaId(12);
    // The drama id set above must not affect the match.
    EXPECT_EQ(IdentifyCall(Encode(progress)), &GameProgressEndpoint::Info());
    EXPECT_EQ(IdentifyCall(Encode(SaveListCall{})), &SaveListEndpoint::Info());

    // Well-formed bodies that match no endpoint give null: an unknown code, a map in place of the
    // array, an empty array, and an "id" that is not a string.
    EXPECT_EQ(IdentifyCall(test::Pack(R"([{"id": "777777"}])")), nullptr);
    EXPECT_EQ(IdentifyCall(test::Pack(R"({"id": "010001"})")), nullptr);
    EXPECT_EQ(IdentifyCall(test::Pack("[]")), nullptr);
    EXPECT_EQ(IdentifyCall(test::Pack(R"([{"1": 2, "id": 5}])")), nullptr);
    // A body that breaks off after the key is a read error, not merely an unknown call.
    EXPECT_THROW(IdentifyCall(test::Hex("91 81 A2 69 64")), ApiReadError);
}

TEST(EndpointCatalogue, CandidateResponsesFitTheKeys) {
    const auto names = [](const std::vector<uint8_t>& body) {
        std::vector<std::string> out;
        for (const EndpointInfo* e : CandidateResponses(body))
            out.emplace_back(e->Response().Name());
        return out;
    };
    const auto slots = names(test::Pack(R"({"050001": {}, "050005": []})"));
    // An ASSERT, since front and back need a list that is not empty.
    ASSERT_GE(slots.size(), 4u);
    // The order of the candidates is part of the result: for these two keys the save list comes
    // first and the game progress response last.
    EXPECT_EQ(slots.front(), "SaveListResult");
    EXPECT_EQ(slots.back(), "GameProgressResponse");
    EXPECT_EQ(names(test::Pack(R"({"040002": {}})")), (std::vector<std::string>{"GameProgressResponse"}));
    // One key that no response declares is enough to leave no candidates.
    EXPECT_TRUE(names(test::Pack(R"({"999999": 1})")).empty());
}

} // namespace
} // namespace narravel::api
