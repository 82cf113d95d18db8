#pragma once
// The login: one call carrying a batch of twelve requests (and the analytics payload when one rides on
// it), answered by one map with everything the app needs to start.
#include <string>

#include "api/records/content_records.h"
#include "api/records/drama_records.h"
#include "api/records/language_records.h"
#include "api/records/record_type.h"
#include "api/records/report_records.h"
#include "api/records/shop_records.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

struct LoginRequest {
    NullableString id = "010001";
    NullableString accountId;
};
// Asks for the current drama by the app's package name.
struct Api020001Request {
    NullableString id = "020001";
    NullableString packageName;
};
struct Api010004Request {
    NullableString id = "010004";
};
struct Api010005Request {
    NullableString id = "010005";
    NullableString packageName;
};
struct Api010006Request {
    NullableString id = "010006";
    NullableString version;
};
struct Api010007Request {
    NullableString id = "010007";
};
struct Api010008Request {
    NullableString id = "010008";
};
struct Api013003Request {
    NullableString id = "013003";
};
// Has a layout but travels in no call: the drama groups come only inside the login reply.
struct Api020004Request {
    NullableString id = "020004";
};

struct LoginCall : AnalyticsPayloadCarrier {
    std::optional<LoginRequest> login = LoginRequest{};
    std::optional<Api020001Request> drama = Api020001Request{};
    std::optional<Api010004Request> banners = Api010004Request{};
    std::optional<Api010006Request> constants = Api010006Request{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    std::optional<Api013003Request> minigame = Api013003Request{};
    std::optional<LanguageListRequest> languages = LanguageListRequest{};
    std::optional<ShopItemListRequest> shopItems = ShopItemListRequest{};
    std::optional<ExchangeItemListRequest> exchangeItems = ExchangeItemListRequest{};
    std::optional<Api010005Request> notice = Api010005Request{};
    std::optional<Api010007Request> videoBonus = Api010007Request{};
    std::optional<Api010008Request> inAppMessages = Api010008Request{};
    std::optional<JsonPayloadRequest> payload;

    void SetAccountId(std::string accountId);
    // Both package fields of the batch, always to the same text.
    void SetPackageName(std::string packageName);
    void SetConstantsVersion(std::string version);
    // The language-list request's "app_type_id".
    void SetAppTypeId(int32_t appTypeId);
    void AttachAnalytics(std::string json) override;
};

struct TicketRubyBalance {
    int32_t ticket = 0;
    int32_t ruby = 0;
};
struct LoginBonus {
    std::optional<TicketRubyBalance> bonus;
    bool isNewUser = false;
};

struct LoginResponse : PayloadListBase {
    std::optional<LoginBonus> loginBonus;
    std::optional<BannerList> bannerList;
    std::optional<DramaGroupList> dramaGroupList;
    std::optional<DramaInfo> dramaInfo;
    std::optional<Notice> notice;
    std::optional<StringMap> constants; // server constants; kept when they hold "constants_version"
    std::optional<MinigameState> minigameState;
    std::optional<VideoBonusInfo> videoBonus;
    NullableList<InAppMessage> inAppMessages;
    NullableList<LanguageEntry> languages;
    NullableList<ShopItem> shopItems;
    NullableList<ExchangeItem> exchangeItems;
    std::optional<UserState> userState;
};

NARRAVEL_API_RECORD(LoginRequest);
NARRAVEL_API_RECORD(Api020001Request);
NARRAVEL_API_RECORD(Api010004Request);
NARRAVEL_API_RECORD(Api010005Request);
NARRAVEL_API_RECORD(Api010006Request);
NARRAVEL_API_RECORD(Api010007Request);
NARRAVEL_API_RECORD(Api010008Request);
NARRAVEL_API_RECORD(Api013003Request);
NARRAVEL_API_RECORD(Api020004Request);
NARRAVEL_API_RECORD(LoginCall);
NARRAVEL_API_RECORD(TicketRubyBalance);
NARRAVEL_API_RECORD(LoginBonus);
NARRAVEL_API_RECORD(LoginResponse);

} // namespace narravel::api
