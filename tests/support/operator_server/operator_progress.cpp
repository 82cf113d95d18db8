// The operator's save slots: progress uploads, the game-progress batch, chapter jumps and restarts, slot
// deletion and the chapter bonus. Slots are kept per user by (drama, global episode id, save slot).

#include "operator_server.h"
#include "operator_wire.h"

namespace narravel::test {
namespace {

using opwire::Body;
using opwire::Int;
using opwire::StateOf;

// The list holds at most one entry, because nicknames are a map by drama: a newer nickname
// replaces the older one, and a drama without one gives an empty list.
std::vector<std::optional<api::ProfileInfo>> ProfilesOf(const OperatorUser& user, int32_t dramaId) {
    std::vector<std::optional<api::ProfileInfo>> out;
    auto it = user.nicknames.find(dramaId);
    if (it != user.nicknames.end()) out.push_back(api::ProfileInfo{dramaId, it->second, "1"});
    return out;
}

// Stores one progress upload; a request without drama, episode or slot is not stored.
void Store(OperatorUser& user, const api::ProgressSaveRequest& p, int32_t serial) {
    // Only presence is checked here. A field that is present but not a whole decimal number passes
    // and becomes 0 through Int, so its record is stored under 0 for that part of the key.
    if (!p.dramaId || !p.episodeId || !p.saveSlot) return;
    api::SaveSlotRecord s;
    s.dramaId = Int(p.dramaId);
    s.episodeId = Int(p.episodeId);
    s.storyId = Int(p.storyId);
    s.languageId = user.lang;
    s.chapterId = Int(p.chapterId);
    s.commandId = Int(p.commandId);
    s.saveSlot = Int(p.saveSlot);
    s.point = Int(p.point);
    s.lastPlayedAt = "2026-01-01 00:00:00";
    s.serial = serial;
    s.version = "1";
    s.data = p.data;
    // The whole record is replaced, so nothing of an earlier upload to the same drama, episode and
    // slot survives. A field this request left out is stored as 0, not carried over.
    user.slots[{s.dramaId, s.episodeId, s.saveSlot}] = s;
}

// A chapter jump or restart: the slot moves to the start of that chapter (its saved state is dropped).
void MoveSlot(OperatorUser& user, int32_t drama, int32_t episode, int32_t chapter, int32_t slot, int32_t serial) {
    // Indexing creates the record when the slot does not exist yet, so a jump into an unused slot
    // makes one. In an existing record the fields not set below, such as storyId, commandId and
    // lastPlayedAt, keep their values.
    api::SaveSlotRecord& s = user.slots[{drama, episode, slot}];
    s.dramaId = drama;
    s.episodeId = episode;
    s.saveSlot = slot;
    s.chapterId = chapter;
    // Chapter 3 gives point 2. Chapter 0, which is also what Int yields for absent or unreadable
    // text, gives 0 instead of -1.
    s.point = chapter > 0 ? chapter - 1 : 0;
    s.languageId = user.lang;
    s.serial = serial;
    s.version = "1";
    s.data.reset();
}

} // namespace

// The map is sorted by its key, so the slots of one drama come out ordered by episode and then by
// save slot, whatever order they were stored in.
std::vector<std::optional<api::SaveSlotRecord>> OperatorServer::SlotsOf(const OperatorUser& user,
                                                                        int32_t dramaId) const {
    std::vector<std::optional<api::SaveSlotRecord>> out;
    for (const auto& [key, slot] : user.slots)
        if (std::get<0>(key) == dramaId) out.push_back(slot);
    return out;
}

std::vector<std::optional<api::PurchasedItem>> OperatorServer::PremiumOf(const OperatorUser& user,
                                                                         int32_t dramaId) const {
    std::vector<std::optional<api::PurchasedItem>> out;
    // The loop variable is a copy on purpose: boughtCount differs per user, and writing it through
    // a reference would change the catalogue all users share.
    for (api::PurchasedItem item : catalogue_.premiumItems) {
        if (item.dramaId != dramaId) continue;
        auto it = user.bought.find(item.productKey.value_or(""));
        item.boughtCount = it == user.bought.end() ? 0 : it->second;
        out.push_back(item);
    }
    return out;
}

// Takes no lock, and neither do the other handlers here: Api already holds mutex_ when it calls
// Respond, and a std::mutex must not be locked twice by one thread.
OperatorServer::Answer OperatorServer::ProgressSave(Context c) {
    auto call = api::Decode<api::ProgressSaveCall>(c.body);
    if (!call) return {"", "2"};
    // Progress and nickname are handled independently. A call may carry either, both or neither,
    // and each of these gets the same result record.
    if (call->progress) Store(c.user, *call->progress, catalogue_.serial);
    if (call->nickname && call->nickname->nickname && call->nickname->dramaId)
        c.user.nicknames[Int(call->nickname->dramaId)] = *call->nickname->nickname;
    return {Body(api::ProgressSaveResult{}), ""};
}

OperatorServer::Answer OperatorServer::GameProgress(Context c) {
    auto call = api::Decode<api::GameProgressCall>(c.body);
    // The catalogue's drama stands in only when the call cannot be decoded or has no saveList
    // part. A saveList whose drama is not a number selects drama 0 instead.
    const int32_t drama = call && call->saveList ? Int(call->saveList->dramaId) : catalogue_.dramaId;
    api::GameProgressResponse r;
    r.userState = StateOf(c.user);
    r.saveSlots = SlotsOf(c.user, drama);
    r.profiles = ProfilesOf(c.user, drama);
    r.purchasedItems = PremiumOf(c.user, drama);
    r.dailyRuby = api::DailyRubyState{false, 0, 1, 0};
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::SaveList(Context c) {
    auto call = api::Decode<api::SaveListCall>(c.body);
    const int32_t drama = call && call->saveList ? Int(call->saveList->dramaId) : catalogue_.dramaId;
    api::SaveListResult r;
    r.userState = StateOf(c.user);
    r.saveSlots = SlotsOf(c.user, drama);
    return {Body(r), ""};
}

// Request is a pointer to the member of Call that holds the request part, which lets one body
// serve call types with differently named fields. The header only declares this template, so its
// uses belong in this file.
template <class Call, class Result, auto Request> OperatorServer::Answer OperatorServer::MoveSlotAnswer(Context c) {
    auto call = api::Decode<Call>(c.body);
    if (!call || !((*call).*Request)) return {"", "2"};
    const auto& q = *((*call).*Request);
    MoveSlot(c.user, Int(q.dramaId), Int(q.episodeId), Int(q.chapterId), Int(q.saveSlot), catalogue_.serial);
    Result r;
    r.userState = StateOf(c.user);
    r.saveSlots = SlotsOf(c.user, Int(q.dramaId));
    return {Body(r), ""};
}

OperatorServer::Answer OperatorServer::SaveSlotLoad(Context c) {
    return MoveSlotAnswer<api::SaveSlotLoadCall, api::SaveSlotLoadResult, &api::SaveSlotLoadCall::load>(c);
}

OperatorServer::Answer OperatorServer::SaveSlotCopy(Context c) {
    return MoveSlotAnswer<api::SaveSlotCopyCall, api::SaveSlotCopyResponse, &api::SaveSlotCopyCall::copy>(c);
}

OperatorServer::Answer OperatorServer::SaveSlotDelete(Context c) {
    auto call = api::Decode<api::SaveSlotDeleteCall>(c.body);
    if (!call || !call->request) return {"", "2"};
    const auto& q = *call->request;
    // Erasing a key that is not there does nothing, so deleting the same slot twice gives the same
    // answer both times.
    c.user.slots.erase({Int(q.dramaId), Int(q.episodeId), Int(q.saveSlot)});
    return {Body(api::SaveSlotDeleteResult{}), ""};
}

OperatorServer::Answer OperatorServer::ChapterBonus(Context c) {
    auto call = api::Decode<api::ChapterBonusCall>(c.body);
    if (!call || !call->bonus) return {"", "2"};
    if (call->progress) Store(c.user, *call->progress, catalogue_.serial);
    const auto& q = *call->bonus;
    api::ChapterBonusResult bonus{0, 0};
    // The insert succeeds only for the first claim of this drama, episode and chapter. A repeated
    // claim leaves the balances alone and reports a bonus of 0 and 0, though its progress has
    // already been stored above.
    if (c.user.chapterBonuses.insert({Int(q.dramaId), Int(q.episodeId), Int(q.chapterId)}).second) {
        bonus = catalogue_.chapterBonus;
        c.user.ticket += bonus.ticket;
        c.user.ruby += bonus.ruby;
    }
    api::ChapterBonusResult2 r;
    // Read after the balances were raised, so the reply already includes the bonus.
    r.userState = StateOf(c.user);
    r.chapterBonus = api::ChapterBonus{bonus};
    return {Body(r), ""};
}

} // namespace narravel::test
