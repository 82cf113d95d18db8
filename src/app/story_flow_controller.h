#pragma once
// StoryFlowController: the app's half of playing a drama. It listens to the content module (the reader
// went on, chose, reached a chapter end, a jump to another chapter, an episode end or an AI chat) and to
// the in-game UI (premium choices, what is visible, the backlog), keeps the save position current, and owns
// the road from a chapter's end to the next chapter, the episode end and the game end: the server call
// that closes a chapter and grants its bonus, the end menus, the ticket checks, confirmations and
// restarts. It buys premium choices with rubies and tickets and makes the items bought story variables.
//
//   StoryFlowController flow(analytics, gameUIView);   // once, with the in-game UI view
//   flow.Init(drama, uploadSave, playFromSave, server, menu, saveStore, transcript, updateStatus, showError);
//   ... Init again every time play starts from the save.
//
// Every step that changes progress goes through the game server, which hands back the new save and the
// new user status; the controller then stores the save, clears the transcript, closes the game modals and
// runs playFromSave (which leads to the next Init). Balance shortages never reach the server: the main
// menu's CheckRequiredAssets shows its modal and the step stops. The end menus stay open until a progress
// request succeeds.
//
// Preferences: "lreid" and "lrcid" hold the last episode and chapter numbers (1-based) reported as
// completed, so finishing the same number twice in a row reports it once.
//
// Each move (a jump, a chapter's end, the end menus' steps, a purchase, the menu's restart) is a routine
// started through the controller's lifetime, with the busy indicator on while it waits for the server.
//
// Main thread only. The objects given to Init must outlive the play they are given for; the moves stop
// when the controller goes (the busy indicator goes off with them), and replies that come after are
// dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/client/analytics_service.h"
#include "api/client/game_server.h"
#include "app/story_flow_listener.h"
#include "drama/drama_data.h"
#include "drama/save_data_store.h"
#include "modules/transcript_recorder.h"
#include "platform/core/lifetime.h"
#include "platform/core/pending.h"
#include "platform/core/routine.h"
#include "platform/core/statics.h"
#include "ui/ingame/game_ui_controller.h"

namespace narravel::player::ui {
class GameUIView;
}

namespace narravel::app {

class MainMenuController;

class StoryFlowController {
public:
    using Action = std::function<void()>;
    using SaveData = player::orlenna::SaveData;
    using SavePtr = api::GameServer::SavePtr;

    // The metric names of the story flow.
    struct StoryFlowMetrics {
        static constexpr const char* click = "click";
        static constexpr const char* choice = "choice";
        static constexpr const char* ch_end_url = "ch_end_url";
        static constexpr const char* dr_end_url = "dr_end_url";
    };
    static constexpr const char* kLastEpisodeKey = "lreid";
    static constexpr const char* kLastChapterKey = "lrcid";
    static constexpr const char* kJapanese = "日本語";

    // 1-based numbers of a chapter in the drama; 0 when not found.
    struct ChapterNumbers {
        int episode = 0;
        int chapter = 0;
    };

    // analytics may be null (every report is then skipped); the view is the in-game UI the controller's
    // own GameUIController drives.
    StoryFlowController(api::AnalyticsService* analytics, player::ui::GameUIView* view);
    ~StoryFlowController();
    StoryFlowController(const StoryFlowController&) = delete;
    StoryFlowController& operator=(const StoryFlowController&) = delete;

    void Init(std::shared_ptr<const player::DramaData> drama, Action uploadSave, Action playFromSave,
              api::GameServer* client, MainMenuController* ui, player::orlenna::SaveDataStore* save,
              player::TranscriptRecorder* backlog, std::function<void(api::UserStatus)> updateUserStatus,
              std::function<void(const api::Failure& error, Action onClosed)> showNetworkError);

    // The end menus; onDramaList (and selectSeason) may be null, which hides the button.
    void ShowChapterEnd(bool isFree, Action restart, Action onContinue, Action onDramaList);
    void ShowGameEnd(Action restartChapter, Action restartEpisode, Action selectSeason, Action onDramaList);
    void SetLanguage(const std::string& language);
    bool IsJpTextShown() const;

