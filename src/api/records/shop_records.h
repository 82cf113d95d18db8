#pragma once
// The shop's products (060001) and exchange offers (060002) that come with the login reply, the single
// product call (060003), and the premium items: paid story choices with a ruby and a ticket price, listed
// per player with how many were bought (080001) and bought with in-game currency (080002).
#include <string>

#include "api/records/record_type.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

// What an asset is; the server layer makes a currency index of it by subtracting 2.
enum class AssetGroup : int32_t { Other = 1, Rubies = 2, Tickets = 3, Points = 4 };
template <> struct ApiEnumName<AssetGroup> { static constexpr std::string_view value = "AssetGroup"; };

struct ExchangeItem {
    int32_t assetId = 0;
    AssetGroup assetGroupId{}; // what the player receives
    int32_t assetNum = 0;
    AssetGroup exAssetGroupId{}; // what the player pays
    int32_t exAssetNum = 0;
    NullableString title;
    NullableString desc;
};

struct ShopItem {
    int32_t id = 0;
    AssetGroup assetGroup{};
    NullableString title;
    NullableString desc;
    NullableString storeProductId;
    NullableString priceText;
    int32_t amount = 0;
    int32_t bonus = 0;
    bool mark = false;
};

struct ShopItemListRequest {
    NullableString id = "060001";
};
struct ExchangeItemListRequest {
    NullableString id = "060002";
};
struct ShopListCall {
    std::optional<ShopItemListRequest> shopItems = ShopItemListRequest{};
    std::optional<ExchangeItemListRequest> exchangeItems = ExchangeItemListRequest{};
};
struct ShopListResponse {
    NullableList<ShopItem> shopItems;
    NullableList<ExchangeItem> exchangeItems;
};

struct ShopProductRequest {
    NullableString id = "060003";
    NullableString shopProductId;
};
struct ShopProductCall {
    std::optional<ShopProductRequest> request = ShopProductRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    void SetShopProductId(int32_t productId);
};
struct ShopProductResponse {
    std::optional<UserState> userState;
};

// A premium item with the player's purchase count; owned when boughtCount is 1 or more.
struct PurchasedItem {
    int32_t itemId = 0;
    NullableString productKey;
    int32_t unused = 0;
    int32_t dramaId = 0;
    int32_t episodeId = 0;
    int32_t chapterId = 0;
    int32_t rubyPrice = 0;
    int32_t ticketPrice = 0;
    int32_t boughtCount = 0;
};

struct PurchaseListRequest {
    NullableString id = "080001";
    NullableString dramaId;
    NullableString episodeId;
};
struct ProductPurchaseRequest {
    NullableString id = "080002";
    NullableString productKey;
    NullableString dramaId;
    NullableString episodeId;
    NullableString chapterId;
    NullableString productNum;
};
struct PurchaseCall {
    std::optional<ProductPurchaseRequest> purchase = ProductPurchaseRequest{};
    std::optional<PurchaseListRequest> purchaseList = PurchaseListRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    void SetProductKey(std::string productKey);
    void SetProductNum(int32_t count);
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    void SetChapterId(int32_t chapterId);
};
struct PurchaseResult {
    std::optional<UserState> userState;
    NullableList<PurchasedItem> purchasedItems;
};

NARRAVEL_API_RECORD(ExchangeItem);
NARRAVEL_API_RECORD(ShopItem);
NARRAVEL_API_RECORD(ShopItemListRequest);
NARRAVEL_API_RECORD(ExchangeItemListRequest);
NARRAVEL_API_RECORD(ShopListCall);
NARRAVEL_API_RECORD(ShopListResponse);
NARRAVEL_API_RECORD(ShopProductRequest);
NARRAVEL_API_RECORD(ShopProductCall);
NARRAVEL_API_RECORD(ShopProductResponse);
NARRAVEL_API_RECORD(PurchasedItem);
NARRAVEL_API_RECORD(PurchaseListRequest);
NARRAVEL_API_RECORD(ProductPurchaseRequest);
NARRAVEL_API_RECORD(PurchaseCall);
NARRAVEL_API_RECORD(PurchaseResult);

} // namespace narravel::api
