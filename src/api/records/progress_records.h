/*
 * Plain structs for the save-slot exchanges: single requests, the batches that bundle them, and
 * the replies. Batch positions start out holding default requests, so a new batch needs just its
 * setters before it is written; a position turns null when a batch is read back with nil there.
 * Requests hold their numbers as nullable text and the replies as integers, so a value copied from
 * a reply into a request goes through a setter. The declarations at the end connect the structs to
 * their field tables in progress_records.cpp.
 */
#pragma once
// Save slots on the server: the game-progress batch (050008 with the user state, premium items, slots and
// profiles), the save-slot load (050019), copy (050009) and delete (050006), and their replies. Request
// numbers travel as decimal text; "chapter_id" is the chapter's position in its episode, "episode_id" the
// server's global episode id and "command_id" the upload counter.
#include <string>

#include "api/records/record_type.h"
#include "api/records/shop_records.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

// Members other than id stay null until filled, and null is distinct from "0".
struct SaveListRequest {
    NullableString id = "050008";
    NullableString dramaId;
    NullableString episodeId;
    NullableString chapterId;
    NullableString saveSlot;
};
struct SaveSlotListRequest {
    NullableString id = "050005";
    NullableString dramaId;
};
// The same code as SaveSlotListRequest, naming the episode too.
struct ChapterBonusSlotRequest {
    NullableString id = "050005";
    NullableString dramaId;
    NullableString episodeId;
};
// Asks about one drama; GameProgressResponse holds the matching entry as a list of ProfileInfo.
struct Api050014Request {
    NullableString id = "050014";
    NullableString dramaId;
};
struct SaveSlotLoadRequest {
    NullableString id = "050019";
    NullableString dramaId;
    NullableString episodeId;
    NullableString chapterId;
    NullableString saveSlot;
};
// The members equal those of SaveListRequest and SaveSlotLoadRequest. The id is what tells the
// three apart on the wire, since a written record holds no type name.
struct SaveSlotCopyRequest {
    NullableString id = "050009";
    NullableString dramaId;
    NullableString episodeId;
    NullableString chapterId;
    NullableString saveSlot;
};
struct SaveSlotDeleteRequest {
    NullableString id = "050006";
    NullableString dramaId;
    NullableString episodeId;
    NullableString saveSlot;
};

// Member order follows the array order in progress_records.cpp; keep the two in step so the struct
// shows the wire layout. The initializers give a new batch five requests with their ids in place,
// while the optional leaves room for a null position.
struct GameProgressCall {
    std::optional<SaveListRequest> saveList = SaveListRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    std::optional<PurchaseListRequest> purchaseList = PurchaseListRequest{};
    std::optional<SaveSlotListRequest> saveSlots = SaveSlotListRequest{};
    std::optional<Api050014Request> profiles = Api050014Request{};
    void SetDramaId(int32_t dramaId);
    // The premium-item list is always asked for episode "0".
    void SetEpisodeId(int32_t episodeId);
    void SetChapterId(int32_t chapterId);
    void SetSaveSlot(int32_t saveSlot);
};
// The lighter variant of GameProgressCall: same first request, but premium items are not asked
// for.
struct SaveListCall {
    std::optional<SaveListRequest> saveList = SaveListRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    std::optional<SaveSlotListRequest> saveSlots = SaveSlotListRequest{};
    std::optional<Api050014Request> profiles = Api050014Request{};
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    void SetChapterId(int32_t chapterId);
    void SetSaveSlot(int32_t saveSlot);
};
struct SaveSlotLoadCall {
    std::optional<SaveSlotLoadRequest> load = SaveSlotLoadRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    // A different type from saveSlots in the other batches: this one has an episode to fill.
    std::optional<ChapterBonusSlotRequest> saveSlots = ChapterBonusSlotRequest{};
    std::optional<Api050014Request> profiles = Api050014Request{};
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    void SetChapterId(int32_t chapterId);
    void SetSaveSlot(int32_t saveSlot);
};
struct SaveSlotCopyCall {
    std::optional<SaveSlotCopyRequest> copy = SaveSlotCopyRequest{};
    std::optional<UserStateRequest> userState = UserStateRequest{};
    std::optional<SaveSlotListRequest> saveSlots = SaveSlotListRequest{};
    std::optional<Api050014Request> profiles = Api050014Request{};
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    void SetChapterId(int32_t chapterId);
    void SetSaveSlot(int32_t saveSlot);
};
// One request and no user state, which fits a reply type without fields.
struct SaveSlotDeleteCall {
    std::optional<SaveSlotDeleteRequest> request = SaveSlotDeleteRequest{};
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    void SetSaveSlot(int32_t saveSlot);
};

