/*
 * Turns the content module's calls into calls on the view's text box, question panel and modal
 * root, and tells the listener when the text box, choices or backlog show or hide. Content calls
 * in once the constructor has installed the object; the view calls in through one handler, which
 * is how a tap on the backlog button reaches the listener. A picked choice passes a price check,
 * and possibly a purchase, before the story's callback runs. The view's parts and the listener may
 * be null, so calls look them up afresh.
 */
#include "ui/ingame/game_ui_controller.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "modules/content_module.h"
#include "platform/core/log.h"
#include "ui/ingame/backlog_ui.h"
#include "ui/ingame/game_modal_port.h"
#include "ui/ingame/game_text_ui.h"
#include "ui/ingame/game_ui_listener.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/ingame/question_ui.h"

namespace narravel::player::ui {

namespace {

// True for an empty string as well, because all_of finds no character that fails. Characters are
// taken as unsigned char since isspace is undefined for negative values, which UTF-8 bytes can
// give as plain char.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

GameUIController::GameUIController(GameUIView* view) : view_(view) {
    if (!view_) platform::Log::Error("GameUIController: no in-game UI view; the story UI shows nothing");
    if (view_) view_->OnBacklogVisible = [this](bool visible) { OnBacklogVisible(visible); };
    // Installed last, so that view_ and the backlog handler are in place before content can call
    // in.
    uiToken_ = Content::InstallUI(*this);
}

GameUIController::~GameUIController() {
    // The view's destructor clears Instance, so a view that has already gone fails this comparison
    // and is not dereferenced.
    if (view_ && GameUIView::Instance == view_) view_->OnBacklogVisible = nullptr;
    uiToken_.Release();
}

// --- ContentUI ----------------------------------------------------------------------------------------------

void GameUIController::SetTextBoxVisible(bool visible) {
    if (GameTextUI* box = view_ ? view_->_textBox.Get() : nullptr) box->SetVisible(visible);
    if (listener_) listener_->OnTextBoxVisible(visible);
}

void GameUIController::SetText(const std::string& speaker, const std::string& text) {
    // Traced before the box is looked up, so a line that has nowhere to be shown still reaches the
    // trace.
    if (trace.onText) trace.onText(speaker, text);
    GameTextUI* box = view_ ? view_->_textBox.Get() : nullptr;
    if (!box) return;
    box->SetSpeaker(speaker);
    box->SetText(text);
}

void GameUIController::SetTextBoxAlpha(float alpha) {
    if (GameTextUI* box = view_ ? view_->_textBox.Get() : nullptr) box->SetBackgroundAlpha(alpha);
}

void GameUIController::CompleteText() {
    if (GameTextUI* box = view_ ? view_->_textBox.Get() : nullptr) box->CompleteText();
}

bool GameUIController::IsTextComplete() {
    GameTextUI* box = view_ ? view_->_textBox.Get() : nullptr;
    // No box means nothing is left to reveal, so the answer is true; false would hold up a caller
    // that waits for the line to finish.
    return !box || !box->IsRevealing();
}

void GameUIController::ShowAutoMode(bool autoMode) {
    if (GameTextUI* box = view_ ? view_->_textBox.Get() : nullptr) box->SetAutoButtons(autoMode);
}

void GameUIController::ShowReadyIcon(bool ready) {
    if (GameTextUI* box = view_ ? view_->_textBox.Get() : nullptr) box->ShowReadyIcon(ready);
}

void GameUIController::ClearQuestions() {
    // Restarts the numbering, so the first choice of the next group is traced as index 0 again.
    choiceCount_ = 0;
    if (QuestionUI* questions = view_ ? view_->_questions.Get() : nullptr) {
        questions->Clear();
        questions->SetVisible(false);
    }
    if (listener_) listener_->OnChoicesVisible(false);
}

void GameUIController::AddQuestion(const std::string& text, const std::string& purchaseID, Callback onChoice) {
    QuestionUI* questions = view_ ? view_->_questions.Get() : nullptr;
    // Counted even without a panel, so traced indexes follow the order of the AddQuestion calls
    // since the last ClearQuestions.
    const size_t index = choiceCount_++;
    if (questions) questions->SetVisible(true);
    int price = 0;
    if (listener_) {
        listener_->OnChoicesVisible(true);
        price = listener_->GetChoicePrice(purchaseID);
    } else {
        platform::Log::Warning("A choice arrived before the story-flow listener was installed: shown free (\"" + text +
                               "\")");
    }
    if (trace.onChoiceOffered) trace.onChoiceOffered(index, text, price);
    if (!questions) return;
    // The closures around the story's callback are copied on their way through ProcessQuestion;
    // behind a shared pointer the copies use one callback instead of duplicating it and its
    // captures.
    auto shared = std::make_shared<Callback>(std::move(onChoice));
    questions->AddChoice(text, price, [this, index, text, purchaseID, shared] {
        // The price on the button is not reused: ProcessQuestion asks again at the tap, so a
        // choice whose price has since dropped to 0 is taken without a purchase.
        ProcessQuestion(purchaseID, [this, index, text, shared] {
            if (trace.onChoiceTaken) trace.onChoiceTaken(index, text);
            if (*shared) (*shared)();
        });
    });
}

// Runs onComplete once the listener's price is below 1, and buys first if it is not. With a price
// of 30 the first pass starts a purchase; its success calls this method again, and if the price is
// now 0, onComplete runs. A price still above 0 starts another purchase. After a failed purchase
// the choice stays untaken.
void GameUIController::ProcessQuestion(const std::string& purchaseId, const Callback& onComplete) {
    // Without a listener nothing can be bought: the choice is taken as free.
    if (!listener_ || listener_->GetChoicePrice(purchaseId) < 1) {
        onComplete();
        return;
    }
    // Both arguments are references, so the closure copies them: the purchase may succeed after
    // this call has returned.
    listener_->PurchaseChoice(purchaseId, [this, purchaseId, onComplete] { ProcessQuestion(purchaseId, onComplete); });
}

void GameUIController::CloseModals() {
    if (GameModalPort* modal = view_ ? view_->_modal : nullptr) modal->CloseAll();
}

void GameUIController::ShowMessage(const std::string& title, const std::string& text, Callback onOk) {
    if (GameModalPort* modal = view_ ? view_->_modal : nullptr) return modal->ShowMessage(title, text, std::move(onOk));
    platform::Log::Warning("No modal root for the message \"" + title + "\": answered OK");
    // Answers before ShowMessage returns, so the caller must be ready for its callback to run at
    // once. onOk is still intact, as it is moved only on the branch that returns.
    if (onOk) onOk();
}

void GameUIController::ShowYesNo(const std::string& title, const std::string& text, Callback onYes, Callback onNo) {
    if (GameModalPort* modal = view_ ? view_->_modal : nullptr)
        return modal->ShowYesNoModal(title, text, std::move(onYes), std::move(onNo));
    platform::Log::Warning("No modal root for the question \"" + title + "\": answered no");
    if (onNo) onNo();
}

void GameUIController::ShowBanner(std::shared_ptr<platform::Texture> image, Callback onClick, Callback onClose) {
    if (GameModalPort* modal = view_ ? view_->_modal : nullptr)
        return modal->ShowBannerModal(std::move(image), std::move(onClick), std::move(onClose));
    platform::Log::Warning("No modal root for a banner: closed");
    // onClick is dropped, since there is no banner to tap.
    if (onClose) onClose();
}

// --- IRenderLayer ------------------------------------------------------------------------------------------

int GameUIController::GetRenderDepth() { return view_ ? view_->GetDrawOrder() : 0; }

void GameUIController::RenderInto(platform::RenderTexture& target) {
    if (view_) view_->RenderTo(target);
}

void GameUIController::SetVisible(bool visible) {
    if (view_) view_->SetVisible(visible);
}

// --- story flow --------------------------------------------------------------------------------------------

void GameUIController::ShowChapterEnd(bool restartFree, Callback onRestart, Callback onContinue, Callback onDramaList) {
    if (GameModalPort* modal = view_ ? view_->_modal : nullptr)
        modal->ShowChapterEnd(restartFree, std::move(onRestart), std::move(onContinue), std::move(onDramaList));
}

void GameUIController::ShowGameEnd(Callback onRestartChapter, Callback onRestartEpisode, Callback onSelectSeason,
                                   Callback onDramaList) {
    if (GameModalPort* modal = view_ ? view_->_modal : nullptr)
        modal->ShowGameEnd(std::move(onRestartChapter), std::move(onRestartEpisode), std::move(onSelectSeason),
                           std::move(onDramaList));
}

bool GameUIController::TryCloseTopModal() {
    GameModalPort* modal = view_ ? view_->_modal : nullptr;
    // Also false without a modal root, which to the caller looks the same as having nothing to
    // close.
    return modal && modal->TryCloseTopmost();
}

void GameUIController::HideBacklog() {
    if (view_) view_->HideBacklog();
}

void GameUIController::SetJpTextMode(bool on) {
    if (view_) view_->SetJpTextMode(on);
}

bool GameUIController::IsJpTextShown() const { return view_ && view_->IsJpTextShown(); }

// Handles the view's backlog events. True is a request, not a report: the text is fetched from the
// listener and opens the panel only if it is not blank. False is just passed on. view_ needs no
// test, since the constructor gives this handler only to a view that exists.
void GameUIController::OnBacklogVisible(bool visible) {
    if (!listener_) return;
    if (!visible) {
        listener_->OnBacklogVisible(false);
        return;
    }
    const std::string text = listener_->GetBacklogText();
    if (IsBlank(text)) {
        listener_->OnBacklogVisible(false);
        return;
    }
    view_->ShowBacklog(text);
    listener_->OnBacklogVisible(true);
}

} // namespace narravel::player::ui
