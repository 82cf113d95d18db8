/*
 * Lays out the promotional records and the exchange call, and fills in that call's numbers. The
 * promotional records have layouts only, and some nest: a DramaGroupList holds groups, each with
 * its banner list, next to DramaInfo entries whose layout belongs to the drama records. The
 * exchange is a call of its own, sent with a user-state request and answered by the user state.
 */
#include "api/records/content_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

// The four setters are independent and store text: SetAssetNum(30) gives "30". A value never set
// stays null in a fresh request, which is not the same as "0".
void Api060004Call::SetAssetId(int32_t assetId) { Ensure(request).assetId = DecimalText(assetId); }
void Api060004Call::SetAssetNum(int32_t assetNum) { Ensure(request).assetNum = DecimalText(assetNum); }
// This side of the exchange takes an asset group's id, while SetAssetId takes an asset's.
void Api060004Call::SetExchangeAssetGroupId(int32_t groupId) {
    Ensure(request).exchangeAssetGroupId = DecimalText(groupId);
}
void Api060004Call::SetExchangeAssetNum(int32_t assetNum) { Ensure(request).exchangeAssetNum = DecimalText(assetNum); }

NARRAVEL_API_RECORD(AdBanner) {
    NARRAVEL_API_MAP(AdBanner, NARRAVEL_API_KEY(url, "url"), NARRAVEL_API_KEY(image, "image"),
                     NARRAVEL_API_KEY(packageName, "package_name"), NARRAVEL_API_KEY(weight, "weight"),
                     NARRAVEL_API_KEY(at, "at"));
}
// The key says "dramas", but the entries are AdBanner records, not DramaInfo.
NARRAVEL_API_RECORD(BannerList) { NARRAVEL_API_MAP(BannerList, NARRAVEL_API_KEY(dramas, "dramas")); }
NARRAVEL_API_RECORD(DramaGroup) {
    NARRAVEL_API_MAP(DramaGroup, NARRAVEL_API_KEY(name, "name"), NARRAVEL_API_KEY(type, "type"),
                     NARRAVEL_API_KEY(bannerList, "banner_list"));
}
// dmd_list holds whole DramaInfo records, whereas the banner_list inside a group holds integer
// maps.
NARRAVEL_API_RECORD(DramaGroupList) {
    NARRAVEL_API_MAP(DramaGroupList, NARRAVEL_API_KEY(dramaGroup, "drama_group"),
                     NARRAVEL_API_KEY(dmdList, "dmd_list"));
}
NARRAVEL_API_RECORD(Notice) {
    NARRAVEL_API_MAP(Notice, NARRAVEL_API_KEY(title, "title"), NARRAVEL_API_KEY(message, "message"),
                     NARRAVEL_API_KEY(actionText, "action_text"), NARRAVEL_API_KEY(deeplink, "deeplink"),
                     NARRAVEL_API_KEY(referrer, "referrer"));
}
NARRAVEL_API_RECORD(MinigameState) {
    NARRAVEL_API_MAP(MinigameState, NARRAVEL_API_KEY(game, "game"), NARRAVEL_API_KEY(badge, "badge"),
                     NARRAVEL_API_KEY(isAvailable, "is_available"), NARRAVEL_API_KEY(availableAt, "available_at"));
}
NARRAVEL_API_RECORD(VideoBonusInfo) {
    NARRAVEL_API_MAP(VideoBonusInfo, NARRAVEL_API_KEY(bonus, "bonus"), NARRAVEL_API_KEY(deeplink, "deeplink"));
}
// Here id is the message's own number, so it is mapped as a plain key and not as the preset code
// that a request carries.
NARRAVEL_API_RECORD(InAppMessage) {
    NARRAVEL_API_MAP(InAppMessage, NARRAVEL_API_KEY(id, "id"), NARRAVEL_API_KEY(titleKey, "title_key"),
                     NARRAVEL_API_KEY(textKey, "text_key"), NARRAVEL_API_KEY(imageUrl, "image_url"),
                     NARRAVEL_API_KEY(triggerType, "trigger_type"), NARRAVEL_API_KEY(triggerParam, "trigger_param"),
                     NARRAVEL_API_KEY(actionKey, "action_key"), NARRAVEL_API_KEY(actionParam, "action_param"));
}
// The three members are not listed, so whatever they hold stays out of the written array.
NARRAVEL_API_RECORD(LoginEmptyRecord) { NARRAVEL_API_ARRAY(LoginEmptyRecord); }
NARRAVEL_API_RECORD(Api060004Request) {
    NARRAVEL_API_MAP(Api060004Request, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(assetId, "asset_id"),
                     NARRAVEL_API_KEY(assetNum, "asset_num"),
                     NARRAVEL_API_KEY(exchangeAssetGroupId, "exchange_asset_group_id"),
                     NARRAVEL_API_KEY(exchangeAssetNum, "exchange_asset_num"));
}
NARRAVEL_API_RECORD(Api060004Call) {
    NARRAVEL_API_ARRAY(Api060004Call, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
// The state is looked up under "050001", not under the call's own 060004.
NARRAVEL_API_RECORD(Api060004Result) { NARRAVEL_API_MAP(Api060004Result, NARRAVEL_API_KEY(userState, "050001")); }

} // namespace narravel::api
