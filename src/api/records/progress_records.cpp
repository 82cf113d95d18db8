/*
 * Fills the save-slot batches and ties their requests and replies to the wire. A setter turns its
 * number into decimal text and stores it in the sub-requests of the batch that carry the value,
 * going through Ensure so that a null position is created first. The record definitions after the
 * setters pair members with map keys or, for the batches, with array positions, and RecordType
 * walks such field tables to write and read. Setters touch separate members, so their order is
 * free; a value whose setter was not called stays null.
 */
#include "api/records/progress_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

// Four of the five positions name the drama; userState gets nothing here. A position that was null
// comes back as a default request with its preset id, so after this call the four are present in
// the batch.
void GameProgressCall::SetDramaId(int32_t dramaId) {
    const std::string text = DecimalText(dramaId);
    Ensure(saveList).dramaId = text;
    Ensure(purchaseList).dramaId = text;
    Ensure(saveSlots).dramaId = text;
    Ensure(profiles).dramaId = text;
}
// For episode 12, saveList gets "12" and purchaseList "0". The slot list and the profile request
// have no episode member and stay as they are.
void GameProgressCall::SetEpisodeId(int32_t episodeId) {
    Ensure(saveList).episodeId = DecimalText(episodeId);
    Ensure(purchaseList).episodeId = "0";
}
void GameProgressCall::SetChapterId(int32_t chapterId) { Ensure(saveList).chapterId = DecimalText(chapterId); }
void GameProgressCall::SetSaveSlot(int32_t saveSlot) { Ensure(saveList).saveSlot = DecimalText(saveSlot); }

// Same fill as GameProgressCall less the purchase list, which this batch does not have.
void SaveListCall::SetDramaId(int32_t dramaId) {
    const std::string text = DecimalText(dramaId);
    Ensure(saveList).dramaId = text;
    Ensure(saveSlots).dramaId = text;
    Ensure(profiles).dramaId = text;
}
void SaveListCall::SetEpisodeId(int32_t episodeId) { Ensure(saveList).episodeId = DecimalText(episodeId); }
void SaveListCall::SetChapterId(int32_t chapterId) { Ensure(saveList).chapterId = DecimalText(chapterId); }
void SaveListCall::SetSaveSlot(int32_t saveSlot) { Ensure(saveList).saveSlot = DecimalText(saveSlot); }

void SaveSlotLoadCall::SetDramaId(int32_t dramaId) {
    const std::string text = DecimalText(dramaId);
    Ensure(load).dramaId = text;
    Ensure(saveSlots).dramaId = text;
    Ensure(profiles).dramaId = text;
}
// The slot list of this batch is a ChapterBonusSlotRequest, which names the episode, so it must
// get the same one as the load. In SaveListCall and SaveSlotCopyCall the slot list takes the drama
// alone.
void SaveSlotLoadCall::SetEpisodeId(int32_t episodeId) {
    Ensure(load).episodeId = DecimalText(episodeId);
    Ensure(saveSlots).episodeId = DecimalText(episodeId);
}
void SaveSlotLoadCall::SetChapterId(int32_t chapterId) { Ensure(load).chapterId = DecimalText(chapterId); }
void SaveSlotLoadCall::SetSaveSlot(int32_t saveSlot) { Ensure(load).saveSlot = DecimalText(saveSlot); }

void SaveSlotCopyCall::SetDramaId(int32_t dramaId) {
    const std::string text = DecimalText(dramaId);
    Ensure(copy).dramaId = text;
    Ensure(saveSlots).dramaId = text;
    Ensure(profiles).dramaId = text;
}
void SaveSlotCopyCall::SetEpisodeId(int32_t episodeId) { Ensure(copy).episodeId = DecimalText(episodeId); }
void SaveSlotCopyCall::SetChapterId(int32_t chapterId) { Ensure(copy).chapterId = DecimalText(chapterId); }
void SaveSlotCopyCall::SetSaveSlot(int32_t saveSlot) { Ensure(copy).saveSlot = DecimalText(saveSlot); }

