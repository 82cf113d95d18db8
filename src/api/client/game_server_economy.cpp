// Balances, bonuses, exchange, mini-game and premium items. The server decides every amount; the facade
// only turns its records into the client's and hands out the status each reply carries.
#include <charconv>
#include <random>

#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"
#include "api/client/server_conversions.h"

namespace narravel::api {

using game_server_detail::Call;
using game_server_detail::Fail;
using game_server_detail::Forward;
using game_server_detail::Text;

namespace {

// A uniformly random one of two names, from a random source made for the pick.
std::string Any(const char* a, const char* b) {
    std::random_device device;
    std::mt19937 random(device());
    // Both bounds are included, so 0 and 1 are the two possible results, each picking one name.
    return std::uniform_int_distribution<int>(0, 1)(random) == 0 ? a : b;
}

// Each entry is converted through LocalProduct's constructor, so LocalProduct must stay
// constructible from LocalProductEntry. The result is a copy that callers may change without
// touching localProducts_.
std::vector<LocalProduct> Plain(const std::vector<LocalProductEntry>& entries) {
    return std::vector<LocalProduct>(entries.begin(), entries.end());
}

} // namespace

// Prizes 1, 2 and 4 draw afresh on each call, so the result has to be kept rather than asked for
// again. A number outside 1 to 5, such as 0, gives no symbol.
std::optional<std::string> GameServer::SymbolForPrize(int32_t prize) {
    switch (prize) {
    case 1:
        return Any("cherry", "heart");
    case 2:
        return Any("lemon", "rabbit");
    case 3:
        return std::string("Tolvern");
    case 4:
        return Any("kun", "chan");
    case 5:
        return std::string("seven");
    default:
        return std::nullopt;
    }
}

void GameServer::GetUserStatus(OnStatus onFinished, OnFailure onFailure) {
    apiClient_->GetUserState(lifetime_.Guard([this, onFinished](UserStateResult reply) {
        Call(onFinished, ConvertUserStatus(reply.userState));
    }),
                             Forward(onFailure));
}

// onFailure is for a failed request. A reply ends in onFinished whatever its refilled flag says,
// and the status comes with it.
void GameServer::RequestTicketRefill(OnFlagStatus onFinished, OnFailure onFailure) {
    apiClient_->RefillTickets(lifetime_.Guard([this, onFinished](Api050011Result reply) {
        Call(onFinished, reply.refilled, ConvertUserStatus(reply.userState));
    }),
                              Forward(onFailure));
}

// As with the ticket refill, a bonus that was not granted is reported by the flag, not by
// onFailure.
void GameServer::RequestVideoBonus(OnFlagStatus onFinished, OnFailure onFailure) {
    apiClient_->ClaimVideoBonus(lifetime_.Guard([this, onFinished](Api050018Result reply) {
        Call(onFinished, reply.granted, ConvertUserStatus(reply.userState));
    }),
                                Forward(onFailure));
}

// The id is a position in exchangeItems_ written as text, the form GetShopProducts hands out. The
// assets and amounts sent come from the stored item, so the caller chooses which exchange to make
// but not its terms.
void GameServer::RequestExchange(std::string id, OnStatus onFinished, OnFailure onFailure) {
    int32_t n = -1;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
    // The whole text must be a number: from_chars stops at the first character it cannot use, so
    // "2x" leaves end short of the text's end. An empty text, or one too large for int32_t, is
    // reported in ec.
    const bool read = ec == std::errc() && end == id.data() + id.size() && !id.empty();
    // The order matters: the list must exist before its size is read, n must be non-negative
    // before the cast to size_t, and the slot is looked at only once it is in range. A slot may
    // itself be empty.
    if (!read || n < 0 || !exchangeItems_ || static_cast<size_t>(n) >= exchangeItems_->size() ||
        !(*exchangeItems_)[static_cast<size_t>(n)]) {
        Fail(onFailure, "Product with id " + id + " not Found");
        return;
    }
    const ExchangeItem& item = *(*exchangeItems_)[static_cast<size_t>(n)];
    apiClient_->ExchangeAsset(item.assetId, item.assetNum, static_cast<int32_t>(item.exAssetGroupId), item.exAssetNum,
                              lifetime_.Guard([this, onFinished](Api060004Result reply) {
                                  Call(onFinished, ConvertUserStatus(reply.userState));
                              }),
                              Forward(onFailure));
}

void GameServer::RequestMinigameStart(OnMinigame onFinished, OnFailure onFailure) {
    apiClient_->RequestMinigameSpin(lifetime_.Guard([this, onFinished](MinigameSpinResponse reply) {
        // Without a spin in the reply the result keeps its default values, and the status is still
        // delivered.
        MinigameResult result;
        if (reply.spin) {
            const MinigameSpinState& s = *reply.spin;
            // Negative points are shown as none: -5 becomes 0, while 30 stays 30.
            result.points = s.point < 0 ? 0 : s.point;
            result.symbol = SymbolForPrize(s.prize);
            result.adFactor = s.ad;
            result.adNetwork = Text(s.adnetwork);
            result.isAvailable = s.isAvailable;
            result.availableAt = s.availableAt;
        }
        Call(onFinished, std::move(result), ConvertUserStatus(reply.userState));
    }),
                                    Forward(onFailure));
}

void GameServer::RequestMinigameAdBonus(OnStatus onFinished, OnFailure onFailure) {
    apiClient_->GetPointBalance(lifetime_.Guard([this, onFinished](PointBalanceResponse reply) {
        Call(onFinished, ConvertUserStatus(reply.userState));
    }),
                                Forward(onFailure));
}

// Works from the lists already held, sends no request and calls onFinished before returning. A
// list that was never set is passed on as absent, which differs from a list that is present but
// empty.
void GameServer::GetShopProducts(OnShopProducts onFinished, OnFailure) {
    std::optional<std::vector<ShopProduct>> products;
    if (shopItems_) {
        products.emplace();
        for (const auto& item : *shopItems_) {
            if (!item) continue;
            products->push_back({Text(item->storeProductId), ConvertAssetGroup(item->assetGroup), item->amount,
                                 item->bonus, Text(item->title), Text(item->desc), Text(item->priceText), item->mark});
        }
    }
    std::optional<std::vector<ExchangeOffer>> offers;
    if (exchangeItems_) {
        offers.emplace();
        for (size_t i = 0; i < exchangeItems_->size(); ++i) {
            const auto& item = (*exchangeItems_)[i];
            if (!item) continue;
            // The id is the slot in exchangeItems_, not the place in offers. If slot 1 of three is
            // empty, the offers carry "0" and "2", and RequestExchange still finds the right item;
            // numbering the offers themselves would shift it.
            offers->push_back({std::to_string(i), ConvertAssetGroup(item->assetGroupId), item->assetNum,
                               ConvertAssetGroup(item->exAssetGroupId), item->exAssetNum, Text(item->title),
                               Text(item->desc)});
        }
    }
    Call(onFinished, std::move(products), std::move(offers));
}

// Absent products are a failure here, whereas an empty list is handed out as a normal result.
void GameServer::GetLocalProducts(OnLocalProducts onFinished, OnFailure onFailure) {
    if (!localProducts_) {
        Fail(onFailure, "Unable to get local products");
        return;
    }
    Call(onFinished, Plain(*localProducts_));
}

void GameServer::RequestLocalPurchase(std::optional<std::string> id, int32_t count, OnLocalPurchase onFinished,
                                      OnFailure onFailure) {
    if (!id) {
        Fail(onFailure, "Invalid local product");
        return;
    }
    // Points into localProducts_, which the reply replaces, so the callback must not capture it.
    // If several entries share the id, the first is bought.
    const LocalProductEntry* entry = nullptr;
    if (localProducts_) {
        for (const auto& p : *localProducts_) {
            if (p.id == *id) {
                entry = &p;
                break;
            }
        }
    }
    if (!entry) {
        Fail(onFailure, "Local product not found");
        return;
    }
    apiClient_->PurchaseProduct(entry->id, count, entry->dramaId, entry->episodeId, entry->chapterId,
                                lifetime_.Guard([this, onFinished](PurchaseResult reply) {
                                    // The stored list is replaced before the copy is made, so
                                    // onFinished and a later GetLocalProducts show the same
                                    // products. If the conversion yields no list, the caller gets
                                    // none, and GetLocalProducts fails from then on.
                                    localProducts_ = ConvertLocalProducts(reply.purchasedItems);
                                    std::optional<std::vector<LocalProduct>> products;
                                    if (localProducts_) products = Plain(*localProducts_);
                                    Call(onFinished, std::move(products), ConvertUserStatus(reply.userState));
                                }),
                                Forward(onFailure));
}

} // namespace narravel::api
