#include "api/records/shop_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

void ShopProductCall::SetShopProductId(int32_t productId) { Ensure(request).shopProductId = DecimalText(productId); }

void PurchaseCall::SetProductKey(std::string productKey) { Ensure(purchase).productKey = std::move(productKey); }
void PurchaseCall::SetProductNum(int32_t count) { Ensure(purchase).productNum = DecimalText(count); }
void PurchaseCall::SetDramaId(int32_t dramaId) {
    Ensure(purchase).dramaId = DecimalText(dramaId);
    Ensure(purchaseList).dramaId = DecimalText(dramaId);
}
void PurchaseCall::SetEpisodeId(int32_t episodeId) {
    Ensure(purchase).episodeId = DecimalText(episodeId);
    Ensure(purchaseList).episodeId = DecimalText(episodeId);
}
void PurchaseCall::SetChapterId(int32_t chapterId) { Ensure(purchase).chapterId = DecimalText(chapterId); }

NARRAVEL_API_RECORD(ExchangeItem) {
    NARRAVEL_API_MAP(
        ExchangeItem, NARRAVEL_API_KEY(assetId, "asset_id"), NARRAVEL_API_KEY(assetGroupId, "asset_group_id"),
        NARRAVEL_API_KEY(assetNum, "asset_num"), NARRAVEL_API_KEY(exAssetGroupId, "ex_asset_group_id"),
        NARRAVEL_API_KEY(exAssetNum, "ex_asset_num"), NARRAVEL_API_KEY(title, "title"), NARRAVEL_API_KEY(desc, "desc"));
}
NARRAVEL_API_RECORD(ShopItem) {
    NARRAVEL_API_ARRAY(ShopItem, NARRAVEL_API_POS(id), NARRAVEL_API_POS(assetGroup), NARRAVEL_API_POS(title),
                       NARRAVEL_API_POS(desc), NARRAVEL_API_POS(storeProductId), NARRAVEL_API_POS(priceText),
                       NARRAVEL_API_POS(amount), NARRAVEL_API_POS(bonus), NARRAVEL_API_POS(mark));
}
NARRAVEL_API_RECORD(ShopItemListRequest) { NARRAVEL_API_MAP(ShopItemListRequest, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(ExchangeItemListRequest) { NARRAVEL_API_MAP(ExchangeItemListRequest, NARRAVEL_API_PRESET_ID(id)); }
NARRAVEL_API_RECORD(ShopListCall) {
    NARRAVEL_API_ARRAY(ShopListCall, NARRAVEL_API_POS(shopItems), NARRAVEL_API_POS(exchangeItems));
}
NARRAVEL_API_RECORD(ShopListResponse) {
    NARRAVEL_API_MAP(ShopListResponse, NARRAVEL_API_KEY(shopItems, "060001"),
                     NARRAVEL_API_KEY(exchangeItems, "060002"));
}
NARRAVEL_API_RECORD(ShopProductRequest) {
    NARRAVEL_API_MAP(ShopProductRequest, NARRAVEL_API_PRESET_ID(id),
                     NARRAVEL_API_KEY(shopProductId, "shop_product_id"));
}
NARRAVEL_API_RECORD(ShopProductCall) {
    NARRAVEL_API_ARRAY(ShopProductCall, NARRAVEL_API_POS(request), NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(ShopProductResponse) {
    NARRAVEL_API_MAP(ShopProductResponse, NARRAVEL_API_KEY(userState, "050001"));
}
NARRAVEL_API_RECORD(PurchasedItem) {
    NARRAVEL_API_ARRAY(PurchasedItem, NARRAVEL_API_POS(itemId), NARRAVEL_API_POS(productKey), NARRAVEL_API_POS(unused),
                       NARRAVEL_API_POS(dramaId), NARRAVEL_API_POS(episodeId), NARRAVEL_API_POS(chapterId),
                       NARRAVEL_API_POS(rubyPrice), NARRAVEL_API_POS(ticketPrice), NARRAVEL_API_POS(boughtCount));
}
NARRAVEL_API_RECORD(PurchaseListRequest) {
    NARRAVEL_API_MAP(PurchaseListRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(episodeId, "episode_id"));
}
NARRAVEL_API_RECORD(ProductPurchaseRequest) {
    NARRAVEL_API_MAP(ProductPurchaseRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(productKey, "product_key"),
                     NARRAVEL_API_KEY(dramaId, "drama_id"), NARRAVEL_API_KEY(episodeId, "episode_id"),
                     NARRAVEL_API_KEY(chapterId, "chapter_id"), NARRAVEL_API_KEY(productNum, "product_num"));
}
NARRAVEL_API_RECORD(PurchaseCall) {
    NARRAVEL_API_ARRAY(PurchaseCall, NARRAVEL_API_POS(purchase), NARRAVEL_API_POS(purchaseList),
                       NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(PurchaseResult) {
    NARRAVEL_API_MAP(PurchaseResult, NARRAVEL_API_KEY(userState, "050001"), NARRAVEL_API_KEY(purchasedItems, "080001"));
}

} // namespace narravel::api
