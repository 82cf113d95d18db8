#pragma once
// Areas 012 and 013: the asset calls (012001 to 012004), the mini-game spin (013001) and the points
// granted after a mini-game advertisement (013002). Calls that change the balance carry the user-state
// request, and their replies the user state.
#include <string>

#include "api/records/record_type.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

struct Api012001Request {
    NullableString id = "012001";
};
struct Api012001Call {
    std::optional<Api012001Request> request = Api012001Request{};
};
struct Api012001Result {};

struct Api012002Request {
    NullableString id = "012002";
};
struct Api012002Call {
    std::optional<Api012002Request> request = Api012002Request{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
};
struct Api012002Response {
    std::optional<UserState> userState;
};

struct AssetRequest {
    NullableString id = "012003";
    NullableString assetId;
    NullableString assetNum;
};
struct AssetCall {
    std::optional<AssetRequest> request = AssetRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    void SetAssetId(int32_t assetId);
    void SetAssetNum(int32_t assetNum);
};
struct AssetResponse {
    std::optional<UserState> userState;
};

struct Api012004Request {
    NullableString id = "012004";
};
struct Api012004Call {
    std::optional<Api012004Request> request = Api012004Request{};
};
struct Api012004Result {
    NullableList<std::string> list;
};

struct MinigameSpinRequest {
    NullableString id = "013001";
};
struct MinigameSpinCall {
    std::optional<MinigameSpinRequest> request = MinigameSpinRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
};
// point: points won; prize: 1 to 5 picks the reel symbols; ad: the advertisement factor; availableAt:
// Unix seconds at which the game can be played again when isAvailable is false.
struct MinigameSpinState {
    int32_t point = 0;
    int32_t prize = 0;
    int32_t ad = 0;
    NullableString adnetwork;
    bool isAvailable = false;
    int32_t availableAt = 0;
};
struct MinigameSpinResponse {
    std::optional<MinigameSpinState> spin;
    std::optional<UserState> userState;
};

struct PointBalanceRequest {
    NullableString id = "013002";
};
struct PointBalanceCall {
    std::optional<PointBalanceRequest> request = PointBalanceRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
};
struct PointBalance {
    int32_t point = 0;
};
struct PointBalanceResponse {
    std::optional<PointBalance> pointBalance;
    std::optional<UserState> userState;
};

NARRAVEL_API_RECORD(Api012001Request);
NARRAVEL_API_RECORD(Api012001Call);
NARRAVEL_API_RECORD(Api012001Result);
NARRAVEL_API_RECORD(Api012002Request);
NARRAVEL_API_RECORD(Api012002Call);
NARRAVEL_API_RECORD(Api012002Response);
NARRAVEL_API_RECORD(AssetRequest);
NARRAVEL_API_RECORD(AssetCall);
NARRAVEL_API_RECORD(AssetResponse);
NARRAVEL_API_RECORD(Api012004Request);
NARRAVEL_API_RECORD(Api012004Call);
NARRAVEL_API_RECORD(Api012004Result);
NARRAVEL_API_RECORD(MinigameSpinRequest);
NARRAVEL_API_RECORD(MinigameSpinCall);
NARRAVEL_API_RECORD(MinigameSpinState);
NARRAVEL_API_RECORD(MinigameSpinResponse);
NARRAVEL_API_RECORD(PointBalanceRequest);
NARRAVEL_API_RECORD(PointBalanceCall);
NARRAVEL_API_RECORD(PointBalance);
NARRAVEL_API_RECORD(PointBalanceResponse);

} // namespace narravel::api
