#pragma once
// The user state ("050001"): the server's view of one player's wallet and settings, which state-changing
// calls carry back beside their own result; its request, the stand-alone user-state call, and the ticket
// refill ("050011") and video bonus ("050018") calls whose replies are a flag and the user state.
#include <string>

#include "api/records/record_type.h"
#include "api/records/report_records.h"

namespace narravel::api {

struct UserState {
    int32_t point = 0;
    int32_t ticket = 0;
    int32_t ruby = 0;
    int32_t lang = 0;                // the id of a LanguageEntry
    int32_t freeTicketTimeStamp = 0; // Unix seconds: the next free ticket is due
    int32_t videoBonusTimeStamp = 0; // Unix seconds: the video bonus is available again
    NullableString email;            // carried, never used or logged
    NullableString identifier;
};

// Its "011002" list is never filled, so it goes out as nil.
struct UserStateRequest : PayloadListBase {
    NullableString id = "050001";
};

// A call that the API client may attach the pending analytics payload to.
class AnalyticsPayloadCarrier {
public:
    // Puts a new JsonPayloadRequest holding json into the payload position, replacing an earlier one.
    virtual void AttachAnalytics(std::string json) = 0;

    AnalyticsPayloadCarrier() = default;
    AnalyticsPayloadCarrier(const AnalyticsPayloadCarrier&) = default;
    AnalyticsPayloadCarrier(AnalyticsPayloadCarrier&&) = default;
    AnalyticsPayloadCarrier& operator=(const AnalyticsPayloadCarrier&) = default;
    AnalyticsPayloadCarrier& operator=(AnalyticsPayloadCarrier&&) = default;
    virtual ~AnalyticsPayloadCarrier() = default;
};

struct UserStateCall : AnalyticsPayloadCarrier {
    std::optional<UserStateRequest> userState = UserStateRequest{};
    std::optional<JsonPayloadRequest> payload;
    void AttachAnalytics(std::string json) override;
};
struct UserStateResult {
    std::optional<UserState> userState;
};

struct Api050011Request {
    NullableString id = "050011";
};
struct Api050011Call {
    std::optional<Api050011Request> request = Api050011Request{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
};
struct Api050011Result {
    bool refilled = false;
    std::optional<UserState> userState;
};

struct Api050018Request {
    NullableString id = "050018";
};
struct Api050018Call {
    std::optional<Api050018Request> request = Api050018Request{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
};
struct Api050018Result {
    bool granted = false;
    std::optional<UserState> userState;
};

NARRAVEL_API_RECORD(UserState);
NARRAVEL_API_RECORD(UserStateRequest);
NARRAVEL_API_RECORD(UserStateCall);
NARRAVEL_API_RECORD(UserStateResult);
NARRAVEL_API_RECORD(Api050011Request);
NARRAVEL_API_RECORD(Api050011Call);
NARRAVEL_API_RECORD(Api050011Result);
NARRAVEL_API_RECORD(Api050018Request);
NARRAVEL_API_RECORD(Api050018Call);
NARRAVEL_API_RECORD(Api050018Result);

} // namespace narravel::api
