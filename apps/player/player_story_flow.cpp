/*
 * Runs a story chapter around the in-game UI and its modals, and turns what happens there into log
 * lines, end menus and chapter changes. Create builds the view and modal root first, then enabling
 * the component installs the flow handler and the UI controller. From there the content module
 * calls the On... handlers, which open an end menu or pass on a jump, and the menu callbacks meet
 * in PlayChapter, which calls onJumpToChapter. Update separately watches for waiting dialogs and
 * choices, logs dialogs and, when told to, presses buttons after a shared delay timer runs out.
 * The end menus depend on the chapter list and playing id last given to SetChapters.
 */
#include "player/player_story_flow.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "modules/content_module.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_builder.h"
#include "ui/ingame/question_ui.h"
#include "ui/localization.h"
#include "ui/modals/modal_scene.h"
#include "ui/modals/shown_dialog.h"

namespace narravel::player {
namespace {

using namespace platform;

// With no speaker the text stands alone, without a stray colon: "Mia" and "Hi" give "Mia: Hi", an
// empty speaker gives "Hi".
std::string Said(const std::string& speaker, const std::string& text) {
    return speaker.empty() ? text : speaker + ": " + text;
}

} // namespace

PlayerStoryFlow* PlayerStoryFlow::Create(World& world, Camera* camera, Options options) {
    // Built while inactive: it installs its sinks on enabling, and the content module talks to them at once.
    Entity* entity = world.CreateEntity("Story Flow");
    entity->SetActive(false);
    auto* flow = entity->AddComponent<PlayerStoryFlow>();
    flow->options_ = std::move(options);
    flow->Build(world, camera);
    // Activation comes last because OnEnable hands view_ to the controller, and view_ is null
    // until Build has run.
    entity->SetActive(true);
    return flow;
}

PlayerStoryFlow::~PlayerStoryFlow() {
    // The engine was given the address of a member, so it has to be withdrawn before that member
    // is destroyed.
    if (transcriptRegistered_) Engine::UnregisterModule(&transcript_);
}

void PlayerStoryFlow::Build(World& world, Camera* camera) {
    // The dialogs' fixed labels are localisation keys: without a language table of the app's, English.
    if (!ui::Localization::HasTable()) ui::Localization::SetI18N(ui::ModalTexts::English());
    view_ = ui::GameUIView::Build(world, camera);
    // Needs the finished view, since the modal root is attached to it.
    modals_ = ui::GameModalRoot::Attach(*view_);
}

// PlayChapter does not change playingId_, so whoever handles onJumpToChapter has to call this
// again with the new id, or the menus keep working from the old chapter. If playingId is in none
// of the episodes, a chapter end counts as the last one and no next episode is found.
void PlayerStoryFlow::SetChapters(std::vector<std::vector<std::string>> episodes, std::string playingId) {
    episodes_ = std::move(episodes);
    playingId_ = std::move(playingId);
}

size_t PlayerStoryFlow::PopupCount() const {
    const ui::GameModalUI* root = modals_ ? modals_->Root() : nullptr;
    return root ? root->Count() : 0;
}

void PlayerStoryFlow::OnEnable() {
    flowToken_ = Content::InstallFlowHandler(*this);
    controller_ = std::make_unique<ui::GameUIController>(view_);
    controller_->SetListener(this);
    // An empty text is not logged as a line.
    controller_->trace.onText = [this](const std::string& speaker, const std::string& text) {
        if (!text.empty()) Log::Info(Stamp() + "line: " + Said(speaker, text));
    };
    controller_->trace.onChoiceOffered = [this](size_t index, const std::string& text, int) {
        Log::Info(Stamp() + "choice offered " + std::to_string(index) + ": " + text);
    };
    controller_->trace.onChoiceTaken = [this](size_t index, const std::string& text) {
        Log::Info(Stamp() + "chose " + std::to_string(index) + ": " + text);
    };
    // OnDisable leaves the transcript registered, so this flag keeps a second enabling from
    // registering the same module again. Only the destructor unregisters it.
    if (!transcriptRegistered_) {
        Engine::RegisterModule(&transcript_, true, 0);
        transcriptRegistered_ = true;
    }
}

void PlayerStoryFlow::OnDisable() {
    // The controller goes first and the flow handler after it, the reverse of OnEnable.
    controller_.reset();
    flowToken_.Release();
}

std::string PlayerStoryFlow::Stamp() const {
    char text[32];
    std::snprintf(text, sizeof text, "[%.2f s] ", GetWorld().GetTime().UnscaledTime());
    return text;
}

bool PlayerStoryFlow::TextBoxShown() const {
    return view_ && view_->_textBox.Get() && view_->_textBox->GetEntity().ActiveSelf();
}

std::string PlayerStoryFlow::SpeakerShown() const {
    auto* box = view_ ? view_->_textBox.Get() : nullptr;
    // An inactive speaker box reports an empty name, even if its label still holds text from an
    // earlier line.
    if (!box || !box->_speakerBox.Get() || !box->_speakerBox->GetEntity().ActiveSelf()) return {};
    return box->_speaker.Get() ? box->_speaker->text() : std::string();
}

void PlayerStoryFlow::Update() {
    auto* questions = view_ ? view_->_questions.Get() : nullptr;
    const bool waiting = PopupCount() > 0 || (questions && !questions->Items().empty());
    if (!waiting) {
        // Resetting while nothing waits gives the next dialog or list its full delay.
        interactionTime_ = 0;
        return;
    }
    LogShownDialog();
    interactionTime_ += GetWorld().GetTime().DeltaTime();
    // With a delay of 1.0 and frames of 0.25 s, the fourth waiting frame answers.
    if (options_.answerForReader && interactionTime_ >= options_.answerDelay) AnswerForReader();
}

// --- listener -----------------------------------------------------------------------------------------------

int PlayerStoryFlow::GetChoicePrice(const std::string&) { return 0; }

void PlayerStoryFlow::PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess) {
    Log::Info(Stamp() + "purchase " + purchaseId + ": granted (no shop in this player)");
    // Runs before this call returns, so the caller must be ready for the success callback to
    // arrive inside its own request.
    if (onSuccess) onSuccess();
}

