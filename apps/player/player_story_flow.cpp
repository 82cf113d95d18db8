#include "player/player_story_flow.h"

#include <cstdio>

#include "engine/engine.h"
#include "modules/content_module.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_builder.h"
#include "ui/ingame/question_ui.h"
#include "ui/localization.h"
#include "ui/rounded_corners.h"

namespace narravel::player {
namespace {

using namespace platform;

constexpr Color kDialogColor{0.97f, 0.96f, 0.98f, 1};
constexpr Color kInk{0.12f, 0.11f, 0.18f, 1};
constexpr Color kPopupButtonColor{0.78f, 0.36f, 0.52f, 1};

LabelSetup Text(int size, TextAnchor anchor, Color color = Color::White()) {
    LabelSetup s;
    s.fontSize = size;
    s.alignment = anchor;
    s.color = color;
    return s;
}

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
    entity->SetActive(true);
    return flow;
}

PlayerStoryFlow::~PlayerStoryFlow() {
    if (transcriptRegistered_) Engine::UnregisterModule(&transcript_);
}

void PlayerStoryFlow::Build(World& world, Camera* camera) {
    view_ = ui::GameUIView::Build(world, camera);
    view_->_modal = this;
    // Popups and closing texts above the in-game UI.
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Game Modals", camera, {.sortingOrder = 20});
    overlay_ = &canvas->GetEntity();
    endText_ = UIBuilder::CreateLabel(*overlay_, "EndText", UIRect::At({0, 300}, {1000, 160}), "",
                                      Text(64, TextAnchor::MiddleCenter, {1, 0.9f, 0.6f, 1}));
    endText_->raycastTarget = false;
    endText_->GetEntity().SetActive(false);
}

void PlayerStoryFlow::OnEnable() {
    flowToken_ = Content::InstallFlowHandler(*this);
    controller_ = std::make_unique<ui::GameUIController>(view_);
    controller_->SetListener(this);
    controller_->trace.onText = [this](const std::string& speaker, const std::string& text) {
        if (!text.empty()) Log::Info(Stamp() + "line: " + Said(speaker, text));
    };
    controller_->trace.onChoiceOffered = [this](size_t index, const std::string& text, int) {
        Log::Info(Stamp() + "choice offered " + std::to_string(index) + ": " + text);
    };
    controller_->trace.onChoiceTaken = [this](size_t index, const std::string& text) {
        Log::Info(Stamp() + "chose " + std::to_string(index) + ": " + text);
    };
    if (!transcriptRegistered_) {
        Engine::RegisterModule(&transcript_, true, 0);
        transcriptRegistered_ = true;
    }
}

void PlayerStoryFlow::OnDisable() {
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
    if (!box || !box->_speakerBox.Get() || !box->_speakerBox->GetEntity().ActiveSelf()) return {};
    return box->_speaker.Get() ? box->_speaker->text() : std::string();
}

void PlayerStoryFlow::Update() {
    auto* questions = view_ ? view_->_questions.Get() : nullptr;
    const bool waiting = !popups_.empty() || (questions && !questions->Items().empty());
    if (!waiting) {
        interactionTime_ = 0;
        return;
    }
    interactionTime_ += GetWorld().GetTime().DeltaTime();
    if (options_.answerForReader && interactionTime_ >= options_.answerDelay) AnswerForReader();
}

// --- listener -----------------------------------------------------------------------------------------------

int PlayerStoryFlow::GetChoicePrice(const std::string&) { return 0; }

void PlayerStoryFlow::PurchaseChoice(const std::string& purchaseId, std::function<void()> onSuccess) {
    Log::Info(Stamp() + "purchase " + purchaseId + ": granted (no shop in this player)");
    if (onSuccess) onSuccess();
}

std::string PlayerStoryFlow::GetBacklogText() { return transcript_.GetText(); }

void PlayerStoryFlow::OnBacklogVisible(bool visible) {
    if (visible == backlogShown_) return;
    backlogShown_ = visible;
    Engine::SetPaused(visible);
}

// --- modal root ---------------------------------------------------------------------------------------------

void PlayerStoryFlow::ShowPopup(const std::string& title, const std::string& text, std::vector<std::string> captions,
                                std::vector<Callback> callbacks) {
    Entity* popup = UIBuilder::CreateObject(*overlay_, "Popup", UIRect::Stretch());
    UIBuilder::CreateBackdrop(*popup);
    Image* dialog = UIBuilder::CreateImage(*popup, "Dialog", UIRect::At({0, 100}, {860, 520}), kDialogColor);
    dialog->GetEntity().AddComponent<ui::RoundedCorners>(40);
    Entity& d = dialog->GetEntity();
    UIBuilder::CreateLabel(d, "Title", UIRect::TopLeft({40, 30}, {780, 70}), title,
                           Text(48, TextAnchor::MiddleCenter, kInk));
    UIBuilder::CreateLabel(d, "Message", UIRect::TopLeft({40, 120}, {780, 240}), text,
                           Text(40, TextAnchor::UpperCenter, kInk));
    Popup entry{popup, {}};
    const float width = captions.size() > 1 ? 340.0f : 400.0f;
    for (size_t i = 0; i < captions.size(); ++i) {
        const float x = captions.size() > 1 ? (i == 0 ? -200.0f : 200.0f) : 0.0f;
        Button* button =
            UIBuilder::CreateButton(d, "Btn" + captions[i], {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 40}, {width, 100}},
                                    captions[i], kPopupButtonColor, Text(42, TextAnchor::MiddleCenter));
        button->GetEntity().AddComponent<ui::RoundedCorners>(50);
        if (auto* caption = button->GetEntity().Find("Text"))
            ui::Localization::Register(caption->GetComponent<Label>());
        // Each callback at most once, and the popup goes with the press.
        button->onClick.AddListener([this, popup, callback = callbacks[i], caption = captions[i]] {
            Log::Info(Stamp() + "popup answered: " + caption);
            ClosePopup(popup);
            if (callback) callback();
        });
        entry.buttons.push_back(button);
    }
    popups_.push_back(std::move(entry));
}