// A saved slot as it comes back from the server. A number missing from the reply reads as 0 and a
// missing string as null, so 0 may mean "not sent" as well as a real zero. The ids that count from
// 1 can tell the two apart; point, which starts at 0, can't.
struct SaveSlotRecord {
    int32_t dramaId = 0;
    int32_t episodeId = 0;  // the episode's global id
    int32_t storyId = 0;    // the episode's position in the drama, from 1
    int32_t languageId = 0; // the id of a LanguageEntry
    int32_t chapterId = 0;  // the chapter's position in its episode, from 1
    int32_t commandId = 0;  // the save counter
    int32_t saveSlot = 0;
    int32_t point = 0;
    NullableString lastPlayedAt;
    int32_t serial = 0;
    NullableString version;
    NullableString data; // JSON text of the saved game state
};
struct ProfileInfo {
    int32_t dramaId = 0;
    NullableString nickname;
    NullableString version;
};
// Held as an optional in GameProgressResponse, so a reply without this entry differs from one that
// says available is false.
struct DailyRubyState {
    bool available = false;
    int32_t ruby = 0;
    int32_t day = 0;
    int32_t nextTs = 0;
};

// The entries are independent: one that the reply leaves out ends up null while the others are
// still read, so test a member before using it.
struct GameProgressResponse {
    std::optional<UserState> userState;
    NullableList<SaveSlotRecord> saveSlots;
    NullableList<ProfileInfo> profiles;
    NullableList<PurchasedItem> purchasedItems;
    std::optional<DailyRubyState> dailyRuby;
};
// Same shape as SaveSlotLoadResult and SaveSlotCopyResponse, yet a separate type: the JSON form
// stores the record name in "$type", and reading rejects a different name.
struct SaveListResult {
    std::optional<UserState> userState;
    NullableList<SaveSlotRecord> saveSlots;
};
struct SaveSlotLoadResult {
    std::optional<UserState> userState;
    NullableList<SaveSlotRecord> saveSlots;
};
struct SaveSlotCopyResponse {
    std::optional<UserState> userState;
    NullableList<SaveSlotRecord> saveSlots;
};
// Nothing to read out; success shows in the reply decoding at all.
struct SaveSlotDeleteResult {};

// Followed by a semicolon the macro declares a record, followed by a body it defines one. A new
// struct needs a line here and a body of the same name in progress_records.cpp.
NARRAVEL_API_RECORD(SaveListRequest);
NARRAVEL_API_RECORD(SaveSlotListRequest);
NARRAVEL_API_RECORD(ChapterBonusSlotRequest);
NARRAVEL_API_RECORD(Api050014Request);
NARRAVEL_API_RECORD(SaveSlotLoadRequest);
NARRAVEL_API_RECORD(SaveSlotCopyRequest);
NARRAVEL_API_RECORD(SaveSlotDeleteRequest);
NARRAVEL_API_RECORD(GameProgressCall);
NARRAVEL_API_RECORD(SaveListCall);
NARRAVEL_API_RECORD(SaveSlotLoadCall);
NARRAVEL_API_RECORD(SaveSlotCopyCall);
NARRAVEL_API_RECORD(SaveSlotDeleteCall);
NARRAVEL_API_RECORD(SaveSlotRecord);
NARRAVEL_API_RECORD(ProfileInfo);
NARRAVEL_API_RECORD(DailyRubyState);
NARRAVEL_API_RECORD(GameProgressResponse);
NARRAVEL_API_RECORD(SaveListResult);
NARRAVEL_API_RECORD(SaveSlotLoadResult);
NARRAVEL_API_RECORD(SaveSlotCopyResponse);
NARRAVEL_API_RECORD(SaveSlotDeleteResult);

} // namespace narravel::api
