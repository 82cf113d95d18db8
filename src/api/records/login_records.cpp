/*
 * Fills the login batch and defines the layouts of its requests, of the call and of the reply. The
 * setters write into requests that LoginCall creates by default, and the call is then laid out as
 * an array in a fixed order. The reply is a single map in which each part has its own six-digit
 * key, mostly the id of the request it answers.
 */
#include "api/records/login_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

void LoginCall::SetAccountId(std::string accountId) { Ensure(login).accountId = std::move(accountId); }
void LoginCall::SetPackageName(std::string packageName) {
    // The first assignment copies and the second moves. In the opposite order the drama request
    // would get a moved-from string.
    Ensure(drama).packageName = packageName;
    Ensure(notice).packageName = std::move(packageName);
}
void LoginCall::SetConstantsVersion(std::string version) { Ensure(constants).version = std::move(version); }
void LoginCall::SetAppTypeId(int32_t appTypeId) { Ensure(languages).appTypeId = DecimalText(appTypeId); }
void LoginCall::AttachAnalytics(std::string json) {
    // A fresh request replaces any payload attached earlier, so a second call does not add to the
    // first. Without this step payload would be empty, as it has no default value.
    payload = JsonPayloadRequest{};
    payload->json = std::move(json);
}

NARRAVEL_API_RECORD(LoginRequest) {
    NARRAVEL_API_MAP(LoginRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(accountId, "account_id"));
}
NARRAVEL_API_RECORD(Api020001Request) {
    NARRAVEL_API_MAP(Api020001Request, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(packageName, "package_name"));
}
NARRAVEL_API_RECORD(Api010004Request) { NARRAVEL_API_MAP(Api010004Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api010005Request) {
    NARRAVEL_API_MAP(Api010005Request, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(packageName, "package_name"));
}
NARRAVEL_API_RECORD(Api010006Request) {
    NARRAVEL_API_MAP(Api010006Request, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(version, "version"));
}
NARRAVEL_API_RECORD(Api010007Request) { NARRAVEL_API_MAP(Api010007Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api010008Request) { NARRAVEL_API_MAP(Api010008Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api013003Request) { NARRAVEL_API_MAP(Api013003Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api020004Request) { NARRAVEL_API_MAP(Api020004Request, NARRAVEL_API_PRESET_ID(id)); }
// The position in this list identifies a request, so it must not be reordered. The analytics
// payload is last, so whether it is present does not shift the other twelve.
NARRAVEL_API_RECORD(LoginCall) {
    NARRAVEL_API_ARRAY(LoginCall, NARRAVEL_API_POS(login), NARRAVEL_API_POS(drama), NARRAVEL_API_POS(banners),
                       NARRAVEL_API_POS(constants), NARRAVEL_API_POS(userState), NARRAVEL_API_POS(minigame),
                       NARRAVEL_API_POS(languages), NARRAVEL_API_POS(shopItems), NARRAVEL_API_POS(exchangeItems),
                       NARRAVEL_API_POS(notice), NARRAVEL_API_POS(videoBonus), NARRAVEL_API_POS(inAppMessages),
                       NARRAVEL_API_POS(payload));
}
NARRAVEL_API_RECORD(TicketRubyBalance) {
    NARRAVEL_API_MAP(TicketRubyBalance, NARRAVEL_API_KEY(ticket, "ticket"), NARRAVEL_API_KEY(ruby, "ruby"));
}
// "isNewUser" is in camel case, unlike keys such as "account_id", and has to match the wire
// exactly.
NARRAVEL_API_RECORD(LoginBonus) {
    NARRAVEL_API_MAP(LoginBonus, NARRAVEL_API_KEY(bonus, "bonus"), NARRAVEL_API_KEY(isNewUser, "isNewUser"));
}
// Keys name the parts here, so their order differs freely from the order in LoginCall. payloadList
// is not declared in LoginResponse itself but comes from PayloadListBase.
NARRAVEL_API_RECORD(LoginResponse) {
    NARRAVEL_API_MAP(LoginResponse, NARRAVEL_API_KEY(loginBonus, "010001"), NARRAVEL_API_KEY(bannerList, "010004"),
                     NARRAVEL_API_KEY(dramaGroupList, "020004"), NARRAVEL_API_KEY(dramaInfo, "020001"),
                     NARRAVEL_API_KEY(notice, "010005"), NARRAVEL_API_KEY(constants, "010006"),
                     NARRAVEL_API_KEY(minigameState, "013003"), NARRAVEL_API_KEY(videoBonus, "010007"),
                     NARRAVEL_API_KEY(inAppMessages, "010008"), NARRAVEL_API_KEY(languages, "070001"),
                     NARRAVEL_API_KEY(shopItems, "060001"), NARRAVEL_API_KEY(exchangeItems, "060002"),
                     NARRAVEL_API_KEY(userState, "050001"), NARRAVEL_API_KEY(payloadList, "011002"));
}

} // namespace narravel::api