std::string PlayerStoryFlow::GetBacklogText() { return transcript_.GetText(); }

void PlayerStoryFlow::OnBacklogVisible(bool visible) {
    // A repeated notice with the same state is dropped, so the engine's pause is set only when the
    // backlog really opens or closes.
    if (visible == backlogShown_) return;
    backlogShown_ = visible;
    Engine::SetPaused(visible);
}

Button* PlayerStoryFlow::AgreeingButton() const {
    if (Button* button = modals_->DefaultButton()) return button;
    // The game-end menu agrees with going on to the next episode, when there is one.
    const ui::GameModalUI* root = modals_->Root();
    if (!modals_->GameEndShown() || !root || !root->_gameEnd.Get()) return nullptr;
    Entity* season = root->_gameEnd->_selectSeason.Get();
    // Null on a game-end menu has a meaning: AnswerForReader then leaves the menu open unless an
    // answer from the list names a button.
    return season && season->ActiveInHierarchy() ? season->GetComponent<Button>() : nullptr;
}

// Once per modal request, when its view has started (its fixed labels are in the reader's language).
void PlayerStoryFlow::LogShownDialog() {
    const ui::GameModalUI* root = modals_ ? modals_->Root() : nullptr;
    if (!root || !root->HasModals()) return;
    // The address serves only to tell one request from the next and is never dereferenced.
    const void* top = root->Top().get();
    if (top == loggedDialog_) return;
    const auto dialog = ui::ReadShownDialog(root->GetEntity(), AgreeingButton());
    if (!dialog) return;
    // Returning before loggedDialog_ is set means the next Update tries again, until the visible
    // views have started.
    for (const auto* view : root->GetEntity().GetComponentsInChildren<ui::ModalView>())
        if (view->IsVisible() && !view->HasStarted()) return;
    loggedDialog_ = top;
    Log::Info(Stamp() + "dialog shown: " + dialog->Describe());
}

