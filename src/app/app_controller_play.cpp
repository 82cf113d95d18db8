// AppController: the play step that puts the saved chapter on screen, the save upload, pause and resume,
// the per-frame tick of the save store, the user status and the ticket-refill and reminder timers.
#include <algorithm>

#include "api/client/crash_report_metadata.h"
#include "api/client/routine_host.h"
#include "app/app_controller.h"
#include "app/app_controller_paths.h"
#include "drama/drama_loader.h"
#include "engine/engine.h"
#include "engine/engine_save_link.h"
#include "modules/transcript_recorder.h"
#include "platform/core/check.h"
#include "platform/core/log.h"
#include "scene/scene_2d_data.h"
#include "ui/ingame/loading_ui.h"
#include "ui/localization.h"

namespace narravel::app {

using platform::Log;
using player::Engine;
using player::TranscriptRecorder;
using player::ui::LoadingUI;
using player::ui::Localization;

// What one run of Play hands from step to step.
struct AppController::PlayRun {
    std::shared_ptr<player::AssetDownloader> provider;
    std::shared_ptr<DramaData> drama;
    std::string language;
    std::shared_ptr<DramaData::Chapter> chapterInfo;
    std::shared_ptr<TranscriptRecorder> backlog;
    // Null until ContinuePlay fills it; the later steps rely on it being set.
    std::shared_ptr<SaveData> save;
    // Set by BeginGame, so a name change later in the same run does not start the story again.
    bool begun = false;
};

namespace {

// Gives the episode's place counted from 1, or 0 when there is no id or no match. Null entries are
// skipped but still count: a match at index 2 gives 3.
int EpisodePosition(const player::DramaData& drama, const std::optional<std::string>& episodeId) {
    for (size_t i = 0; i < drama.episodes.size(); ++i)
        if (drama.episodes[i] && episodeId && drama.episodes[i]->id == *episodeId) return static_cast<int>(i) + 1;
    return 0;
}

// The first episode's file has no number and the others carry their position: "backlog", then
// "backlog2", "backlog3". An unknown or missing episode gives "backlog0".
std::string TranscriptFile(const player::DramaData& drama, const std::string& language,
                           const std::optional<std::string>& episodeId) {
    const std::string folder = AppControllerPaths::LanguageFolder(language);
    const bool first =
        !drama.episodes.empty() && drama.episodes.front() && episodeId && drama.episodes.front()->id == *episodeId;
    if (first) return folder + "/backlog";
    return folder + "/backlog" + std::to_string(EpisodePosition(drama, episodeId));
}

} // namespace

// The steps run as a chain of callbacks: scene, chapter, Engine::SetChapter, then ContinuePlay,
// SetupNickname, BeginGame and LoadGame. A failed load shows an error whose action calls Play
// again with the same arguments. That retry passes the check below because playing_ becomes true
// only at the end of LoadGame.
void AppController::Play(std::shared_ptr<player::AssetDownloader> provider, std::shared_ptr<DramaData> drama,
                         std::string language) {
    // One story at a time: a new one starts only after the sequence or a reload stopped the one playing.
    NARRAVEL_CHECK(!playing_, "a story started while one plays");
    auto run = std::make_shared<PlayRun>();
    run->provider = std::move(provider);
    run->drama = std::move(drama);
    run->language = std::move(language);
    // Must come before the episode id is read: SavedChapter may move the save to another episode,
    // and the season menu and transcript file have to follow it.
    run->chapterInfo = SavedChapter(run->drama.get());
    const std::shared_ptr<SaveData> save = saveStore_ ? saveStore_->GetData() : nullptr;
    const std::optional<std::string> episodeId = save ? save->episodeId : std::nullopt;
    if (mainMenu_) mainMenu_->SelectSeason(episodeId);
    if (!run->chapterInfo) {
        ShowError("chapter data load error", [this, run] { Play(run->provider, run->drama, run->language); });
        return;
    }

    // The engine is given a raw pointer, so the old recorder is taken out before backlog_ lets go
    // of it.
    if (backlog_) Engine::UnregisterModule(backlog_.get());
    run->backlog = std::make_shared<TranscriptRecorder>();
    run->backlog->wrapLines = storyFlow_ && storyFlow_->IsJpTextShown();
    backlog_ = run->backlog;
    Engine::RegisterModule(run->backlog.get(), true, 0);
    run->backlog->Load(TranscriptFile(*run->drama, run->language, episodeId));
    // UploadSave sends nothing while this is false.
    uploadEnabled_ = true;

    // A chapter that lists no scene module gives an empty path, handled below like an empty entry.
    const auto scene = run->chapterInfo->modules.find(kSceneModule);
    const std::string scenePath = scene != run->chapterInfo->modules.end() ? scene->second : std::string();
    auto withScene = lifetime_.Guard([this, run](std::shared_ptr<player::Scene2DData> data) {
        if (!data) {
            ShowError("scene data load error", [this, run] { Play(run->provider, run->drama, run->language); });
            return;
        }
        player::ShowScene2DData(*data);
        player::DramaLoader::LoadChapter(
            run->chapterInfo->path, lifetime_.Guard([this, run](std::shared_ptr<player::Chapter> chapter) {
                if (!chapter) {
                    ShowError("chapter data load error",
                              [this, run] { Play(run->provider, run->drama, run->language); });
                    return;
                }
                Engine::SetChapter(chapter, lifetime_.Guard([this, run] { ContinuePlay(run); }));
            }));
    });
    if (scenePath.empty()) {
        // A chapter without a scene file plays on an empty scene of the default size.
        auto empty = std::make_shared<player::Scene2DData>();
        empty->width = kDefaultSceneWidth;
        empty->height = kDefaultSceneHeight;
        withScene(std::move(empty));
        return;
    }
    player::DramaLoader::LoadScene2DData<player::Scene2DData>(scenePath, withScene);
}

// Runs once the engine has the chapter, since the saved command is looked up there. The save is
// read again because loading took time; without one, an empty save stands in so the later steps
// need no null check.
void AppController::ContinuePlay(std::shared_ptr<PlayRun> run) {
    run->save = saveStore_ ? saveStore_->GetData() : nullptr;
    if (!run->save) run->save = std::make_shared<SaveData>();
    const SaveData& save = *run->save;
    // Saved values are laid over the engine's variables; names the save lacks keep their current
    // value.
    if (save.variables) {
        auto& variables = Engine::GetVariablesForWrite();
        for (const auto& [name, value] : *save.variables)
            variables[name] = value;
    }
    // After the copy above, so that the nickname wins over a player name among the saved
    // variables.
    UpdatePlayerName(save.nickName ? *save.nickName : run->drama->defaultPlayerName);
    // With no saved command, or one the engine does not know, the story cannot resume at its old
    // place. The id is cleared in the store, where LoadGame reads it again, and the transcript is
    // emptied to match.
    if (!save.commandId || !Engine::HasCommand(*save.commandId)) {
        if (saveStore_) saveStore_->SetCommandId(std::nullopt, false, nullptr);
        run->backlog->Clear();
        run->backlog->Save();
    }

    if (storyFlow_) {
        // Separate copies keep the restart callback from holding the whole run, with its save and
        // recorder.
        auto provider = run->provider;
        auto drama = run->drama;
        auto language = run->language;
        storyFlow_->Init(
            drama, lifetime_.Guard([this] { UploadSave(nullptr, true); }),
            lifetime_.Guard([this, provider, drama, language] { PlayFromSave(provider, drama, language); }),
            gameServer_.get(), saveStore_.get(), run->backlog.get(),
            lifetime_.Guard(
                [this](std::optional<api::UserStatus> status) { UpdateStatus(std::move(status), nullptr); }),
            lifetime_.Guard(
                [this](const api::Failure& error, Action onClosed) { ShowError(error, std::move(onClosed)); }));
    }
    SetupNickname(run);
}

// Restarts from the current save. The reset and the cleared flag must come before Play, whose
// check refuses a story while another plays. The chapter is settled before LoadResources so that
// the resources loaded belong to the chapter Play will pick from the same save.
void AppController::PlayFromSave(std::shared_ptr<player::AssetDownloader> provider, std::shared_ptr<DramaData> drama,
                                 std::string language) {
    if (mainMenu_) mainMenu_->CloseAll();
    Engine::Reset();
    playing_ = false;
    auto chapter = SavedChapter(drama.get());
    LoadResources(provider, chapter, [this, provider, drama, language] { Play(provider, drama, language); });
}

// Looks for the saved place in three tries, each asking for less: episode and chapter, the episode
// alone, then neither. When a later try succeeds the save itself is changed, so the next call
// finds the chapter at the first try. Null means that no try found a chapter.
std::shared_ptr<player::DramaData::Chapter> AppController::SavedChapter(const DramaData* drama) {
    const std::shared_ptr<SaveData> save = saveStore_ ? saveStore_->GetData() : nullptr;
    const std::optional<std::string> episodeId = save ? save->episodeId : std::nullopt;
    auto chapter = FindChapter(drama, episodeId, save ? save->chapterId : std::nullopt);
    // Past this line there is a save, and so a save store, which the SetData call below relies on.
    if (chapter || !drama || !save) return chapter;
    chapter = FindChapter(drama, episodeId, std::nullopt);
    if (!chapter) chapter = FindChapter(drama, std::nullopt, std::nullopt);
    if (!chapter) return nullptr;
    // The saved place is not in this drama (any more): the reader goes on from the chapter found.
    Log::Warning("Saved chapter not in the drama: playing chapter " + chapter->id);
    // The last try names no episode, so the owner is found by looking for the same chapter object
    // in each episode's list.
    for (const auto& episode : drama->episodes)
        if (episode &&
            std::find(episode->chapters.begin(), episode->chapters.end(), chapter) != episode->chapters.end())
            save->episodeId = episode->id;
    save->chapterId = chapter->id;
    // The old command belongs to the chapter that was not found. Without it ContinuePlay also
    // clears the transcript.
    save->commandId.reset();
    saveStore_->SetData(save);
    return chapter;
}

void AppController::SetupNickname(std::shared_ptr<PlayRun> run) {
    if (!mainMenu_) return BeginGame(run);
    // The handler stays in place after the start and serves later name changes too. An empty name
    // keeps a stored nickname, or stores the drama's default when there is none. A new name goes
    // to the save, the engine variable and the menu. With "Hero" stored, "" changes nothing and
    // "Star" replaces it.
    mainMenu_->SetOnNameChanged(lifetime_.Guard([this, run](std::string name) {
        if (!saveStore_) return;
        std::shared_ptr<SaveData> save = saveStore_->GetData();
        if (!save) save = std::make_shared<SaveData>();
        const bool hasName = save->nickName && !save->nickName->empty();
        if (name.empty()) {
            if (!hasName) {
                save->nickName = run->drama->defaultPlayerName;
                saveStore_->SetData(save);
                UpdatePlayerName(*save->nickName);
            }
        } else if (save->nickName != name) {
            save->nickName = name;
            saveStore_->SetData(save);
            UpdatePlayerName(name);
        }
        // The first answer starts the story; later ones find begun set and only change the name.
        if (!run->begun) BeginGame(run);
    }));
    // Without a nickname the start waits for the handler above. The loading screen is hidden first
    // so that it does not cover the name dialog.
    if (!run->save->nickName || run->save->nickName->empty()) {
        mainMenu_->SetNickname(run->drama->defaultPlayerName);
        LoadingUI::SetScreenVisible(false);
        mainMenu_->ChangeName(false);
        return;
    }
    BeginGame(run);
}

// Shows an ad before loading when there is saved data, and loads at once when there is none. The
// first start uses the Launch placement; later ones try a segmented interstitial and fall back to
// PlayStart.
void AppController::BeginGame(std::shared_ptr<PlayRun> run) {
    if (run->begun) return;
    // Set before the ad, so a name change while it is open cannot start a second load.
    run->begun = true;
    Action load = lifetime_.Guard([this, run] { LoadGame(run); });
    if (saveStore_ && saveStore_->HasData()) {
        LoadingUI::SetScreenVisible(false);
        if (hasPlayed_) {
            // The same action is passed for both callbacks, so the story loads whichever of them
            // is called.
            if (ads_ && ads_->IsAdAvailable(AdKind::SegmentedInterstitial))
                ads_->ShowAd(AdKind::SegmentedInterstitial, load, load);
            else if (mainMenu_)
                mainMenu_->ShowAd(AdPlacement::PlayStart, [load](bool) { load(); });
            else
                load();
        } else if (mainMenu_) {
            mainMenu_->ShowAd(AdPlacement::Launch, [load](bool) { load(); });
        } else {
            load();
        }
    } else {
        load();
    }
    // Set after the choice above, which has to see the old value. It is also set when no ad was
    // due, so the next start counts as a later one.
    hasPlayed_ = true;
}

void AppController::LoadGame(std::shared_ptr<PlayRun> run) {
    // The save store may have cleared the command id since the save was read.
    const std::shared_ptr<SaveData> current = saveStore_ ? saveStore_->GetData() : nullptr;
    // A save in the store decides even when its command id is empty; falling back to the run's id
    // there would bring back a cleared position. The run's copy counts only when the store has no
    // save.
    const std::optional<std::string> commandId = current ? current->commandId : run->save->commandId;
    // The flag and the hidden loading screen wait for the engine's callback, so a story still
    // loading does not count as playing.
    Action ready = lifetime_.Guard([this] {
        LoadingUI::SetScreenVisible(false);
        playing_ = true;
    });
    if (commandId)
        Engine::Load(*commandId, ready);
    else
        Engine::Load(std::nullopt, std::nullopt, ready);
}

// Keeps the name used by the story and the one shown in the menu the same.
void AppController::UpdatePlayerName(const std::string& name) {
    Engine::GetVariablesForWrite()[kPlayerVariable] = name;
    if (mainMenu_) mainMenu_->SetNickname(name);
}

// --- upload -----------------------------------------------------------------------------------------------

void AppController::UploadSave(Action onDone, bool showNetworkError) {
    // With nothing to send, control falls through to the last line and onDone runs at once.
    // Otherwise it runs after the server's answer, or is handed to the error display when
    // showNetworkError is set.
    if (saveStore_ && saveStore_->HasData() && uploadEnabled_) {
        std::shared_ptr<SaveData> save = saveStore_->GetData();
        if (save && !save->Compare(lastUploadedSave_.get())) {
            // A copy of what goes out, since the live save can change before the answer comes.
            // Recording the copy lets the next call notice such a change.
            auto sent = std::make_shared<SaveData>(*save);
            gameServer_->SaveGameProgress(save, lifetime_.Guard([this, sent, onDone](std::shared_ptr<SaveData> stored) {
                // A save in the answer replaces the local one and is written at once; an answer
                // without one leaves the local save alone.
                if (stored && saveStore_) {
                    saveStore_->SetData(stored);
                    saveStore_->SaveNow();
                }
                // Time and copy are recorded only on success, so after a failure the same save
                // still counts as not uploaded.
                lastUploadTime_ = UnixNow();
                lastUploadedSave_ = sent;
                if (onDone) onDone();
            }),
                                          lifetime_.Guard([this, onDone, showNetworkError](const api::Failure& error) {
                                              if (showNetworkError)
                                                  ShowError(error, onDone);
                                              else if (onDone)
                                                  onDone();
                                          }));
            return;
        }
    }
    if (onDone) onDone();
}

// --- pause, frames --------------------------------------------------------------------------------------

void AppController::ProcessApplicationPause(bool paused) {
    using api::CrashReportMetadata;
    if (!saveStore_) {
        CrashReportMetadata::SetSuspend(paused ? std::optional<std::string_view>("pn") : std::nullopt);
        return;
    }
    // The mark is set before the work and replaced after it, by "pe" on pause and by none on
    // resume. One of these two values therefore means that the work had not finished.
    CrashReportMetadata::SetSuspend(paused ? "ps" : "us");
    if (paused) {
        const int64_t now = UnixNow();
        // Uploads on pause when none has succeeded yet or the last is old enough. The division
        // drops part minutes: 119 seconds count as 1. Network errors are not shown, as the app is
        // leaving the screen.
        if (!lastUploadTime_ || (now - *lastUploadTime_) / 60 >= kPauseUploadMinutes) UploadSave(nullptr, false);
    } else {
        // The refill time may have changed or passed while the app was away, so the timer is set
        // again from a fresh status.
        gameServer_->GetUserStatus(lifetime_.Guard([this](api::UserStatus status) { UpdateRefillTimers(status); }),
                                   [](std::string error) { Log::Error(error); });
        // A story the engine already reports as paused is left alone. Otherwise SetPaused(false)
        // waits for the ad's callback, whatever its result, or runs at once without a menu.
        if (hasPlayed_ && !Engine::IsPaused()) {
            if (mainMenu_)
                mainMenu_->ShowAd(AdPlacement::Back, [](bool) { Engine::SetPaused(false); });
            else
                Engine::SetPaused(false);
        }
    }
    if (mainMenu_) mainMenu_->SetAppPaused(paused);
    CrashReportMetadata::SetSuspend(paused ? std::optional<std::string_view>("pe") : std::nullopt);
}

void AppController::UpdateFrame(float deltaSeconds) {
    if (saveStore_) saveStore_->Update(deltaSeconds);
}

// --- status and timers ------------------------------------------------------------------------------------

void AppController::UpdateStatus(std::optional<api::UserStatus> status, Action onDone) {
    if (!status) return;
    if (services_.minigames) services_.minigames->SetPoints(status->points);
    UpdateRefillTimers(*status);
    // The menu takes over onDone when there is one; otherwise it is called here, so it is not
    // lost.
    if (mainMenu_)
        mainMenu_->UpdateStatus(*status, std::move(onDone));
    else if (onDone)
        onDone();
}

namespace {

// Waits until the refill time has passed, then asks for the refill; the controller's lifetime ends it
// quietly when the controller is gone.
platform::Routine TicketUpdateRoutine(platform::Lifetime::Watch alive, int32_t refillTime,
                                      std::function<void()> onDue) {
    while (true) {
        // Tested after every wait, so a controller that went away during the wait is not called.
        if (!alive) co_return;
        // Worked out from the clock each round instead of adding up the waits, so a late wake-up
        // does not shift the due time.
        const int32_t remaining = refillTime - AppController::UnixNow();
        if (remaining <= 0) {
            onDue();
            co_return;
        }
        // Far from the due time it sleeps a tenth of what is left, which needs few wake-ups and
        // cannot overshoot by itself. If 3000 seconds are above the limit, it sleeps 300, then 270
        // of the remaining 2700. Nearer the time it polls at a fixed step.
        if (remaining > AppController::kRefillLongWaitAbove)
            co_await platform::Seconds{static_cast<double>(remaining / 10)};
        else
            co_await platform::Seconds{AppController::kRefillPollSeconds};
    }
}

} // namespace

// Replaces the running timer with one for the new status. When the time comes, the refill
// request's answer goes through UpdateStatus back to here, which sets the next timer.
void AppController::UpdateRefillTimers(const api::UserStatus& status) {
    // Stopped first, so that two timers do not ask for the same refill.
    if (refillRoutine_) {
        api::RoutineHost::Stop(*refillRoutine_);
        refillRoutine_.reset();
    }
    // Zero or less means that no refill is pending.
    if (status.ticketRefillTime <= 0) return;
    // A time already past gives less than 1 second, which the callee ignores.
    ScheduleTicketRefillNotification(status.ticketRefillTime - UnixNow());
    // The handle is dropped before the request because the routine is ending; the answer comes
    // back to UpdateRefillTimers, which would otherwise stop a finished routine.
    Action onDue = lifetime_.Guard([this] {
        refillRoutine_.reset();
        gameServer_->RequestTicketRefill(
            lifetime_.Guard([this](bool, api::UserStatus newStatus) { UpdateStatus(newStatus, nullptr); }),
            [](std::string error) { Log::Warning("Ticket refill refused: " + error); });
    });
    // The first step runs inside Run: a refill already due is asked for before the handle exists.
    auto ended = std::make_shared<bool>(false);
    // The flag is set before onDue so that it holds even when the routine finishes inside Run. It
    // is shared because the routine works on its own copy of this lambda.
    auto wrapped = [onDue, ended] {
        *ended = true;
        onDue();
    };
    platform::RoutineHandle handle =
        api::RoutineHost::Run(TicketUpdateRoutine(lifetime_.Watcher(), status.ticketRefillTime, wrapped));
    // A routine that ended inside Run has no handle worth keeping, and storing it could overwrite
    // that of a newer timer started by onDue.
    if (!*ended) refillRoutine_ = handle;
}

void AppController::ScheduleTicketRefillNotification(int32_t seconds) {
    if (seconds < 1 || !services_.notifications) return;
    // Cancelling first leaves at most one pending notification under this id. If either text is
    // missing, the old one is gone and no new one is set.
    services_.notifications->Cancel(kTicketRefillNotification);
    if (Localization::HasKey("TICKET_REFILL_TITLE") && Localization::HasKey("TICKET_REFILL_MESSAGE"))
        // The keys are crossed on purpose: the "message" text is the notification's title.
        services_.notifications->Schedule(kTicketRefillNotification,
                                          Localization::GetText(Localization("TICKET_REFILL_TITLE")),
                                          Localization::GetText(Localization("TICKET_REFILL_MESSAGE")), seconds);
}

void AppController::ScheduleWeeklyReminder() {
    if (!services_.notifications) return;
    // Each call starts the delay afresh, so the reminder counts from the latest call.
    services_.notifications->Cancel(kWeeklyReminderNotification);
    if (Localization::HasKey("REMIND_USER_IN_A_WEEK_TITLE") && Localization::HasKey("REMIND_USER_IN_A_WEEK"))
        services_.notifications->Schedule(
            kWeeklyReminderNotification, Localization::GetText(Localization("REMIND_USER_IN_A_WEEK_TITLE")),
            Localization::GetText(Localization("REMIND_USER_IN_A_WEEK")), kWeeklyReminderDelay);
}

} // namespace narravel::app