    player::ui::GameUIController& GameUI() { return *gameUI_; }
    StoryFlowListener* Listener() const { return listener_.get(); }
    // State (tests).
    const std::optional<std::vector<api::LocalProduct>>& localProducts() const { return localProducts_; }
    bool textboxVisible() const { return textboxVisible_; }
    bool choicesVisible() const { return choicesVisible_; }
    bool chapterEndVisible() const { return chapterEndVisible_; }
    bool backlogVisible() const { return backlogVisible_; }

    static ChapterNumbers NumbersOf(const player::DramaData& drama, const std::optional<std::string>& chapterId);

private:
    // Listener callbacks.
    void OnInput(const std::string& nextCommandId);
    bool OnChoiceSelected(const std::string& commandId, const std::string& nextCommandId,
                          const std::string& purchaseId);
    void OnJumpToChapter(const std::string& chapterId);
    int GetPurchasePrice(const std::string& purchaseId);
    void Purchase(const std::string& purchaseId, Action onSuccess);
    void OnBacklogVisible(bool visible);
    bool OnBackKey();

    // The chapter-end road.
    void OnChapterEnd(const std::string& commandId);
    void AfterChapterBonus();
    bool IsLastChapter(const SaveData& save) const;
    bool IsLastEpisode(const SaveData& save) const;
    bool IsFirstChapterOfEpisode(const SaveData& save) const;
    void ShowChapterEndMenu();
    void ShowEpisodeEndMenu(bool withSeasons);
    Action DramaListAction();
    void Complete(const SavePtr& save);
    void RestartGame();

    // The moves through the game server, each a routine started through the lifetime, so that it stops
    // with the controller. What a progress request gives: the new save and, from most, the new status.
    using Moved = std::tuple<SavePtr, std::optional<api::UserStatus>>;
    using Move = std::function<platform::Pending<Moved, api::Failure>(SavePtr save)>;
    platform::Routine JumpTo(std::string chapterId);
    platform::Routine Buy(std::string purchaseId, Action onSuccess);
    platform::Routine EndChapter();
    // The end menus' steps: the ticket check, the confirmation (none without a text), then the move.
    platform::Routine Process(int tickets, const char* confirmTitle, const char* confirmText, Move move);
    platform::Routine ResetProgress();
    void StartMove(platform::Routine move);
    // After a move through the server: its error shown, or the status taken and the new save played.
    void Arrive(const platform::Result<Moved, api::Failure>& moved);
    void ReportCompletion(const ChapterNumbers& numbers, bool lastChapter);

    void UpdateVariables();
    void UpdateHomeButtonVisible();
    const api::LocalProduct* FindProduct(const std::string& purchaseId) const;
    SavePtr CurrentSave() const;
    void ReportMetric(const std::string& key, std::vector<std::string> values);

    api::AnalyticsService* analytics_ = nullptr;
    std::unique_ptr<player::ui::GameUIController> gameUI_;
    std::unique_ptr<StoryFlowListener> listener_;
    std::unique_ptr<StoryFlowListener> retiredListener_;
    platform::SinkToken flowToken_;

    std::shared_ptr<const player::DramaData> drama_;
    Action uploadSave_;
    Action playFromSave_;
    api::GameServer* client_ = nullptr;
    MainMenuController* ui_ = nullptr;
    player::orlenna::SaveDataStore* save_ = nullptr;
    player::TranscriptRecorder* backlog_ = nullptr;
    std::function<void(api::UserStatus)> updateUserStatus_;
    std::function<void(const api::Failure&, Action)> showNetworkError_;
    std::optional<std::vector<api::LocalProduct>> localProducts_;
    bool textboxVisible_ = false;
    bool choicesVisible_ = false;
    bool chapterEndVisible_ = false;
    bool backlogVisible_ = false;
    // Last: replies and menu hooks handed out do nothing once the controller is gone.
    platform::Lifetime lifetime_;
};

} // namespace narravel::app
