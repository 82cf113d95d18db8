/*
 * Gives the user-state records their wire layout: requests and results are maps under string keys,
 * whereas calls are arrays whose positions follow the order listed here. A call such as
 * Api050011Call puts its own request before a UserStateRequest, and the result is one map holding
 * both answers under the ids of those requests. The stand-alone UserStateCall instead keeps its
 * second position for the analytics payload, which is empty until AttachAnalytics fills it.
 */
#include "api/records/user_state_records.h"

namespace narravel::api {

void UserStateCall::AttachAnalytics(std::string json) {
    payload = JsonPayloadRequest{};
    payload->json = std::move(json);
}

NARRAVEL_API_RECORD(UserState) {
    NARRAVEL_API_MAP(UserState, NARRAVEL_API_KEY(point, "point"), NARRAVEL_API_KEY(ticket, "ticket"),
                     NARRAVEL_API_KEY(ruby, "ruby"), NARRAVEL_API_KEY(lang, "lang"),
                     NARRAVEL_API_KEY(freeTicketTimeStamp, "free_ticket_time_stamp"),
                     NARRAVEL_API_KEY(videoBonusTimeStamp, "video_bonus_time_stamp"), NARRAVEL_API_KEY(email, "email"),
                     NARRAVEL_API_KEY(identifier, "identifier"));
}
NARRAVEL_API_RECORD(UserStateRequest) {
    NARRAVEL_API_MAP(UserStateRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(payloadList, "011002"));
}
NARRAVEL_API_RECORD(UserStateCall) {
    NARRAVEL_API_ARRAY(UserStateCall, NARRAVEL_API_POS(userState), NARRAVEL_API_POS(payload));
}
NARRAVEL_API_RECORD(UserStateResult) { NARRAVEL_API_MAP(UserStateResult, NARRAVEL_API_KEY(userState, "050001")); }
NARRAVEL_API_RECORD(Api050011Request) { NARRAVEL_API_MAP(Api050011Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api050011Call) {
    NARRAVEL_API_ARRAY(Api050011Call, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
// The flag is the bare value under "050011", while the user state is a nested record.
NARRAVEL_API_RECORD(Api050011Result) {
    NARRAVEL_API_MAP(Api050011Result, NARRAVEL_API_KEY(refilled, "050011"), NARRAVEL_API_KEY(userState, "050001"));
}
NARRAVEL_API_RECORD(Api050018Request) { NARRAVEL_API_MAP(Api050018Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api050018Call) {
    NARRAVEL_API_ARRAY(Api050018Call, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(Api050018Result) {
    NARRAVEL_API_MAP(Api050018Result, NARRAVEL_API_KEY(granted, "050018"), NARRAVEL_API_KEY(userState, "050001"));
}

} // namespace narravel::api