void PlayerStoryFlow::ClosePopup(Entity* root) {
    for (auto it = popups_.begin(); it != popups_.end(); ++it) {
        if (it->root != root) continue;
        root->Destroy();
        popups_.erase(it);
        return;
    }
}

void PlayerStoryFlow::CloseAll() {
    for (Popup& popup : popups_)
        popup.root->Destroy();
    popups_.clear();
}

bool PlayerStoryFlow::TryCloseTopmost() { return false; }

void PlayerStoryFlow::ShowMessage(const std::string& title, const std::string& text, Callback onOK) {
    Log::Info(Stamp() + "popup: " + title + ": " + text);
    ShowPopup(title, text, {"OK"}, {std::move(onOK)});
}

void PlayerStoryFlow::ShowYesNoModal(const std::string& title, const std::string& text, Callback onYes, Callback onNo) {
    Log::Info(Stamp() + "yes/no popup: " + title + ": " + text);
    ShowPopup(title, text, {"Yes", "No"}, {std::move(onYes), std::move(onNo)});
}

void PlayerStoryFlow::ShowBannerModal(std::shared_ptr<Texture>, Callback, Callback onCancel) {
    Log::Info(Stamp() + "banner: not shown by this player, closed");
    if (onCancel) onCancel();
}

void PlayerStoryFlow::ShowChapterEnd(bool, Callback, Callback, Callback) { ShowEndText("End of chapter"); }

void PlayerStoryFlow::ShowGameEnd(Callback, Callback, Callback, Callback) { ShowEndText("End of episode"); }

void PlayerStoryFlow::AnswerForReader() {
    interactionTime_ = 0;
    if (!popups_.empty()) {
        Popup& popup = popups_.back();
        if (!popup.buttons.empty()) popup.buttons.front()->Press();
        return;
    }
    const auto& items = view_->_questions->Items();
    if (items.empty()) return;
    size_t pick = 0;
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

// --- story flow ---------------------------------------------------------------------------------------------

void PlayerStoryFlow::ShowEndText(const std::string& text) {
    endText_->SetText(text);
    ui::Localization::Register(endText_);
    endText_->GetEntity().SetActive(true);
}

void PlayerStoryFlow::OnInput(const std::string&) {}

bool PlayerStoryFlow::OnChoice(const std::string&, const std::string&, const std::string&) { return true; }

void PlayerStoryFlow::OnChapterEnd(const std::string&) {
    Log::Info(Stamp() + "chapter end");
    ShowEndText("End of chapter");
}

void PlayerStoryFlow::OnJumpToChapter(const std::string&, const std::string& nextChapterId) {
    Log::Info(Stamp() + "jump to chapter " + nextChapterId);
    if (onJumpToChapter)
        onJumpToChapter(nextChapterId);
    else
        ShowEndText("End of chapter");
}

void PlayerStoryFlow::OnEpisodeEnd(const std::string&) {
    Log::Info(Stamp() + "episode end");
    ShowEndText("End of episode");
}

void PlayerStoryFlow::OnPauseChanged(bool paused) { Log::Info(paused ? "paused" : "resumed"); }

void PlayerStoryFlow::StartAIChat(const std::string&, const std::string& profile, ChatType, int,
                                  std::function<void()> onDone) {
    Log::Info(Stamp() + "AI chat with " + profile + ": not available in this player, skipped");
    if (onDone) onDone();
}

} // namespace narravel::player
