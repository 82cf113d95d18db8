// Progress, chapter moves and saves. The server knows chapters by position (episode and chapter counted
// from 1, and the server's episode id); the local save by the drama record's string ids. Every progress
// record built takes the next upload number (saveCounter), whether its upload succeeds or not.
#include <charconv>
#include <map>

#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"
#include "api/client/server_conversions.h"
#include "drama/data/legacy_vars_data.h"
#include "drama/record_serializer.h"
#include "platform/core/check.h"
#include "platform/core/log.h"
#include "resources/asset_downloader.h"

namespace narravel::api {

using game_server_detail::Call;
using game_server_detail::Fail;
using game_server_detail::Forward;

namespace {

using VariableMap = player::orlenna::SaveData::VariableMap;

// A chapter move's save: the same reader and episode at chapterId, with the variables it starts from.
std::shared_ptr<player::orlenna::SaveData> MovedSave(const player::orlenna::SaveData& from,
                                                     std::optional<std::string> chapterId,
                                                     const std::optional<VariableMap>& variables,
                                                     const std::optional<VariableMap>& variablesInit) {
    // The old save's commandId is not carried over, because it marks a place inside the chapter
    // being left. The caller supplies both variable maps, since the moves differ there:
    // NextChapter passes the current values, JumpToChapter and RestartChapter the values the
    // chapter began with.
    auto moved = std::make_shared<player::orlenna::SaveData>();
    moved->nickName = from.nickName;
    moved->episodeId = from.episodeId;
    moved->chapterId = std::move(chapterId);
    moved->variables = variables;
    moved->variablesInit = variablesInit;
    return moved;
}

// The float's shortest text that reads back to it, with a point as decimal separator.
std::string FloatText(float value) {
    // to_chars ignores the locale, so a decimal comma can't slip in, and 64 bytes are more than a
    // float's shortest form needs. The loop only raises the exponent mark: 0.5 gives "0.5", 1e20
    // gives "1E+20".
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

bool IsEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

} // namespace

// --- positions

GameServer::ChapterPlace GameServer::ChapterIndex(const std::optional<std::string>& chapterId) const {
    // Gives places counted from 0, and -1 for both when the id is missing, unknown or the drama
    // isn't loaded. Null episodes and chapters are stepped over but still counted, so the result
    // can index the lists directly. If an id occurs twice, the first one wins.
    if (!chapterId || !dramaData_ || !dramaData_->drama) return {-1, -1};
    const auto& episodes = dramaData_->drama->episodes;
    for (size_t e = 0; e < episodes.size(); ++e) {
        if (!episodes[e]) continue;
        const auto& chapters = episodes[e]->chapters;
        for (size_t c = 0; c < chapters.size(); ++c) {
            if (chapters[c] && chapters[c]->id == *chapterId) {
                return {static_cast<int32_t>(e), static_cast<int32_t>(c)};
            }
        }
    }
    return {-1, -1};
}

// Turns the index into the server's count from 1. Not found becomes 0 and 0, as -1 + 1 = 0, so 0
// is never a real position. Code that indexes the drama lists must use ChapterIndex or subtract 1.
GameServer::ChapterPlace GameServer::ChapterPosition(const std::optional<std::string>& chapterId) const {
    const ChapterPlace index = ChapterIndex(chapterId);
    return {index.episode + 1, index.chapter + 1};
}

// Relies on episodes_ having the same order as the drama's episodes: the place found in one list
// is used to read the other. A missing list, a list that is too short, a null entry or an unknown
// chapter all give 0.
int32_t GameServer::GlobalEpisodeId(const std::optional<std::string>& chapterId) const {
    if (!episodes_) return 0;
    const ChapterPlace index = ChapterIndex(chapterId);
    if (index.episode < 0 || static_cast<size_t>(index.episode) >= episodes_->size()) return 0;
    const auto& entry = (*episodes_)[static_cast<size_t>(index.episode)];
    return entry ? entry->episodeId : 0;
}

// Not a plain conversion: each call uses up a number, so build a record only when it is about to
// be sent. The increment comes first, so after LoadGameProgress took over 7 from a slot, the next
// record carries 8, and after a load without a slot it carries 1.
ApiClient::ProgressInfo GameServer::BuildProgressInfo(const SaveData& save) {
    const ChapterPlace position = ChapterPosition(save.chapterId);
    ApiClient::ProgressInfo info;
    info.dramaId = dramaId_;
    info.episodeId = GlobalEpisodeId(save.chapterId);
    info.storyId = position.episode;
    info.chapterId = position.chapter;
    info.commandId = ++saveCounter_;
    info.saveSlot = kSaveSlot;
    info.data = SaveToJson(save);
    return info;
}

// Tells analytics where the reader is. Does nothing without a save or analytics. A chapter that
// can't be found is reported as 0 and 0, and metrics stay unset, rather than empty, when the
// chapter has no entry in choiceMetrics.
void GameServer::ReportChapterContext(const SavePtr& save) {
    if (!save || !analytics_) return;
    const ChapterPlace position = ChapterPosition(save->chapterId);
    std::optional<std::map<std::string, std::string>> metrics;
    if (dramaData_ && save->chapterId) {
        const auto it = dramaData_->choiceMetrics.find(*save->chapterId);
        if (it != dramaData_->choiceMetrics.end()) {
            metrics.emplace(it->second.begin(), it->second.end());
        }
    }
    analytics_->SetChapterContext(position.episode, position.chapter, std::move(metrics));
}

// --- loading a slot

void GameServer::LoadGameProgress(std::string episodeId, OnSave onFinished, OnFailure onFailure) {
    // Both lists are needed before anything is sent: the drama gives the episode and its first
    // chapter, and episodes_ gives the server's episode id that the request and the slot search
    // use.
    if (!dramaData_ || !dramaData_->drama) {
        Fail(onFailure, "Unable to load game progress: drama data is not loaded");
        return;
    }
    if (!episodes_) {
        Fail(onFailure, "Unable to load game progress: episode data is not loaded");
        return;
    }
    const auto& episodes = dramaData_->drama->episodes;
    const player::DramaData::Episode* episode = nullptr;
    for (const auto& e : episodes) {
        if (e && e->id == episodeId) {
            episode = e.get();
            break;
        }
    }
    // An unknown episode id falls back to the first episode instead of failing. The load fails
    // only if the chosen episode is null or has no usable first chapter.
    if (!episode && !episodes.empty()) episode = episodes.front().get();
    if (!episode || episode->chapters.empty() || !episode->chapters.front()) {
        Fail(onFailure, "Unable to load game progress: drama data is not loaded");
        return;
    }
    // From here on episodeId names the episode really chosen, so after a fallback a fresh save
    // doesn't keep the unknown id.
    episodeId = episode->id;
    std::string chapter = episode->chapters.front()->id;
    const int32_t globalEpisode = GlobalEpisodeId(chapter);
    // The request names the episode's first chapter, but the slot in the reply may stand at any
    // chapter. That is why the search below compares drama, episode and slot number and not the
    // chapter.
    apiClient_->LoadProgress(
        dramaId_, globalEpisode, ChapterPosition(chapter).chapter, kSaveSlot,
        lifetime_.Guard([this, episodeId, chapter, globalEpisode, onFinished](GameProgressResponse reply) {
            std::optional<std::string> nickname;
            if (reply.profiles) {
                for (const auto& p : *reply.profiles) {
                    if (p && p->dramaId == dramaId_) {
                        nickname = p->nickname;
                        break;
                    }
                }
            }
            const SaveSlotRecord* found = nullptr;
            if (reply.saveSlots) {
                for (const auto& slot : *reply.saveSlots) {
                    if (!slot || slot->dramaId != dramaId_ || slot->episodeId != globalEpisode ||
                        slot->saveSlot != kSaveSlot) {
                        continue;
                    }
                    std::optional<std::string> title;
                    // A slot stores a language id while language_ holds a title, so the id is
                    // looked up in languages_ first. Without a loaded language list or a current
                    // language no slot matches, and the reader starts at the first chapter.
                    if (languages_) {
                        for (const auto& l : *languages_) {
                            if (l && l->id == slot->languageId) {
                                title = l->title;
                                break;
                            }
                        }
                    }
                    if (title && language_ && *title == *language_) {
                        found = &*slot;
                        break;
                    }
                }
            }
            // The conversion may finish only after a download, when reply no longer exists. The
            // purchases are therefore moved into shared storage, which also lets finish be copied
            // without copying the list each time.
            auto purchased = std::make_shared<NullableList<PurchasedItem>>(std::move(reply.purchasedItems));
            const auto finish = [this, nickname, episodeId, chapter, purchased, onFinished](SavePtr save) {
                FinishLoadProgress(std::move(save), nickname, episodeId, chapter, *purchased, onFinished);
            };
            if (found) {
                // The counter takes over the slot's number before the conversion, so later uploads
                // continue from it even if the conversion yields no save and the reader starts
                // afresh.
                saveCounter_ = found->commandId;
                // The slot is copied into the parameter, so found needn't outlive this call. Guard
                // is needed because finish uses this and may run much later.
                ConvertSaveData(*found, nickname, lifetime_.Guard(finish));
            } else {
                saveCounter_ = 0;
                finish(nullptr);
            }
        }),
        Forward(onFailure));
}

void GameServer::FinishLoadProgress(SavePtr save, std::optional<std::string> nickname, std::string episodeId,
                                    std::string chapter, NullableList<PurchasedItem> purchased, OnSave onFinished) {
    // Null means there was no slot or it couldn't be converted. The reader then starts at the
    // first chapter of the chosen episode, without variables. The profile's nickname is used only
    // here; a converted save keeps the one it already has.
    if (!save) {
        save = std::make_shared<SaveData>();
        save->nickName = std::move(nickname);
        save->episodeId = std::move(episodeId);
        save->chapterId = std::move(chapter);
    }
    // The products and the analytics context are set before the callback, so onFinished already
    // finds them up to date.
    localProducts_ = ConvertLocalProducts(purchased);
    ReportChapterContext(save);
    Call(onFinished, std::move(save));
}

void GameServer::ConvertSaveData(std::optional<SaveSlotRecord> slot, std::optional<std::string> nickname,
                                 std::function<void(SavePtr)> onResult) {
    if (!slot) {
        Call(onResult, nullptr);
        return;
    }
    // Looks up a chapter by the server's position, counted from 1. Story 2, chapter 3 reads
    // episodes[1] and chapters[2]. Anything below 1, past the end or null gives null.
    const auto at = [this](int32_t story, int32_t chapter) -> const player::DramaData::Chapter* {
        if (!dramaData_ || !dramaData_->drama) return nullptr;
        const auto& episodes = dramaData_->drama->episodes;
        if (story < 1 || static_cast<size_t>(story) > episodes.size() || !episodes[story - 1]) return nullptr;
        const auto& chapters = episodes[story - 1]->chapters;
        if (chapter < 1 || static_cast<size_t>(chapter) > chapters.size()) return nullptr;
        return chapters[chapter - 1].get();
    };
    // The slot's text is first tried as a current save. It counts as one only if it parses and
    // names both an episode and a chapter; otherwise the slot goes on to ConvertOlderSlot.
    if (!IsEmpty(slot->data)) {
        SavePtr save = SaveFromJson(*slot->data);
        if (save && !IsEmpty(save->episodeId) && !IsEmpty(save->chapterId)) {
            const ChapterPlace position = ChapterPosition(save->chapterId);
            // The slot's own position decides whether the saved ids still hold. If both agree, the
            // save is used untouched, including its commandId.
            if (slot->storyId == position.episode && slot->chapterId == position.chapter) {
                Call(onResult, std::move(save));
                return;
            }
            // The positions differ, for instance because the slot says chapter 3 while the saved
            // id now stands at 2. The slot's position wins: the ids are rewritten to match it and
            // the variables stay, but commandId is dropped because it belongs to the other
            // chapter.
            if (const auto* chapter = at(slot->storyId, slot->chapterId)) {
                save->episodeId = dramaData_->drama->episodes[slot->storyId - 1]->id;
                save->chapterId = chapter->id;
                save->commandId.reset();
                Call(onResult, std::move(save));
                return;
            }
        }
    }
    // Also reached by a readable save whose slot position doesn't exist in the drama.
    // ConvertOlderSlot makes the same lookup, so that case ends in null and FinishLoadProgress
    // makes a fresh save.
    ConvertOlderSlot(std::move(*slot), std::move(nickname), std::move(onResult));
}

void GameServer::ConvertOlderSlot(SaveSlotRecord slot, std::optional<std::string> nickname,
                                  std::function<void(SavePtr)> onResult) {
    const player::DramaData::Episode* episode = nullptr;
    const player::DramaData::Chapter* chapter = nullptr;
    if (dramaData_ && dramaData_->drama) {
        const auto& episodes = dramaData_->drama->episodes;
        // Server positions count from 1, the lists from 0. A position of 0 becomes -1 and is
        // caught by the check for e >= 0 or c >= 0 before the cast to size_t.
        const int32_t e = slot.storyId - 1;
        const int32_t c = slot.chapterId - 1;
        if (e >= 0 && static_cast<size_t>(e) < episodes.size() && episodes[e] && c >= 0 &&
            static_cast<size_t>(c) < episodes[e]->chapters.size() && episodes[e]->chapters[c]) {
            episode = episodes[e].get();
            chapter = episodes[e]->chapters[c].get();
        }
    }
    if (!chapter) {
        Call(onResult, nullptr);
        return;
    }
    auto save = std::make_shared<SaveData>();
    save->nickName = std::move(nickname);
    save->episodeId = episode->id;
    save->chapterId = chapter->id;
    // Both maps are created even if the slot holds no variables, so they are empty here rather
    // than unset.
    save->variables = VariableMap();
    save->variablesInit = VariableMap();
    // Data that is empty, longer than kMaxSaveJsonLength or not in the older form doesn't fail the
    // conversion. The chapter is kept and the maps stay empty.
    if (!IsEmpty(slot.data) && slot.data->size() <= kMaxSaveJsonLength) {
        if (const auto legacy = data::LegacyVarsData::FromJson(*slot.data)) {
            // The older record has one set of values, so they serve both as current and as
            // starting values, and a later restart of the chapter goes back to them. Numbers are
            // stored as text, and a name present in both groups ends with its fvar value.
            for (const auto& [name, value] : legacy->svar) {
                (*save->variables)[name] = value;
                (*save->variablesInit)[name] = value;
            }
            for (const auto& [name, value] : legacy->fvar) {
                const std::string text = FloatText(value);
                (*save->variables)[name] = text;
                (*save->variablesInit)[name] = text;
            }
        }
    }
    // At 1 or below there is no place inside the chapter to restore, so the save is handed over at
    // once, without commandId and without a download.
    if (slot.commandId <= 1) {
        Call(onResult, std::move(save));
        return;
    }
    // Only plain copies go into the callbacks, as chapter is a raw pointer into dramaData_ and the
    // callbacks may run later. The chapter's remap file translates the older number to a string
    // id.
    const int32_t commandId = slot.commandId;
    const std::string remapPath = chapter->path + ".remap";
    DownloadResourcesList(lifetime_.Guard([save, commandId, remapPath, onResult](std::vector<ResourceEntry> resources) {
        auto downloader =
            std::make_shared<player::AssetDownloader>(ConvertResources(resources), true, std::nullopt, std::nullopt);
        // LoadData gets a bare pointer, so the callback holds downloader as well to keep it alive
        // until the bytes arrive.
        player::ResourceProvider::LoadData(
            downloader.get(), remapPath,
            player::ResourceProvider::BytesCallback(
                [downloader, save, commandId, onResult](std::optional<player::ResourceProvider::Bytes> bytes) {
                    // A missing or unreadable remap file costs only the place inside the chapter:
                    // the save is still delivered, without commandId.
                    if (bytes) {
                        auto map = drama::RecordSerializer::Deserialize<std::map<int32_t, std::string>>(*bytes);
                        if (map) {
                            // Takes the entry with the smallest key not below commandId. With keys
                            // 5 and 12, a commandId of 7 gives the text stored under 12, while 13
                            // finds nothing and leaves the save's commandId unset.
                            const auto it = map->lower_bound(commandId);
                            if (it != map->end() && it->first > 0) save->commandId = it->second;
                        }
                    }
                    Call(onResult, save);
                }));
    }),
                          [onResult](const std::string&) { Call(onResult, nullptr); });
}

// --- uploads and chapter moves

void GameServer::SaveGameProgress(SavePtr save, OnSave onFinished, OnFailure onFailure) {
    if (!save) {
        Fail(onFailure, "data is null");
        return;
    }
    if (!dramaData_ || !dramaData_->drama) {
        Fail(onFailure, "Unable to save game progress: drama data is not loaded");
        return;
    }
    // Analytics learns the new position before the upload, so it is reported even if the server
    // then refuses the save.
    ReportChapterContext(save);
    apiClient_->SaveProgress(BuildProgressInfo(*save), save->nickName.value_or(std::string()), 1.0f, 1.0f,
                             lifetime_.Guard([save, onFinished](ProgressSaveResult) { Call(onFinished, save); }),
                             Forward(onFailure));
}

// Claims the chapter's bonus with a full progress record, which uses up an upload number like a
// save does. Here the analytics context is set only after the server has answered. A reply without
// a bonus still counts as success and leaves the bonus at its defaults.
void GameServer::EndChapter(SavePtr save, OnChapterEnd onFinished, OnFailure onFailure) {
    if (!save) {
        Fail(onFailure, "data is null");
        return;
    }
    NARRAVEL_CHECK(loggedIn_, "GameServer::EndChapter before the login");
    apiClient_->ClaimChapterBonus(BuildProgressInfo(*save),
                                  lifetime_.Guard([this, save, onFinished](ChapterBonusResult2 reply) {
                                      ReportChapterContext(save);
                                      ChapterEndBonus bonus;
                                      if (reply.chapterBonus && reply.chapterBonus->bonus) {
                                          bonus.tickets = reply.chapterBonus->bonus->ticket;
                                          bonus.rubies = reply.chapterBonus->bonus->ruby;
                                      }
                                      Call(onFinished, bonus, ConvertUserStatus(reply.userState));
                                  }),
                                  Forward(onFailure));
}

// Last step of the chapter moves. The user state comes from the reply to the earlier request, not
// from the upload, so it is carried along until the upload succeeds. If the upload fails, only
// onFailure runs and that state is dropped.
void GameServer::UploadMovedSave(SavePtr save, std::optional<UserState> state, OnSaveStatus onFinished,
                                 OnFailure onFailure) {
    SaveGameProgress(save, lifetime_.Guard([this, state = std::move(state), onFinished](SavePtr uploaded) {
        ReportChapterContext(uploaded);
        Call(onFinished, uploaded, std::optional<UserStatus>(ConvertUserStatus(state)));
    }),
                     std::move(onFailure));
}

void GameServer::NextChapter(SavePtr save, OnSaveStatus onFinished, OnFailure onFailure) {
    if (!save) {
        Fail(onFailure, "data is null");
        return;
    }
    const ChapterPlace index = ChapterIndex(save->chapterId);
    const player::DramaData::Chapter* next = nullptr;
    // A found index also proves that dramaData_, its drama and the episode aren't null, so they
    // can be read without another check.
    if (index.episode >= 0) {
        const auto& chapters = dramaData_->drama->episodes[static_cast<size_t>(index.episode)]->chapters;
        const size_t n = static_cast<size_t>(index.chapter) + 1;
        // The search stays within the episode: after its last chapter, or when the next entry is
        // null, the move fails instead of going on to the next episode.
        if (n < chapters.size()) next = chapters[n].get();
    }
    if (!next) {
        Fail(onFailure, "Chapter " + save->chapterId.value_or(std::string()) + " has no next chapter");
        return;
    }
    const std::string nextChapterId = next->id;
    // Two requests run one after the other: this one asks for the next chapter, and its reply
    // starts the upload. Only the user state of the reply is used; any slots in it are ignored.
    apiClient_->LoadProgress(
        dramaId_, GlobalEpisodeId(nextChapterId), ChapterPosition(nextChapterId).chapter, kSaveSlot,
        lifetime_.Guard([this, save, nextChapterId, onFinished, onFailure](GameProgressResponse reply) {
            // The current values become the new chapter's starting values. If a variable began at
            // 3 and now stands at 5, the next chapter starts from 5 and a restart there returns to
            // 5.
            auto moved = MovedSave(*save, nextChapterId, save->variables, save->variables);
            UploadMovedSave(moved, std::move(reply.userState), onFinished, onFailure);
        }),
        Forward(onFailure));
}

void GameServer::JumpToChapter(std::string nextChapterId, SavePtr save, OnSaveStatus onFinished, OnFailure onFailure) {
    // This also fails when the drama isn't loaded, since ChapterIndex finds nothing then. Unlike
    // NextChapter, the target may lie in any episode.
    if (ChapterIndex(nextChapterId).episode < 0) {
        Fail(onFailure, "Chapter " + nextChapterId + " not found");
        return;
    }
    if (!save) {
        Fail(onFailure, "data is null");
        return;
    }
    apiClient_->LoadSaveSlot(
        dramaId_, GlobalEpisodeId(nextChapterId), ChapterPosition(nextChapterId).chapter, kSaveSlot,
        lifetime_.Guard([this, save, nextChapterId, onFinished, onFailure](SaveSlotLoadResult reply) {
            // Uses the starting values for both maps, so changes made in the chapter being left
            // are undone: a variable that began at 3 and now stands at 5 is 3 again after the
            // jump.
            auto moved = MovedSave(*save, nextChapterId, save->variablesInit, save->variablesInit);
            UploadMovedSave(moved, std::move(reply.userState), onFinished, onFailure);
        }),
        Forward(onFailure));
}

void GameServer::RestartChapter(SavePtr save, OnSaveStatus onFinished, OnFailure onFailure) {
    if (!save) {
        Fail(onFailure, "data is null");
        return;
    }
    NARRAVEL_CHECK(loggedIn_, "GameServer::RestartChapter before the login");
    apiClient_->CopySaveSlot(
        dramaId_, GlobalEpisodeId(save->chapterId), ChapterPosition(save->chapterId).chapter, kSaveSlot,
        lifetime_.Guard([this, save, onFinished, onFailure](SaveSlotCopyResponse reply) {
            // Same chapter, with the variables set back to what they were at its start.
            auto moved = MovedSave(*save, save->chapterId, save->variablesInit, save->variablesInit);
            UploadMovedSave(moved, std::move(reply.userState), onFinished, onFailure);
        }),
        lifetime_.Guard([this, save, onFinished, onFailure](std::string message) {
            // A refused copy of the drama's very first chapter falls back to starting afresh.
            const ChapterPlace index = ChapterIndex(save->chapterId);
            // The index counts from 0, so an unknown chapter, which gives -1, never takes this
            // path. ResetGameProgress returns no user state, so the status is passed as none and
            // callers must allow for that.
            if (index.episode == 0 && index.chapter == 0) {
                ResetGameProgress(
                    save, [onFinished](SavePtr fresh) { Call(onFinished, std::move(fresh), std::nullopt); }, onFailure);
                return;
            }
            Fail(onFailure, std::move(message));
        }));
}

void GameServer::RestartEpisode(SavePtr save, OnSaveStatus onFinished, OnFailure onFailure) {
    if (!save) {
        Fail(onFailure, "data is null");
        return;
    }
    NARRAVEL_CHECK(loggedIn_, "GameServer::RestartEpisode before the login");
    apiClient_->CopySaveSlot(
        dramaId_, GlobalEpisodeId(save->chapterId), ChapterPosition(save->chapterId).chapter, kSaveSlot,
        lifetime_.Guard([this, save, onFinished, onFailure](SaveSlotCopyResponse reply) {
            // Checked inside the callback, since the drama data is used only now and nothing
            // before the request has tested it.
            if (!dramaData_ || !dramaData_->drama || dramaData_->drama->episodes.empty() ||
                !dramaData_->drama->episodes.front() || dramaData_->drama->episodes.front()->chapters.empty()) {
                Fail(onFailure, "Unable to load game progress: drama data is not loaded");
                return;
            }
            const auto& first = *dramaData_->drama->episodes.front();
            auto fresh = std::make_shared<SaveData>();
            fresh->nickName = save->nickName;
            fresh->episodeId = first.id;
            fresh->chapterId = first.chapters.front()->id;
            ReportChapterContext(fresh);
            Call(onFinished, fresh, std::optional<UserStatus>(ConvertUserStatus(reply.userState)));
        }),
        Forward(onFailure));
}

// Deletes the slot on the server, then builds a save at the first chapter of the save's own
// episode. The new save has no variables and isn't uploaded here, and saveCounter_ keeps its
// value.
void GameServer::ResetGameProgress(SavePtr save, OnSave onFinished, OnFailure onFailure) {
    if (!save) {
        Fail(onFailure, "data is null");
        return;
    }
    NARRAVEL_CHECK(loggedIn_, "GameServer::ResetGameProgress before the login");
    apiClient_->DeleteSaveSlot(dramaId_, GlobalEpisodeId(save->chapterId), kSaveSlot,
                               lifetime_.Guard([this, save, onFinished, onFailure](SaveSlotDeleteResult) {
                                   const player::DramaData::Chapter* first = nullptr;
                                   if (dramaData_ && dramaData_->drama && save->episodeId) {
                                       for (const auto& e : dramaData_->drama->episodes) {
                                           if (e && e->id == *save->episodeId) {
                                               if (!e->chapters.empty()) first = e->chapters.front().get();
                                               break;
                                           }
                                       }
                                   }
                                   // By now the server has already deleted the slot, so a failure
                                   // here doesn't mean that nothing has changed.
                                   if (!first) {
                                       Fail(onFailure,
                                            "Episode " + save->episodeId.value_or(std::string()) + " not found");
                                       return;
                                   }
                                   auto fresh = std::make_shared<SaveData>();
                                   fresh->nickName = save->nickName;
                                   fresh->episodeId = save->episodeId;
                                   fresh->chapterId = first->id;
                                   ReportChapterContext(fresh);
                                   Call(onFinished, fresh);
                               }),
                               Forward(onFailure));
}

} // namespace narravel::api
