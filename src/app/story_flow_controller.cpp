/*
 * Stands between the story engine, the game UI, the save and the server. Init wires a listener
 * whose callbacks turn story events into saved positions, purchases or chapter changes. Anything
 * that must wait for the server or the reader runs as a routine through StartMove. Most chapter
 * changes end in Arrive, which reports a failure or passes the new save to Complete, and Complete
 * stores it and starts play from it. The home buttons follow four visibility flags, and
 * UpdateHomeButtonVisible must run after any of them changes.
 */
#include "app/story_flow_controller.h"

#include "api/client/pending_call.h"
#include "app/busy_indicator.h"
#include "app/main_menu_controller.h"
#include "app/minigame/minigame_registry.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "ui/ingame/loading_ui.h"
#include "ui/localization.h"

namespace narravel::app {
namespace {

using player::ui::Localization;

bool Given(const std::string& id) { return !id.empty(); }

// What a bought item reads as.
constexpr const char* kBought = "1";

// A confirm's answer, for a routine to wait for.
platform::Pending<bool> Answered(MainMenuController& ui, const char* title, const char* text) {
    // The lambda holds a copy of the pending answer that shares its state with the returned one,
    // so the reply reaches whoever waits after this function has returned.
    platform::Pending<bool> answer;
    ui.ShowConfirm(Localization(title).ToString(), Localization(text).ToString(),
                   [answer](bool yes) mutable { answer.Succeed(yes); });
    return answer;
}

} // namespace

StoryFlowController::StoryFlowController(api::AnalyticsService* analytics, player::ui::GameUIView* view)
    : analytics_(analytics), gameUI_(std::make_unique<player::ui::GameUIController>(view)) {}

StoryFlowController::~StoryFlowController() {
    // The lifetime ends first, so that no routine or guarded callback runs on a half-destroyed
    // controller. The flow handler and the UI then let go of listener_ before it is destroyed with
    // the other members.
    lifetime_.End();
    flowToken_.Release();
    gameUI_->SetListener(nullptr);
}

void StoryFlowController::ReportMetric(const std::string& key, std::vector<std::string> values) {
    if (analytics_) analytics_->ReportMetric(key, std::move(values));
}

// Null without a save store, and also when the store holds no save, so callers must check the
// result.
StoryFlowController::SavePtr StoryFlowController::CurrentSave() const { return save_ ? save_->GetData() : nullptr; }

// --- Init ------------------------------------------------------------------------------------------------

void StoryFlowController::Init(std::shared_ptr<const player::DramaData> drama, Action uploadSave, Action playFromSave,
                               api::GameServer* client, MainMenuController* ui, player::orlenna::SaveDataStore* save,
                               player::TranscriptRecorder* backlog,
                               std::function<void(api::UserStatus)> updateUserStatus,
                               std::function<void(const api::Failure&, Action)> showNetworkError) {
    drama_ = std::move(drama);
    uploadSave_ = std::move(uploadSave);
    playFromSave_ = std::move(playFromSave);
    client_ = client;
    ui_ = ui;
    save_ = save;
    backlog_ = backlog;
    updateUserStatus_ = std::move(updateUserStatus);
    showNetworkError_ = std::move(showNetworkError);

    if (ui_) {
        ui_->ShowRubyCounter(false);
        ui_->ShowTicketCounter(false);
        // The menu may outlive this controller: its hooks do nothing once the controller is gone.
        ui_->OnRestartGame = lifetime_.Guard([this] { RestartGame(); });
    }
    // An unset list means no answer yet, which is not the same as an empty list. Clearing it keeps
    // the products of an earlier Init from being used while the new request runs.
    localProducts_.reset();
    if (client_)
        client_->GetLocalProducts(
            lifetime_.Guard([this](std::vector<api::LocalProduct> products) { localProducts_ = std::move(products); }),
            [](std::string error) { platform::Log::Error(error); });
    UpdateVariables();
    // A new chapter plays: the end menu it was chosen from (a season taken from the game end) goes.
    if (gameUI_) gameUI_->CloseAllModals();
    // The flags describe the chapter now gone, so they are all cleared before the buttons are
    // updated.
    textboxVisible_ = choicesVisible_ = chapterEndVisible_ = backlogVisible_ = false;
    UpdateHomeButtonVisible();
    // This handler must return a value, so it tests the watcher itself: once the controller is
    // gone it answers false and the key counts as unhandled.
    if (ui_) ui_->SetBackHandler([this, alive = lifetime_.Watcher()] { return alive && OnBackKey(); });

    // The old listener goes only after nobody points at it any more.
    flowToken_.Release();
    gameUI_->SetListener(nullptr);
    auto listener = std::make_unique<StoryFlowListener>();
    listener->onInput = [this](const std::string& next) { OnInput(next); };
    listener->onChoiceSelected = [this](const std::string& command, const std::string& next,
                                        const std::string& purchase) {
        return OnChoiceSelected(command, next, purchase);
    };
    listener->onChapterEnd = [this](const std::string& command) { OnChapterEnd(command); };
    listener->onJumpToChapter = [this](const std::string&, const std::string& chapter) { OnJumpToChapter(chapter); };
    listener->onEpisodeEnd = [](const std::string&) {};
    listener->onPaused = [this](bool paused) {
        if (ui_) ui_->SetMenuVisible(!paused);
    };
    // No chat here: the chapter goes on at once.
    listener->onAIChat = [](const std::string&, const std::string&, int, int, Action onDone) {
        if (onDone) onDone();
    };
    listener->getPurchasePrice = [this](const std::string& id) { return GetPurchasePrice(id); };
    listener->purchase = [this](const std::string& id, Action onSuccess) { Purchase(id, std::move(onSuccess)); };
    listener->getBacklogText = [this] { return backlog_ ? backlog_->GetText() : std::string(); };
    listener->onTextBoxVisible = [this](bool v) {
        textboxVisible_ = v;
        UpdateHomeButtonVisible();
    };
    listener->onChoicesVisible = [this](bool v) {
        choicesVisible_ = v;
        UpdateHomeButtonVisible();
    };
    listener->onBacklogVisible = [this](bool v) { OnBacklogVisible(v); };
    // Init may run from inside one of the old listener's callbacks (a reply that came at once): the old
    // listener lives until the next Init.
    retiredListener_ = std::move(listener_);
    listener_ = std::move(listener);
    flowToken_ = player::Content::InstallFlowHandler(*listener_);
    gameUI_->SetListener(listener_.get());
}

// Marks each product bought at least once as an account variable with the value "1" under its id.
// Products not bought are left alone, so a variable that is already set is not removed here.
void StoryFlowController::UpdateVariables() {
    if (!localProducts_) return;
    auto& overrides = player::Engine::GetAccountVariables();
    for (const auto& product : *localProducts_)
        if (product.purchasedCount >= 1) overrides.insert_or_assign(product.id, std::string(kBought));
}

void StoryFlowController::UpdateHomeButtonVisible() {
    // The backlog overrides the other three flags: with a text box showing, opening the backlog
    // hides the buttons and closing it brings them back.
    if (ui_) ui_->SetButtonsVisible((textboxVisible_ || choicesVisible_ || chapterEndVisible_) && !backlogVisible_);
}

// Returns null for an empty id, an unknown one, or before the products have arrived. The pointer
// goes into localProducts_, so it is valid only until Init or Buy replaces that list and must not
// be kept across a wait.
const api::LocalProduct* StoryFlowController::FindProduct(const std::string& purchaseId) const {
    if (!Given(purchaseId) || !localProducts_) return nullptr;
    for (const auto& product : *localProducts_)
        if (product.id == purchaseId) return &product;
    return nullptr;
}

// --- ShowChapterEnd, ShowGameEnd, language ---------------------------------------------------------------

void StoryFlowController::ShowChapterEnd(bool isFree, Action restart, Action onContinue, Action onDramaList) {
    // The wrapper is made only for a real action, so a missing one reaches the UI as an empty
    // action and not as a button that does nothing but report a click.
    Action dramaList;
    if (onDramaList)
        dramaList = [this, onDramaList = std::move(onDramaList)] {
            ReportMetric(StoryFlowMetrics::click, {StoryFlowMetrics::ch_end_url});
            onDramaList();
        };
    gameUI_->ShowChapterEnd(isFree, std::move(restart), std::move(onContinue), std::move(dramaList));
}

void StoryFlowController::ShowGameEnd(Action restartChapter, Action restartEpisode, Action selectSeason,
                                      Action onDramaList) {
    Action dramaList;
    if (onDramaList)
        dramaList = [this, onDramaList = std::move(onDramaList)] {
            ReportMetric(StoryFlowMetrics::click, {StoryFlowMetrics::dr_end_url});
            onDramaList();
        };
    gameUI_->ShowGameEnd(std::move(restartChapter), std::move(restartEpisode), std::move(selectSeason),
                         std::move(dramaList));
}

void StoryFlowController::SetLanguage(const std::string& language) { gameUI_->SetJpTextMode(language == kJapanese); }

bool StoryFlowController::IsJpTextShown() const { return gameUI_->IsJpTextShown(); }

// --- listener callbacks ----------------------------------------------------------------------------------

void StoryFlowController::OnInput(const std::string& nextCommandId) {
    if (!save_) return;
    // The backlog is saved from the store's callback, so that the transcript is written along with
    // the story position it belongs to.
    save_->SetCommandId(nextCommandId, true, [this] {
        if (backlog_) backlog_->Save();
    });
}

// Returns false when the choice still has to be bought, before anything is saved, uploaded or
// reported. A product priced at 30 rubies with a count of 0 is refused; with a count of 1, or a
// price of 0, the choice goes through.
bool StoryFlowController::OnChoiceSelected(const std::string& commandId, const std::string& nextCommandId,
                                           const std::string& purchaseId) {
    if (const api::LocalProduct* product = FindProduct(purchaseId))
        if (product->rubyPrice > 0 && product->purchasedCount < 1) return false;
    if (ui_) ui_->ShowRubyCounter(false);
    if (save_)
        save_->SetCommandId(nextCommandId, false, [this] {
            if (backlog_) backlog_->Save();
        });
    if (uploadSave_) uploadSave_();
    ReportMetric(StoryFlowMetrics::choice, {commandId});
    return true;
}

void StoryFlowController::OnJumpToChapter(const std::string& chapterId) {
    if (client_) StartMove(JumpTo(chapterId));
}

// Returns 0 when there is nothing to pay: no such product, or one already bought. It is more than
// a query, since for a product not yet bought it also hides the ticket counter and, if the price
// is above 0, shows the ruby counter.
int StoryFlowController::GetPurchasePrice(const std::string& purchaseId) {
    const api::LocalProduct* product = FindProduct(purchaseId);
    if (!product || product->purchasedCount >= 1) return 0;
    if (ui_) {
        if (product->rubyPrice > 0) ui_->ShowRubyCounter(true);
        ui_->ShowTicketCounter(false);
    }
    return product->rubyPrice;
}

void StoryFlowController::Purchase(const std::string& purchaseId, Action onSuccess) {
    const api::LocalProduct* product = FindProduct(purchaseId);
    if (!product || product->purchasedCount >= 1 || !client_ || !ui_) return;
    if (!ui_->CheckRequiredAssets(product->rubyPrice, product->ticketPrice, 0, "NOT_ENOUGH_RUBY_TO_CHOICE")) return;
    // The id is passed on and not the product pointer, because Buy waits for the server and then
    // replaces the list the pointer refers to.
    StartMove(Buy(purchaseId, std::move(onSuccess)));
}

void StoryFlowController::OnBacklogVisible(bool visible) {
    backlogVisible_ = visible;
    UpdateHomeButtonVisible();
    player::Engine::SetPaused(visible);
}

// The first layer that is open uses up the key: a running mini-game, then the backlog, then the
// top modal. True means handled; with nothing open the content mode is changed and false leaves
// the key to the caller.
bool StoryFlowController::OnBackKey() {
    if (MinigameRegistry::IsPlaying()) {
        MinigameRegistry::Exit();
        return true;
    }
    if (backlogVisible_) {
        gameUI_->HideBacklog();
        return true;
    }
    if (gameUI_->TryCloseTopModal()) return true;
    player::Engine::SetContentMode(false, true, true);
    return false;
}

// --- the chapter-end road --------------------------------------------------------------------------------

StoryFlowController::ChapterNumbers StoryFlowController::NumbersOf(const player::DramaData& drama,
                                                                   const std::optional<std::string>& chapterId) {
    // Numbers count from 1, so the second chapter of the first episode gives {1, 2}. Null entries
    // are skipped but still counted: an episode after one null entry is number 2. A missing or
    // unknown id gives a default ChapterNumbers.
    if (!chapterId) return {};
    for (size_t e = 0; e < drama.episodes.size(); ++e) {
        const auto& episode = drama.episodes[e];
        if (!episode) continue;
        for (size_t c = 0; c < episode->chapters.size(); ++c)
            if (episode->chapters[c] && episode->chapters[c]->id == *chapterId)
                return {static_cast<int>(e + 1), static_cast<int>(c + 1)};
    }
    return {};
}

void StoryFlowController::OnChapterEnd(const std::string& commandId) {
    // Stays set while the end menu is open, until Process goes ahead with a move or Init starts
    // the next chapter.
    chapterEndVisible_ = true;
    UpdateHomeButtonVisible();
    if (save_)
        save_->SetCommandId(commandId, false, [this] {
            if (backlog_) backlog_->Save();
        });
    if (client_) StartMove(EndChapter());
}

// Only the episode named in the save is looked at. When it cannot be found the answer is true, so
// the reader gets the episode end menu and not an offer of a next chapter that may not exist.
bool StoryFlowController::IsLastChapter(const SaveData& save) const {
    if (!drama_) return true;
    for (const auto& episode : drama_->episodes) {
        if (!episode || !save.episodeId || episode->id != *save.episodeId) continue;
        // An episode without chapters has nothing to continue to.
        if (episode->chapters.empty() || !episode->chapters.back()) return true;
        return save.chapterId && episode->chapters.back()->id == *save.chapterId;
    }
    return true;
}

// Compares with the drama's final episode. Unlike IsLastChapter it answers false when the data is
// missing, which keeps the season choice in the menu.
bool StoryFlowController::IsLastEpisode(const SaveData& save) const {
    if (!drama_ || drama_->episodes.empty() || !drama_->episodes.back()) return false;
    return save.episodeId && drama_->episodes.back()->id == *save.episodeId;
}

// True for the opening chapter of any episode, not just of the one named in the save.
bool StoryFlowController::IsFirstChapterOfEpisode(const SaveData& save) const {
    if (!drama_ || !save.chapterId) return false;
    for (const auto& episode : drama_->episodes)
        if (episode && !episode->chapters.empty() && episode->chapters.front() &&
            episode->chapters.front()->id == *save.chapterId)
            return true;
    return false;
}

void StoryFlowController::AfterChapterBonus() {
    const SavePtr save = CurrentSave();
    if (!save) {
        platform::Log::Error("Chapter end: no save to continue from");
        return;
    }
    // The numbers and the last-chapter answer are taken from the save before a menu opens, so the
    // report below speaks of the chapter that has just ended.
    const ChapterNumbers numbers = drama_ ? NumbersOf(*drama_, save->chapterId) : ChapterNumbers{};
    const bool last = IsLastChapter(*save);
    if (last) {
        if (ui_) ui_->ShowReview(nullptr);
        // After the final episode the menu leaves out the season choice; after an earlier one it
        // offers it.
        if (IsLastEpisode(*save))
            ShowEpisodeEndMenu(false);
        else
            ShowEpisodeEndMenu(true);
    } else {
        ShowChapterEndMenu();
    }
    ReportCompletion(numbers, last);
}

// The number last handled is kept in the preferences, so ending the same chapter twice in a row is
// reported once. The end of an episode's last chapter counts as an episode completed and returns
// before the chapter part.
void StoryFlowController::ReportCompletion(const ChapterNumbers& numbers, bool lastChapter) {
    const int episodeNumber = numbers.episode;
    // The preferences are written even without analytics; only the reports are skipped.
    if (lastChapter) {
        if (episodeNumber == platform::Preferences::GetInt(kLastEpisodeKey, -1)) return;
        if (analytics_) analytics_->ReportEpisodeCompleted(std::to_string(episodeNumber));
        platform::Preferences::SetInt(kLastEpisodeKey, episodeNumber);
        platform::Preferences::Save();
        return;
    }
    if (numbers.chapter == platform::Preferences::GetInt(kLastChapterKey, -1)) return;
    if (analytics_) {
        analytics_->ReportChapterCompleted(std::to_string(numbers.chapter));
        // Chapters 5 and 10 of the first episode send a second report: episode 1, chapter 5 does,
        // episode 2, chapter 5 does not.
        if (numbers.episode == 1 && (numbers.chapter == 5 || numbers.chapter == 10))
            analytics_->ReportChapterNumberCompleted(numbers.chapter);
    }
    platform::Preferences::SetInt(kLastChapterKey, numbers.chapter);
    platform::Preferences::Save();
}

StoryFlowController::Action StoryFlowController::DramaListAction() {
    // A null action means there is no list to open, and ShowChapterEnd and ShowGameEnd pass that
    // on. The returned action tests ui_ again because it runs later.
    if (!ui_ || !ui_->HasMoreStories()) return nullptr;
    return [this] {
        if (ui_) ui_->OpenMoreStories();
    };
}

void StoryFlowController::ShowChapterEndMenu() {
    const SavePtr save = CurrentSave();
    const bool isFree = save && IsFirstChapterOfEpisode(*save);
    // The moves carry the client pointer itself, so they use the client that was set when the menu
    // opened.
    auto* client = client_;
    Move restart = [client](SavePtr s) { return api::PendingCall(*client, &api::GameServer::RestartChapter, s); };
    Move next = [client](SavePtr s) { return api::PendingCall(*client, &api::GameServer::NextChapter, s); };
    ShowChapterEnd(
        isFree,
        [this, isFree, restart] {
            // Restarting the first chapter of an episode costs no ticket, any other chapter costs
            // 1. The restart asks for confirmation, while going on to the next chapter costs 1
            // ticket and, with null texts, asks nothing.
            StartMove(Process(isFree ? 0 : 1, "RESTART_EPISODE", "RESTART_CONFIRM_MESSAGE", restart));
        },
        [this, next] { StartMove(Process(1, nullptr, nullptr, next)); }, DramaListAction());
}

void StoryFlowController::ShowEpisodeEndMenu(bool withSeasons) {
    auto* client = client_;
    Move restartChapter = [client](SavePtr s) {
        return api::PendingCall(*client, &api::GameServer::RestartChapter, s);
    };
    // The episode starts again from its first chapter with no variables; no status comes back.
    Move restartEpisode = [client](SavePtr s) {
        // This reply carries a save but no user status, so it is wrapped as a Moved with an empty
        // status. Process and Arrive can then treat it like the other moves.
        platform::Pending<Moved, api::Failure> moved;
        client->ResetGameProgress(
            std::move(s), [moved](SavePtr fresh) mutable { moved.Succeed(Moved(std::move(fresh), std::nullopt)); },
            [moved](api::Failure failure) mutable { moved.Fail(std::move(failure)); });
        return moved;
    };
    Action selectSeason;
    if (withSeasons)
        selectSeason = [this] {
            if (ui_) ui_->OpenSeasonSelection(true);
        };
    ShowGameEnd(
        [this, restartChapter] { StartMove(Process(1, "RESTART_EPISODE", "RESTART_FINAL_CHAPTER", restartChapter)); },
        [this, restartEpisode] { StartMove(Process(1, "RESTART_CHAPTER", "RESTART_FROM_FIRST", restartEpisode)); },
        std::move(selectSeason), DramaListAction());
}

void StoryFlowController::Complete(const SavePtr& save) {
    if (!save) {
        // Keep the save the reader has rather than replace it with nothing.
        platform::Log::Error("Progress change: the server gave no save; nothing played");
        return;
    }
    // The new save goes in before playFromSave_ runs, and the old transcript is cleared and saved
    // as empty, so play starts from the new position with no lines from the old one.
    if (save_) save_->SetData(save);
    if (backlog_) {
        backlog_->Clear();
        backlog_->Save();
    }
    gameUI_->CloseAllModals();
    if (playFromSave_) playFromSave_();
}

void StoryFlowController::RestartGame() {
    if (client_) StartMove(ResetProgress());
}

// --- the moves -------------------------------------------------------------------------------------------

void StoryFlowController::StartMove(platform::Routine move) { lifetime_.Start(std::move(move)); }

// The id is taken by value because the routine goes on after the caller's string may be gone. A
// reference would dangle after the wait.
platform::Routine StoryFlowController::JumpTo(std::string chapterId) {
    BusyIndicator busy;
    auto moved = co_await api::PendingCall(*client_, &api::GameServer::JumpToChapter, chapterId, CurrentSave());
    // The indicator ends before Arrive, so it does not cover the error message or the chapter that
    // starts.
    busy.End();
    Arrive(moved);
}

// The status is optional: when a move brings none, the user status shown stays as it is. On
// failure the current save is kept and nothing is replayed.
void StoryFlowController::Arrive(const platform::Result<Moved, api::Failure>& moved) {
    if (!moved) {
        if (showNetworkError_) showNetworkError_(moved.Error(), nullptr);
        return;
    }
    const auto& [save, status] = moved.Value();
    if (status && updateUserStatus_) updateUserStatus_(*status);
    Complete(save);
}

platform::Routine StoryFlowController::Buy(std::string purchaseId, Action onSuccess) {
    BusyIndicator busy;
    auto bought = co_await api::PendingCall(*client_, &api::GameServer::RequestLocalPurchase, purchaseId, 1);
    if (!bought) {
        busy.End();
        if (showNetworkError_) showNetworkError_(bought.Error(), nullptr);
        co_return;
    }
    auto& [products, status] = bought.Value();
    // The new list, the account variables and the user status are all in place before onSuccess
    // runs. If that asks for the price again, a product now counted as bought costs 0 and its
    // choice is let through.
    localProducts_ = std::move(products);
    UpdateVariables();
    if (updateUserStatus_) updateUserStatus_(status);
    busy.End();
    if (onSuccess) onSuccess();
}

platform::Routine StoryFlowController::EndChapter() {
    // The busy indicator stays on while the error is shown: closing it tries again, as often as it takes.
    BusyIndicator busy;
    auto ended = co_await api::PendingCall(*client_, &api::GameServer::EndChapter, CurrentSave());
    while (!ended) {
        // Without a way to show the error there would be no pause between tries, so the routine
        // gives up here.
        if (!showNetworkError_) co_return;
        const api::Failure error = ended.Error();
        // Waits here until the error is closed, and that closing is what starts the next try.
        co_await platform::Completion([&](Action onClosed) { showNetworkError_(error, std::move(onClosed)); });
        // Checked again because the wait may have been long and Init can set another client, or
        // none, meanwhile. The save is read afresh for the same reason.
        if (!client_) co_return;
        ended = co_await api::PendingCall(*client_, &api::GameServer::EndChapter, CurrentSave());
    }
    busy.End();
    const auto& [bonus, status] = ended.Value();
    if (ui_) {
        ui_->ShowRubyCounter(bonus.rubies > 0);
        ui_->ShowTicketCounter(true);
    }
    if (updateUserStatus_) updateUserStatus_(status);
    if (ui_)
        co_await platform::Completion(
            [&](Action onDone) { ui_->ShowEpisodeBonus(bonus.tickets, bonus.rubies, onDone); });
    AfterChapterBonus();
}

// Shared path of the end-menu buttons: check the tickets, ask if there is a text to ask, then run
// the move. The tickets come first, so a reader who has too few is not asked to confirm something
// that cannot go ahead.
platform::Routine StoryFlowController::Process(int tickets, const char* confirmTitle, const char* confirmText,
                                               Move move) {
    if (!ui_ || !client_) co_return;
    if (!ui_->CheckRequiredAssets(0, tickets, 0, std::nullopt)) co_return;
    if (confirmText && !(co_await Answered(*ui_, confirmTitle, confirmText)).Value()) co_return;
    // Cleared only after the reader has agreed: saying no leaves the end menu and the home buttons
    // as they were.
    chapterEndVisible_ = false;
    UpdateHomeButtonVisible();
    BusyIndicator busy;
    auto moved = co_await move(CurrentSave());
    busy.End();
    Arrive(moved);
}

platform::Routine StoryFlowController::ResetProgress() {
    BusyIndicator busy;
    auto reset = co_await api::PendingCall(*client_, &api::GameServer::ResetGameProgress, CurrentSave());
    busy.End();
    if (!reset) {
        if (showNetworkError_) showNetworkError_(reset.Error(), nullptr);
        co_return;
    }
    // The reply is a bare save with no status beside it, so it goes straight to Complete and not
    // through Arrive.
    Complete(reset.Value());
}

} // namespace narravel::app
