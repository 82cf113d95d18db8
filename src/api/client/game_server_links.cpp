// Social links and the AI chat.
#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"

namespace narravel::api {

using game_server_detail::Call;

GameServer::UrlBuilder& GameServer::UrlBuilder::Add(const std::optional<std::string>&,
                                                    const std::optional<std::string>&) {
    return *this;
}
void GameServer::GetSocialUrls(OnSocialLinks onFinished, OnFailure) { Call(onFinished, SocialLinks{}); }
void GameServer::RequestAIChat(std::string, std::string, std::string, int32_t, int32_t, std::string, OnAiChat,
                               OnFailure onFailure) {
    Call(onFailure, std::string("Not available yet"));
}

} // namespace narravel::api
