/*
 * Sets the asset call's numbers and lays out the calls and replies of the asset and mini-game
 * areas. A call is an array: the request first and, where the reply brings the balance, the
 * user-state request second. A reply is a map keyed by API code, so each part is found by its code
 * and not by its place. A spin, for example, sends its 013001 request and the user-state request,
 * then finds its result under "013001" and the state under "050001".
 */
#include "api/records/asset_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

// The field is text, so 15 is stored as "15".
void AssetCall::SetAssetId(int32_t assetId) { Ensure(request).assetId = DecimalText(assetId); }
void AssetCall::SetAssetNum(int32_t assetNum) { Ensure(request).assetNum = DecimalText(assetNum); }

NARRAVEL_API_RECORD(Api012001Request) { NARRAVEL_API_MAP(Api012001Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api012001Call) { NARRAVEL_API_ARRAY(Api012001Call, NARRAVEL_API_POS(request)); }
// No keys are mapped, so nothing of the reply's content is kept.
NARRAVEL_API_RECORD(Api012001Result) { NARRAVEL_API_MAP(Api012001Result); }
NARRAVEL_API_RECORD(Api012002Request) { NARRAVEL_API_MAP(Api012002Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api012002Call) {
    // Position is the only label in an array: swapping the two entries would put each request in
    // the other's slot.
    NARRAVEL_API_ARRAY(Api012002Call, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(Api012002Response) { NARRAVEL_API_MAP(Api012002Response, NARRAVEL_API_KEY(userState, "050001")); }
NARRAVEL_API_RECORD(AssetRequest) {
    NARRAVEL_API_MAP(AssetRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(assetId, "asset_id"),
                     NARRAVEL_API_KEY(assetNum, "asset_num"));
}
NARRAVEL_API_RECORD(AssetCall) {
    NARRAVEL_API_ARRAY(AssetCall, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
// Only the user state is mapped; the record has no field for anything under "012003".
NARRAVEL_API_RECORD(AssetResponse) { NARRAVEL_API_MAP(AssetResponse, NARRAVEL_API_KEY(userState, "050001")); }
NARRAVEL_API_RECORD(Api012004Request) { NARRAVEL_API_MAP(Api012004Request, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(Api012004Call) { NARRAVEL_API_ARRAY(Api012004Call, NARRAVEL_API_POS(request)); }
// The list itself is the value under the request's code, with no record in between.
NARRAVEL_API_RECORD(Api012004Result) { NARRAVEL_API_MAP(Api012004Result, NARRAVEL_API_KEY(list, "012004")); }
NARRAVEL_API_RECORD(MinigameSpinRequest) { NARRAVEL_API_MAP(MinigameSpinRequest, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(MinigameSpinCall) {
    NARRAVEL_API_ARRAY(MinigameSpinCall, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(MinigameSpinState) {
    NARRAVEL_API_MAP(MinigameSpinState, NARRAVEL_API_KEY(point, "point"), NARRAVEL_API_KEY(prize, "prize"),
                     NARRAVEL_API_KEY(ad, "ad"), NARRAVEL_API_KEY(adnetwork, "adnetwork"),
                     NARRAVEL_API_KEY(isAvailable, "is_available"), NARRAVEL_API_KEY(availableAt, "available_at"));
}
NARRAVEL_API_RECORD(MinigameSpinResponse) {
    NARRAVEL_API_MAP(MinigameSpinResponse, NARRAVEL_API_KEY(spin, "013001"), NARRAVEL_API_KEY(userState, "050001"));
}
NARRAVEL_API_RECORD(PointBalanceRequest) { NARRAVEL_API_MAP(PointBalanceRequest, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(PointBalanceCall) {
    NARRAVEL_API_ARRAY(PointBalanceCall, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(PointBalance) { NARRAVEL_API_MAP(PointBalance, NARRAVEL_API_KEY(point, "point")); }
NARRAVEL_API_RECORD(PointBalanceResponse) {
    NARRAVEL_API_MAP(PointBalanceResponse, NARRAVEL_API_KEY(pointBalance, "013002"),
                     NARRAVEL_API_KEY(userState, "050001"));
}

} // namespace narravel::api