void PlayerStoryFlow::AnswerForReader() {
    // Reset before anything is tried, so an attempt that presses nothing also waits a full delay
    // before the next one.
    interactionTime_ = 0;
    // Dialogs go before choices: while one is up, the choice list is not touched.
    if (PopupCount() > 0) {
        const ui::GameModalUI* root = modals_->Root();
        const auto dialog = root ? ui::ReadShownDialog(root->GetEntity(), AgreeingButton()) : std::nullopt;
        if (!dialog) return;
        Button* button = nullptr;
        if (nextDialogAnswer_ < options_.dialogAnswers.size()) {
            // The entry is used up even when no such button exists, so later entries stay matched
            // to later dialogs.
            const int wanted = options_.dialogAnswers[nextDialogAnswer_++];
            button = dialog->ButtonAt(wanted);
            if (!button)
                Log::Warning(Stamp() + "--answer " + std::to_string(wanted) + " is not offered (" +
                             std::to_string(dialog->buttons.size()) + " buttons on " + dialog->name +
                             "): taking the first");
        }
        // Nobody answers the end of the story for the reader unless told to.
        if (!button && modals_->GameEndShown() && !AgreeingButton()) {
            // The menu stays up and this point is reached again after each delay; the flag keeps
            // the message to one per menu.
            if (!gameEndLeftOpen_) Log::Info(Stamp() + "the story is over: the game-end menu stays open");
            gameEndLeftOpen_ = true;
            return;
        }
        if (!button) button = dialog->ButtonAt(0);
        if (button) {
            // The name is logged before the press, because pressing can run a menu callback that
            // closes the dialog.
            Log::Info(Stamp() + "dialog answered: " + button->GetEntity().Name());
            button->Press();
        }
        return;
    }
    // Update calls this only while something waits, so with no popup up the questions view exists
    // and has items.
    const auto& items = view_->_questions->Items();
    if (items.empty()) return;
    size_t pick = 0;
    // With answers {2, 5} and lists of three choices, the first list takes index 2, the second
    // warns about 5 and takes 0, and the third takes 0 silently because the answers are used up.
    if (nextAnswer_ < options_.answers.size()) {
        const int wanted = options_.answers[nextAnswer_++];
        if (wanted >= 0 && static_cast<size_t>(wanted) < items.size()) {
            pick = static_cast<size_t>(wanted);
        } else {
            Log::Warning(Stamp() + "--choose answer " + std::to_string(wanted) + " is not offered (" +
                         std::to_string(items.size()) + " choices): taking the first");
        }
    }
    if (Button* button = items[pick]->GetComponent<Button>()) button->Press();
}

// The result points into episodes_ and is valid only until SetChapters replaces the list. Null
// means the playing chapter is in no episode.
const std::vector<std::string>* PlayerStoryFlow::PlayingEpisode() const {
    for (const auto& episode : episodes_)
        if (std::find(episode.begin(), episode.end(), playingId_) != episode.end()) return &episode;
    return nullptr;
}

std::string PlayerStoryFlow::NextEpisodeStart() const {
    bool after = false;
    for (const auto& episode : episodes_) {
        // Tested before the flag is updated, so the playing episode never returns itself. With {a,
        // b}, {}, {c} and a playing, the empty episode is skipped and c is returned.
        if (after && !episode.empty()) return episode.front();
        after = after || std::find(episode.begin(), episode.end(), playingId_) != episode.end();
    }
    return {};
}

// --- end menus ----------------------------------------------------------------------------------------------

// The menus answer once (GameModalRoot), and each answer closes them before the next chapter starts.

