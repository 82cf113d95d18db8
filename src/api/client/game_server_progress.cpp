// Progress, chapter moves and saves.
#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"

namespace narravel::api {

using game_server_detail::Call;

namespace {
const std::string kPending = "Not available yet";
}

void GameServer::LoadGameProgress(std::string, OnSave, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::SaveGameProgress(SavePtr, OnSave, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::EndChapter(SavePtr, OnChapterEnd, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::NextChapter(SavePtr, OnSaveStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::JumpToChapter(std::string, SavePtr, OnSaveStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RestartChapter(SavePtr, OnSaveStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::RestartEpisode(SavePtr, OnSaveStatus, OnFailure onFailure) { Call(onFailure, kPending); }
void GameServer::ResetGameProgress(SavePtr, OnSave, OnFailure onFailure) { Call(onFailure, kPending); }
GameServer::ChapterPlace GameServer::ChapterIndex(const std::optional<std::string>&) const { return {-1, -1}; }
GameServer::ChapterPlace GameServer::ChapterPosition(const std::optional<std::string>&) const { return {0, 0}; }
int32_t GameServer::GlobalEpisodeId(const std::optional<std::string>&) const { return 0; }
ApiClient::ProgressInfo GameServer::BuildProgressInfo(const SaveData&) { return {}; }
void GameServer::ConvertSaveData(std::optional<SaveSlotRecord>, std::optional<std::string>,
                                 std::function<void(SavePtr)> onResult) {
    Call(onResult, nullptr);
}
std::string GameServer::SaveToJson(const SaveData&) { return "{}"; }
GameServer::SavePtr GameServer::SaveFromJson(std::string_view) { return nullptr; }
void GameServer::ReportChapterContext(const SavePtr&) {}
void GameServer::FinishLoadProgress(SavePtr, std::optional<std::string>, std::string, std::string,
                                    NullableList<PurchasedItem>, OnSave) {}
void GameServer::UploadMovedSave(SavePtr, std::optional<UserState>, OnSaveStatus, OnFailure) {}
void GameServer::ConvertOlderSlot(SaveSlotRecord, std::optional<std::string>, std::function<void(SavePtr)>) {}

} // namespace narravel::api
