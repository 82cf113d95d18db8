// Balances, bonuses, exchange, mini-game and premium items.
#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"

namespace narravel::api {

using game_server_detail::Call;

namespace {
const std::string kPending = "Not available yet";
}

void GameServer::GetUserStatus(OnStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RequestTicketRefill(OnFlagStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RequestVideoBonus(OnFlagStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RequestExchange(std::string, OnStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RequestMinigameStart(OnMinigame, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RequestMinigameAdBonus(OnStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::GetShopProducts(OnShopProducts onFinished, OnFailure) { Call(onFinished, std::nullopt, std::nullopt); }
void GameServer::GetLocalProducts(OnLocalProducts, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RequestLocalPurchase(std::optional<std::string>, int32_t, OnLocalPurchase, OnFailure onFailure) {
    Call(onFailure, kPending);
}
int32_t GameServer::Convert(AssetGroup) { return kNoCurrency; }
std::optional<std::vector<LocalProductEntry>> GameServer::ConvertLocalProducts(const NullableList<PurchasedItem>&) {
    return std::nullopt;
}
std::optional<std::string> GameServer::SymbolForPrize(int32_t) { return std::nullopt; }

} // namespace narravel::api
