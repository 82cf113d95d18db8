#pragma once
// Promotional and service content of the login reply: banners of other apps (010004), drama groups
// (020004), a notice (010005), the mini-game state (013003), the video bonus (010007) and the in-app
// messages (010008); and the exchange call (060004), which trades one asset for another.
#include <string>
#include <string_view>

#include "api/records/drama_records.h"
#include "api/records/record_type.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

// The video-advertising network shown when the server names none. The server layer's fallback uses this
// same constant.
inline constexpr std::string_view kDefaultVideoAdNetwork = "unityads";

// A banner promoting another app. "at" lists the placements where it may show.
struct AdBanner {
    NullableString url;
    NullableString image;
    NullableString packageName;
    int32_t weight = 0;
    NullableList<std::string> at = std::vector<NullableString>{};
};
struct BannerList {
    NullableList<AdBanner> dramas;
};

struct DramaGroup {
    NullableString name;
    int32_t type = 0;
    NullableList<IntMap> bannerList;
};
struct DramaGroupList {
    NullableList<DramaGroup> dramaGroup;
    NullableList<DramaInfo> dmdList;
};

struct Notice {
    NullableString title;
    NullableString message;
    NullableString actionText;
    NullableString deeplink;
    std::optional<StringMap> referrer;
};

struct MinigameState {
    NullableString game;
    bool badge = false;
    bool isAvailable = false;
    int32_t availableAt = 0; // Unix seconds
};

struct VideoBonusInfo {
    int32_t bonus = 0;
    NullableString deeplink = std::string(kDefaultVideoAdNetwork);
};

struct InAppMessage {
    int32_t id = 0;
    NullableString titleKey;
    NullableString textKey;
    NullableString imageUrl;
    NullableString triggerType;
    NullableString triggerParam;
    NullableString actionKey;
    NullableString actionParam;
};

// Holds three numbers in memory, but its layout has none: an empty array, any array read is skipped.
struct LoginEmptyRecord {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
};

struct Api060004Request {
    NullableString id = "060004";
    NullableString assetId;
    NullableString assetNum;
    NullableString exchangeAssetGroupId;
    NullableString exchangeAssetNum;
};
struct Api060004Call {
    std::optional<Api060004Request> request = Api060004Request{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    void SetAssetId(int32_t assetId);
    void SetAssetNum(int32_t assetNum);
    void SetExchangeAssetGroupId(int32_t groupId);
    void SetExchangeAssetNum(int32_t assetNum);
};
struct Api060004Result {
    std::optional<UserState> userState;
};

NARRAVEL_API_RECORD(AdBanner);
NARRAVEL_API_RECORD(BannerList);
NARRAVEL_API_RECORD(DramaGroup);
NARRAVEL_API_RECORD(DramaGroupList);
NARRAVEL_API_RECORD(Notice);
NARRAVEL_API_RECORD(MinigameState);
NARRAVEL_API_RECORD(VideoBonusInfo);
NARRAVEL_API_RECORD(InAppMessage);
NARRAVEL_API_RECORD(LoginEmptyRecord);
NARRAVEL_API_RECORD(Api060004Request);
NARRAVEL_API_RECORD(Api060004Call);
NARRAVEL_API_RECORD(Api060004Result);

} // namespace narravel::api