// The delete names its slot by drama, episode and slot number; it has no chapter, hence no
// SetChapterId.
void SaveSlotDeleteCall::SetDramaId(int32_t dramaId) { Ensure(request).dramaId = DecimalText(dramaId); }
void SaveSlotDeleteCall::SetEpisodeId(int32_t episodeId) { Ensure(request).episodeId = DecimalText(episodeId); }
void SaveSlotDeleteCall::SetSaveSlot(int32_t saveSlot) { Ensure(request).saveSlot = DecimalText(saveSlot); }

// Shared by the requests with the same five members, so Type must have id, dramaId, episodeId,
// chapterId and saveSlot under exactly these names. The id is marked as preset:
// RecordType::ReadBody keeps the struct's own code and skips whatever id the input holds.
#define NARRAVEL_SLOT_REQUEST_(Type)                                                                                   \
    NARRAVEL_API_MAP(Type, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),                          \
                     NARRAVEL_API_KEY(episodeId, "episode_id"), NARRAVEL_API_KEY(chapterId, "chapter_id"),             \
                     NARRAVEL_API_KEY(saveSlot, "save_slot"))

NARRAVEL_API_RECORD(SaveListRequest) { NARRAVEL_SLOT_REQUEST_(SaveListRequest); }
NARRAVEL_API_RECORD(SaveSlotListRequest) {
    NARRAVEL_API_MAP(SaveSlotListRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"));
}
NARRAVEL_API_RECORD(ChapterBonusSlotRequest) {
    NARRAVEL_API_MAP(ChapterBonusSlotRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(episodeId, "episode_id"));
}
NARRAVEL_API_RECORD(Api050014Request) {
    NARRAVEL_API_MAP(Api050014Request, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"));
}
NARRAVEL_API_RECORD(SaveSlotLoadRequest) { NARRAVEL_SLOT_REQUEST_(SaveSlotLoadRequest); }
NARRAVEL_API_RECORD(SaveSlotCopyRequest) { NARRAVEL_SLOT_REQUEST_(SaveSlotCopyRequest); }
// Spelled out because the shared macro would refer to a chapterId member that this struct lacks.
NARRAVEL_API_RECORD(SaveSlotDeleteRequest) {
    NARRAVEL_API_MAP(SaveSlotDeleteRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(episodeId, "episode_id"), NARRAVEL_API_KEY(saveSlot, "save_slot"));
}
// The order is the format here: array entries carry no names, so moving one changes which request
// the receiver sees at that place. Five positions give the header byte 0x95 (0x90 | 5).
NARRAVEL_API_RECORD(GameProgressCall) {
    NARRAVEL_API_ARRAY(GameProgressCall, NARRAVEL_API_POS(saveList), NARRAVEL_API_POS(userState),
                       NARRAVEL_API_POS(purchaseList), NARRAVEL_API_POS(saveSlots), NARRAVEL_API_POS(profiles));
}
// With no purchase list, the slot list is at index 2 and the profiles at 3, against 3 and 4 in
// GameProgressCall.
NARRAVEL_API_RECORD(SaveListCall) {
    NARRAVEL_API_ARRAY(SaveListCall, NARRAVEL_API_POS(saveList), NARRAVEL_API_POS(userState),
                       NARRAVEL_API_POS(saveSlots), NARRAVEL_API_POS(profiles));
}
NARRAVEL_API_RECORD(SaveSlotLoadCall) {
    NARRAVEL_API_ARRAY(SaveSlotLoadCall, NARRAVEL_API_POS(load), NARRAVEL_API_POS(userState),
                       NARRAVEL_API_POS(saveSlots), NARRAVEL_API_POS(profiles));
}
NARRAVEL_API_RECORD(SaveSlotCopyCall) {
    NARRAVEL_API_ARRAY(SaveSlotCopyCall, NARRAVEL_API_POS(copy), NARRAVEL_API_POS(userState),
                       NARRAVEL_API_POS(saveSlots), NARRAVEL_API_POS(profiles));
}
// A lone request still travels inside an array, with the header byte 0x91.
NARRAVEL_API_RECORD(SaveSlotDeleteCall) { NARRAVEL_API_ARRAY(SaveSlotDeleteCall, NARRAVEL_API_POS(request)); }
// Twelve entries, so the map header is 0x8c (0x80 | 12). The order here is the order written and
// also the first guess of RecordType::FindKey on reading; another order still reads correctly but
// costs a scan per key.
NARRAVEL_API_RECORD(SaveSlotRecord) {
    NARRAVEL_API_MAP(SaveSlotRecord, NARRAVEL_API_KEY(dramaId, "drama_id"), NARRAVEL_API_KEY(episodeId, "episode_id"),
                     NARRAVEL_API_KEY(storyId, "story_id"), NARRAVEL_API_KEY(languageId, "language_id"),
                     NARRAVEL_API_KEY(chapterId, "chapter_id"), NARRAVEL_API_KEY(commandId, "command_id"),
                     NARRAVEL_API_KEY(saveSlot, "save_slot"), NARRAVEL_API_KEY(point, "point"),
                     NARRAVEL_API_KEY(lastPlayedAt, "last_played_at"), NARRAVEL_API_KEY(serial, "serial"),
                     NARRAVEL_API_KEY(version, "version"), NARRAVEL_API_KEY(data, "data"));
}
NARRAVEL_API_RECORD(ProfileInfo) {
    NARRAVEL_API_MAP(ProfileInfo, NARRAVEL_API_KEY(dramaId, "drama_id"), NARRAVEL_API_KEY(nickname, "nickname"),
                     NARRAVEL_API_KEY(version, "version"));
}
NARRAVEL_API_RECORD(DailyRubyState) {
    NARRAVEL_API_MAP(DailyRubyState, NARRAVEL_API_KEY(available, "available"), NARRAVEL_API_KEY(ruby, "ruby"),
                     NARRAVEL_API_KEY(day, "day"), NARRAVEL_API_KEY(nextTs, "next_ts"));
}
// Reply entries are keyed by request code: "050005" and "050014" are the ids of the slot list and
// profile requests. "050008" has no member, so a reply entry under that key would be skipped.
NARRAVEL_API_RECORD(GameProgressResponse) {
    NARRAVEL_API_MAP(GameProgressResponse, NARRAVEL_API_KEY(userState, "050001"), NARRAVEL_API_KEY(saveSlots, "050005"),
                     NARRAVEL_API_KEY(profiles, "050014"), NARRAVEL_API_KEY(purchasedItems, "080001"),
                     NARRAVEL_API_KEY(dailyRuby, "040002"));
}

// Type must have userState and saveSlots. The list, load and copy batches also ask for "050014",
// which has no key here, so such an entry is passed over on reading.
#define NARRAVEL_SLOT_LIST_(Type)                                                                                      \
    NARRAVEL_API_MAP(Type, NARRAVEL_API_KEY(userState, "050001"), NARRAVEL_API_KEY(saveSlots, "050005"))

NARRAVEL_API_RECORD(SaveListResult) { NARRAVEL_SLOT_LIST_(SaveListResult); }
NARRAVEL_API_RECORD(SaveSlotLoadResult) { NARRAVEL_SLOT_LIST_(SaveSlotLoadResult); }
NARRAVEL_API_RECORD(SaveSlotCopyResponse) { NARRAVEL_SLOT_LIST_(SaveSlotCopyResponse); }
// With no fields this writes as the single byte 0x80, and keys found in a reply are skipped.
NARRAVEL_API_RECORD(SaveSlotDeleteResult) { NARRAVEL_API_MAP(SaveSlotDeleteResult); }

} // namespace narravel::api
