// The drama-data step of the login and the resource list.
#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"

namespace narravel::api {

using game_server_detail::Call;

void GameServer::UpdateDramaData(std::optional<ManifestEntry>, std::function<void(std::shared_ptr<player::DramaData>)>,
                                 OnFailure onFailure) {
    Call(onFailure, std::string("Not available yet"));
}
void GameServer::FinishDramaDownload(std::shared_ptr<data::DramaData>, std::shared_ptr<DramaManifest>,
                                     std::function<void(std::shared_ptr<player::DramaData>)>, OnFailure onFailure) {
    Call(onFailure, std::string("Not available yet"));
}
bool GameServer::IsEditionLine() const { return false; }
void GameServer::DownloadResourcesList(OnResources, OnFailure onFailure) {
    Call(onFailure, std::string("Not available yet"));
}

} // namespace narravel::api
