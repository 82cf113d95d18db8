/*
 * Fills the two upload batches and defines the field tables of their requests and replies. Both
 * batches carry the same ProgressSaveRequest, and their chapter setters share one helper so that
 * its two chapter-based values agree. Shared values such as the drama id are stored again in each
 * sub-request that has the member, since the sub-requests are encoded separately. Setters may run
 * in any order, and what is not set stays null.
 */
#include "api/records/progress_upload_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

// The progress upload proper is one request in both batches; chapter positions count from 1 and "point"
// from 0.
namespace {
// Writes both values together so they can't drift apart: chapter 3 gives chapterId "3" and point
// "2". The subtraction is done in 64 bits because INT32_MIN - 1 would overflow an int32_t, which
// is undefined behaviour; here it gives "-2147483649".
void SetChapter(ProgressSaveRequest& progress, int32_t chapterId) {
    progress.chapterId = DecimalText(chapterId);
    progress.point = std::to_string(static_cast<int64_t>(chapterId) - 1);
}
} // namespace

void ProgressSaveCall::SetDramaId(int32_t dramaId) {
    const std::string text = DecimalText(dramaId);
    Ensure(progress).dramaId = text;
    Ensure(nickname).dramaId = text;
    Ensure(settings).dramaId = text;
}
// NicknameRequest has no episode or chapter, so this setter and the next leave it alone.
void ProgressSaveCall::SetEpisodeId(int32_t episodeId) {
    Ensure(progress).episodeId = DecimalText(episodeId);
    Ensure(settings).episodeId = DecimalText(episodeId);
}
// The settings request takes the chapter but has no point, so it gets the plain text.
void ProgressSaveCall::SetChapterId(int32_t chapterId) {
    SetChapter(Ensure(progress), chapterId);
    Ensure(settings).chapterId = DecimalText(chapterId);
}
void ProgressSaveCall::SetStoryId(int32_t storyId) { Ensure(progress).storyId = DecimalText(storyId); }
void ProgressSaveCall::SetCommandId(int32_t commandId) { Ensure(progress).commandId = DecimalText(commandId); }
void ProgressSaveCall::SetSaveSlot(int32_t saveSlot) { Ensure(progress).saveSlot = DecimalText(saveSlot); }
// The text is taken by value and moved into the request, so a caller that moves its string in
// avoids copying the whole saved state.
void ProgressSaveCall::SetData(std::string data) { Ensure(progress).data = std::move(data); }
void ProgressSaveCall::SetNickname(std::string name) { Ensure(nickname).nickname = std::move(name); }
// Not std::to_string, which would turn 0.5 into "0.500000" and follow the locale's decimal
// separator.
void ProgressSaveCall::SetSystemVolume(float volume) { Ensure(settings).systemvol = InvariantText(volume); }
void ProgressSaveCall::SetAppVolume(float volume) { Ensure(settings).appvol = InvariantText(volume); }

void ChapterBonusCall::SetDramaId(int32_t dramaId) {
    Ensure(bonus).dramaId = DecimalText(dramaId);
    Ensure(progress).dramaId = DecimalText(dramaId);
}
void ChapterBonusCall::SetEpisodeId(int32_t episodeId) {
    Ensure(bonus).episodeId = DecimalText(episodeId);
    Ensure(progress).episodeId = DecimalText(episodeId);
}
// The bonus request and the upload must name the same chapter, so they are set together; point
// goes to the upload alone.
void ChapterBonusCall::SetChapterId(int32_t chapterId) {
    Ensure(bonus).chapterId = DecimalText(chapterId);
    SetChapter(Ensure(progress), chapterId);
}
void ChapterBonusCall::SetStoryId(int32_t storyId) { Ensure(progress).storyId = DecimalText(storyId); }
void ChapterBonusCall::SetCommandId(int32_t commandId) { Ensure(progress).commandId = DecimalText(commandId); }
void ChapterBonusCall::SetSaveSlot(int32_t saveSlot) { Ensure(progress).saveSlot = DecimalText(saveSlot); }
void ChapterBonusCall::SetData(std::string data) { Ensure(progress).data = std::move(data); }

// The id is a plain key here and in the two records that follow: a read replaces it, and input
// without "id" leaves it null. ChapterBonusRequest marks its id as preset and keeps "050017"
// through a read.
NARRAVEL_API_RECORD(ProgressSaveRequest) {
    NARRAVEL_API_MAP(ProgressSaveRequest, NARRAVEL_API_KEY(id, "id"), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(episodeId, "episode_id"), NARRAVEL_API_KEY(storyId, "story_id"),
                     NARRAVEL_API_KEY(chapterId, "chapter_id"), NARRAVEL_API_KEY(commandId, "command_id"),
                     NARRAVEL_API_KEY(point, "point"), NARRAVEL_API_KEY(saveSlot, "save_slot"),
                     NARRAVEL_API_KEY(data, "data"));
}
NARRAVEL_API_RECORD(NicknameRequest) {
    NARRAVEL_API_MAP(NicknameRequest, NARRAVEL_API_KEY(id, "id"), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(nickname, "nickname"));
}
NARRAVEL_API_RECORD(ProfileSettingsRequest) {
    NARRAVEL_API_MAP(ProfileSettingsRequest, NARRAVEL_API_KEY(id, "id"), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(episodeId, "episode_id"), NARRAVEL_API_KEY(chapterId, "chapter_id"),
                     NARRAVEL_API_KEY(systemvol, "systemvol"), NARRAVEL_API_KEY(appvol, "appvol"));
}
NARRAVEL_API_RECORD(ChapterBonusRequest) {
    NARRAVEL_API_MAP(ChapterBonusRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(episodeId, "episode_id"), NARRAVEL_API_KEY(chapterId, "chapter_id"));
}
NARRAVEL_API_RECORD(ProgressSaveCall) {
    NARRAVEL_API_ARRAY(ProgressSaveCall, NARRAVEL_API_POS(progress), NARRAVEL_API_POS(nickname),
                       NARRAVEL_API_POS(settings));
}
// The upload is at index 1 here, behind the bonus request, while ProgressSaveCall has it at index
// 0.
NARRAVEL_API_RECORD(ChapterBonusCall) {
    NARRAVEL_API_ARRAY(ChapterBonusCall, NARRAVEL_API_POS(bonus), NARRAVEL_API_POS(progress),
                       NARRAVEL_API_POS(userState));
}
NARRAVEL_API_RECORD(ProgressSaveResult) { NARRAVEL_API_MAP(ProgressSaveResult); }
NARRAVEL_API_RECORD(ChapterBonusResult) {
    NARRAVEL_API_MAP(ChapterBonusResult, NARRAVEL_API_KEY(ticket, "ticket"), NARRAVEL_API_KEY(ruby, "ruby"));
}
// An extra level in the reply: the amounts sit under "050017", then "bonus", then "ticket" and
// "ruby". Because bonus is optional, a missing bonus stays distinct from one of 0.
NARRAVEL_API_RECORD(ChapterBonus) { NARRAVEL_API_MAP(ChapterBonus, NARRAVEL_API_KEY(bonus, "bonus")); }
NARRAVEL_API_RECORD(ChapterBonusResult2) {
    NARRAVEL_API_MAP(ChapterBonusResult2, NARRAVEL_API_KEY(userState, "050001"),
                     NARRAVEL_API_KEY(chapterBonus, "050017"));
}

} // namespace narravel::api