void PlayerStoryFlow::ShowChapterEndMenu() {
    const std::vector<std::string>* episode = PlayingEpisode();
    auto it =
        episode ? std::find(episode->begin(), episode->end(), playingId_) : std::vector<std::string>::const_iterator();
    // The order of the tests matters: the iterator is advanced only once it is known to point at a
    // chapter. In {a, b, c}, playing b moves it to c and shows the menu, while playing c reaches
    // the end.
    if (!episode || it == episode->end() || ++it == episode->end()) {
        // The episode's last chapter: its end is the episode's end.
        Log::Info(Stamp() + "the episode's last chapter is over");
        ShowGameEndMenu();
        return;
    }
    Log::Info(Stamp() + "chapter-end menu");
    modals_->CloseAll();
    auto restart = [this] { PlayChapter(playingId_, "restart chapter"); };
    // The next id is copied into the callback, since the iterator would dangle if SetChapters
    // replaced the list while the menu is up. Restart instead reads playingId_ when pressed.
    auto next = [this, id = *it] { PlayChapter(id, "continue"); };
    // Restarting is free here (no tickets in this player); there is no drama list to go back to.
    modals_->ShowChapterEnd(true, restart, next, nullptr);
}

void PlayerStoryFlow::ShowGameEndMenu() {
    const std::string nextEpisode = NextEpisodeStart();
    Log::Info(Stamp() + (nextEpisode.empty() ? "game-end menu" : "episode-end menu"));
    modals_->CloseAll();
    auto restartChapter = [this] { PlayChapter(playingId_, "restart chapter"); };
    auto restartEpisode = [this] {
        const std::vector<std::string>* episode = PlayingEpisode();
        PlayChapter(!episode || episode->empty() ? playingId_ : episode->front(), "restart episode");
    };
    // No season list in this player: the season button goes on to the next episode. No drama list.
    ui::GameModalPort::Callback nextSeason;
    // Without a later episode the callback stays empty.
    if (!nextEpisode.empty()) nextSeason = [this, nextEpisode] { PlayChapter(nextEpisode, "next episode"); };
    gameEndLeftOpen_ = false;
    modals_->ShowGameEnd(restartChapter, restartEpisode, std::move(nextSeason), nullptr);
}

void PlayerStoryFlow::PlayChapter(const std::string& chapterId, const char* why) {
    // The menus close before the checks, so they are gone even when there is no chapter to play.
    modals_->CloseAll();
    if (chapterId.empty() || !onJumpToChapter) {
        Log::Warning(Stamp() + std::string(why) + ": no chapter to play");
        return;
    }
    Log::Info(Stamp() + why + ": chapter " + chapterId);
    onJumpToChapter(chapterId);
}

// --- story flow ---------------------------------------------------------------------------------------------

void PlayerStoryFlow::OnInput(const std::string&) {}

bool PlayerStoryFlow::OnChoice(const std::string&, const std::string&, const std::string&) { return true; }

void PlayerStoryFlow::OnChapterEnd(const std::string&) {
    Log::Info(Stamp() + "chapter end");
    ShowChapterEndMenu();
}

void PlayerStoryFlow::OnJumpToChapter(const std::string&, const std::string& nextChapterId) {
    Log::Info(Stamp() + "jump to chapter " + nextChapterId);
    // With no jump handler set, the jump is treated like a chapter end, so the reader still gets a
    // menu.
    if (onJumpToChapter)
        onJumpToChapter(nextChapterId);
    else
        ShowChapterEndMenu();
}

void PlayerStoryFlow::OnEpisodeEnd(const std::string&) {
    Log::Info(Stamp() + "episode end");
    ShowGameEndMenu();
}

void PlayerStoryFlow::OnPauseChanged(bool paused) { Log::Info(paused ? "paused" : "resumed"); }

void PlayerStoryFlow::StartAIChat(const std::string&, const std::string& profile, ChatType, int,
                                  std::function<void()> onDone) {
    Log::Info(Stamp() + "AI chat with " + profile + ": not available in this player, skipped");
    // The chat is skipped but still reported as done, so a caller waiting on the callback can go
    // on.
    if (onDone) onDone();
}

} // namespace narravel::player
