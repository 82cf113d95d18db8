// Languages, the text table and the banners.
#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"

namespace narravel::api {

using game_server_detail::Call;

void GameServer::DownloadLanguageList(OnLanguageList, OnFailure onFailure) {
    Call(onFailure, std::string("Not available yet"));
}
void GameServer::DownloadI18N(OnTextTable, OnFailure onFailure) { Call(onFailure, std::string("Not available yet")); }
std::optional<GameServer::TextMap> GameServer::GetI18nTable() { return std::nullopt; }
void GameServer::GetAdBanners(OnAdBanners onFinished, OnFailure) { Call(onFinished, std::nullopt); }
std::vector<std::string> GameServer::ConvertLanguageList(const NullableList<LanguageEntry>&) { return {}; }
AdPlacement GameServer::ConvertPlacement(const std::optional<std::string>&) { return AdPlacement::Unknown; }
void GameServer::RequestI18N(int32_t, std::optional<LanguageEntry>, OnTextTable, OnFailure onFailure) {
    Call(onFailure, std::string("Not available yet"));
}
void GameServer::LoadTextTableCache() {}

} // namespace narravel::api
