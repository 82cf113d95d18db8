#pragma once
// Progress uploads: the progress-save batch (050004 with the nickname and the profile volumes) and the
// chapter-bonus batch (050017), which carries the same upload and returns the bonus the chapter earned.
#include <string>

#include "api/records/record_type.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

// The three requests below take their "id" from the wire like any other field.
struct ProgressSaveRequest {
    NullableString id = "050004";
    NullableString dramaId;
    NullableString episodeId; // the chapter's global episode id
    NullableString storyId;   // the episode's position in the drama, from 1
    NullableString chapterId; // the chapter's position in its episode, from 1
    NullableString commandId; // the save counter
    NullableString point;     // chapter position minus 1
    NullableString saveSlot;
    NullableString data; // JSON text of the saved game state
};
struct NicknameRequest {
    NullableString id = "050015";
    NullableString dramaId;
    NullableString nickname;
};
struct ProfileSettingsRequest {
    NullableString id = "011006";
    NullableString dramaId;
    NullableString episodeId;
    NullableString chapterId;
    NullableString systemvol;
    NullableString appvol;
};
struct ChapterBonusRequest {
    NullableString id = "050017";
    NullableString dramaId;
    NullableString episodeId;
    NullableString chapterId;
};

struct ProgressSaveCall {
    std::optional<ProgressSaveRequest> progress = ProgressSaveRequest{};
    std::optional<NicknameRequest> nickname = NicknameRequest{};
    std::optional<ProfileSettingsRequest> settings = ProfileSettingsRequest{};
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    // Also sets "point" to the chapter position minus 1.
    void SetChapterId(int32_t chapterId);
    void SetStoryId(int32_t storyId);
    void SetCommandId(int32_t commandId);
    void SetSaveSlot(int32_t saveSlot);
    void SetData(std::string data);
    void SetNickname(std::string nickname);
    void SetSystemVolume(float volume);
    void SetAppVolume(float volume);
};
struct ChapterBonusCall {
    std::optional<ChapterBonusRequest> bonus = ChapterBonusRequest{};
    std::optional<ProgressSaveRequest> progress = ProgressSaveRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    void SetChapterId(int32_t chapterId);
    void SetStoryId(int32_t storyId);
    void SetCommandId(int32_t commandId);
    void SetSaveSlot(int32_t saveSlot);
    void SetData(std::string data);
};

struct ProgressSaveResult {};
struct ChapterBonusResult {
    int32_t ticket = 0;
    int32_t ruby = 0;
};
struct ChapterBonus {
    std::optional<ChapterBonusResult> bonus;
};
struct ChapterBonusResult2 {
    std::optional<UserState> userState;
    std::optional<ChapterBonus> chapterBonus;
};

NARRAVEL_API_RECORD(ProgressSaveRequest);
NARRAVEL_API_RECORD(NicknameRequest);
NARRAVEL_API_RECORD(ProfileSettingsRequest);
NARRAVEL_API_RECORD(ChapterBonusRequest);
NARRAVEL_API_RECORD(ProgressSaveCall);
NARRAVEL_API_RECORD(ChapterBonusCall);
NARRAVEL_API_RECORD(ProgressSaveResult);
NARRAVEL_API_RECORD(ChapterBonusResult);
NARRAVEL_API_RECORD(ChapterBonus);
NARRAVEL_API_RECORD(ChapterBonusResult2);

} // namespace narravel::api
