/*
 * Draws the story UI out of plain widgets and serves the Content module as both its UI and its
 * flow handler. Create builds the widgets under an inactive root; enabling it installs the object
 * in Content, which then calls in with lines, choices, popups and chapter ends. Update reveals the
 * current line bit by bit and times how long a choice or popup has been open. When answering for
 * the reader, it presses the same buttons a tap would, so both ways run the same callbacks.
 */
#include "player/player_content_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "modules/content_module.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/text/text_encoding.h"
#include "platform/ui/ui_builder.h"
#include "ui/localization.h"

namespace narravel::player {
namespace {

using namespace platform;

constexpr Color kBoxColor{0.13f, 0.15f, 0.26f, 0.92f};
constexpr Color kPlateColor{0.45f, 0.22f, 0.55f, 1};
constexpr Color kChoiceColor{0.22f, 0.5f, 0.36f, 1};
constexpr Color kPopupButtonColor{0.25f, 0.45f, 0.85f, 1};
constexpr float kChoiceHeight = 120, kChoiceSpacing = 28, kChoiceCentreY = 180;

LabelSetup Text(int size, TextAnchor anchor, Color color = Color::White()) {
    LabelSetup s;
    s.fontSize = size;
    s.alignment = anchor;
    s.color = color;
    return s;
}

// Fixed texts are localisation keys; without a table they show as written.
Label* Localized(Label* label) {
    ui::Localization::Register(label);
    return label;
}

// "[2.07 s] ": the frame-clock time, so a headless log shows when things happened.
std::string Stamp(const World& world) {
    char text[32];
    std::snprintf(text, sizeof text, "[%.2f s] ", world.GetTime().UnscaledTime());
    return text;
}

std::string Said(const std::string& speaker, const std::string& text) {
    return speaker.empty() ? text : speaker + ": " + text;
}

} // namespace

PlayerContentUI* PlayerContentUI::Create(World& world, Camera* camera, Options options) {
    UIBuilder::EnsureEventSystem(world);
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Story UI", camera, {.sortingOrder = 10});
    // Built while inactive: it installs itself on enabling, and the content module talks to it at once.
    Entity& root = canvas->GetEntity();
    root.SetActive(false);
    auto* view = root.AddComponent<PlayerContentUI>();
    view->options_ = std::move(options);
    view->Build(root);
    root.SetActive(true);
    return view;
}

void PlayerContentUI::Build(Entity& root) {
    root_ = &root;
    // Text box: full width but a margin, at the bottom; the name plate sits on its top-left edge.
    boxImage_ = UIBuilder::CreateImage(root, "TextBox", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-60, 380}}, kBoxColor);
    textBox_ = &boxImage_->GetEntity();
    // Sizes are relative to the box: 100 less in height, shifted down by 14, leaves 64 above the
    // text and 36 below. That clears the name plate, whose lower 42 reach into the box.
    line_ = UIBuilder::CreateLabel(*textBox_, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -14}, {-90, -100}}, "",
                                   Text(46, TextAnchor::UpperLeft));
    plateImage_ =
        UIBuilder::CreateImage(*textBox_, "NamePlate", {{0, 1}, {0, 1}, {0, 0.5f}, {36, 0}, {380, 84}}, kPlateColor);
    namePlate_ = &plateImage_->GetEntity();
    speaker_ =
        UIBuilder::CreateLabel(*namePlate_, "Speaker", UIRect::Stretch(10), "", Text(42, TextAnchor::MiddleCenter));
    readyIcon_ =
        &UIBuilder::CreateImage(*textBox_, "Ready", {{1, 0}, {1, 0}, {1, 0}, {-40, 34}, {30, 30}}, {1, 0.85f, 0.4f, 1})
             ->GetEntity();
    Button* autoButton = UIBuilder::CreateButton(*textBox_, "BtnAuto", {{1, 1}, {1, 1}, {1, 0.5f}, {-36, 0}, {170, 64}},
                                                 "AUTO", {0.2f, 0.22f, 0.3f, 1}, Text(32, TextAnchor::MiddleCenter));
    Entity* autoText = autoButton->GetEntity().Find("Text");
    // autoLabel_ may stay null when the button has no such child; ShowAutoMode then does nothing.
    autoLabel_ = autoText ? autoText->GetComponent<Label>() : nullptr;
    if (autoLabel_) Localized(autoLabel_);
    ShowAutoMode(false); // the content module tells when it switches auto mode on
    autoButton->onClick.AddListener([] {
        // The module is looked up at each press, as there may be none at that moment. The label's
        // colour isn't touched here; it changes when ShowAutoMode is called.
        if (Content* content = Content::Current()) content->SetAutoMode(!content->GetAutoMode());
    });
    // Taps on the text box read on: only its buttons belong to the UI.
    for (platform::Graphic* g : std::initializer_list<platform::Graphic*>{boxImage_, line_, plateImage_, speaker_,
                                                                          readyIcon_->GetComponent<Image>()})
        g->raycastTarget = false;
    textBox_->SetActive(false);
    readyIcon_->SetActive(false);

    choiceArea_ = UIBuilder::CreateObject(root, "Choices", UIRect::Stretch());

    endText_ = UIBuilder::CreateLabel(root, "EndText", UIRect::At({0, 300}, {1000, 160}), "",
                                      Text(64, TextAnchor::MiddleCenter, {1, 0.9f, 0.6f, 1}));
    // The text lies over the area where choices are centred, so it must not catch their presses.
    endText_->raycastTarget = false;
    endText_->GetEntity().SetActive(false);
}

void PlayerContentUI::OnEnable() {
    Content::SetUI(this);
    Content::SetFlowHandler(this);
}

void PlayerContentUI::OnDisable() {
    // Cleared only while still set to this object, so that a view which installed itself later
    // isn't removed by the earlier one going away.
    if (Content::GetUI() == this) Content::SetUI(nullptr);
    if (Content::GetFlowHandler() == this) Content::SetFlowHandler(nullptr);
}

void PlayerContentUI::Update() {
    const float dt = GetWorld().GetTime().DeltaTime();
    if (revealer_ && !IsTextComplete()) {
        // The fraction is carried from frame to frame: at a speed of 10 and frames of 0.25 s,
        // revealed_ goes 2.5, then 5, and 2, then 5 characters show. The label is only set again
        // when the whole number changes.
        revealed_ += dt * options_.revealSpeed;
        const int count = std::min(revealer_->VisibleLength(), static_cast<int>(std::floor(revealed_)));
        if (count != shownCount_) {
            shownCount_ = count;
            line_->SetText(std::u16string_view(revealer_->GetVisibleText(count)));
        }
    }
    if (!questions_.empty() || !popups_.empty()) {
        // Counts while anything waits for an answer and restarts from 0 once nothing does, so a
        // new choice gets the full delay.
        interactionTime_ += dt;
        if (options_.answerForReader && interactionTime_ >= options_.answerDelay) AnswerForReader();
    } else {
        interactionTime_ = 0;
    }
}

// --- text box ---------------------------------------------------------------------------------------------

void PlayerContentUI::SetTextBoxVisible(bool visible) {
    // The line is finished before hiding; otherwise Update, which runs on the root and not on the
    // box, would go on revealing it unseen.
    if (!visible) CompleteText();
    textBox_->SetActive(visible);
}

void PlayerContentUI::SetText(const std::string& speaker, const std::string& text) {
    speaker_->SetText(speaker);
    namePlate_->SetActive(!speaker.empty());
    lineText_ = text;
    revealed_ = 0;
    // Both counters must go back to 0, or a new line shorter than the last would count as complete
    // at once.
    shownCount_ = 0;
    if (text.empty()) {
        // No revealer means complete, so an empty line has nothing to wait for. It isn't logged
        // either.
        revealer_.reset();
        line_->SetText("");
        return;
    }
    revealer_.emplace(Utf8ToUtf16(text));
    line_->SetText(std::u16string_view(revealer_->GetVisibleText(0)));
    Log::Info(Stamp(GetWorld()) + "line: " + Said(speaker, text));
}

void PlayerContentUI::SetTextBoxAlpha(float alpha) {
    // Clamping would let NaN through, so anything not finite becomes fully opaque. The factor
    // scales each colour's own alpha: 0.5 makes the box 0.46. Text, icon and button keep theirs.
    alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    boxImage_->SetColor({kBoxColor.r, kBoxColor.g, kBoxColor.b, kBoxColor.a * alpha_});
    plateImage_->SetColor({kPlateColor.r, kPlateColor.g, kPlateColor.b, kPlateColor.a * alpha_});
}

// Jumps to the end of the reveal; both counters move along so that the next Update has nothing
// left to show.
void PlayerContentUI::CompleteText() {
    if (!revealer_ || IsTextComplete()) return;
    revealed_ = static_cast<float>(revealer_->VisibleLength());
    shownCount_ = revealer_->VisibleLength();
    line_->SetText(std::u16string_view(revealer_->Text()));
}

bool PlayerContentUI::IsTextComplete() { return !revealer_ || shownCount_ >= revealer_->VisibleLength(); }

void PlayerContentUI::ShowAutoMode(bool autoMode) {
    if (autoLabel_) autoLabel_->SetColor(autoMode ? Color{1, 0.85f, 0.4f, 1} : Color{0.6f, 0.6f, 0.65f, 1});
}

void PlayerContentUI::ShowReadyIcon(bool ready) { readyIcon_->SetActive(ready); }

bool PlayerContentUI::TextBoxShown() const { return textBox_->ActiveSelf(); }
std::string PlayerContentUI::SpeakerShown() const { return speaker_->text(); }
std::string PlayerContentUI::LineShown() const { return lineText_; }

// --- choices ----------------------------------------------------------------------------------------------

void PlayerContentUI::ClearQuestions() {
    // The list holds plain pointers, so it is emptied together with the buttons; Update and
    // AnswerForReader go by it.
    for (Button* button : questions_)
        button->GetEntity().Destroy();
    questions_.clear();
}

// The second string is ignored. A press reports the choice but doesn't remove the buttons; they
// stay until ClearQuestions. The index is the position in the current list, counted from 0, which
// is also what --choose refers to.
void PlayerContentUI::AddQuestion(const std::string& text, const std::string&, Callback onChoice) {
    const size_t index = questions_.size();
    Button* button = UIBuilder::CreateButton(*choiceArea_, "Choice", UIRect::At({}, {860, kChoiceHeight}), text,
                                             kChoiceColor, Text(44, TextAnchor::MiddleCenter));
    button->onClick.AddListener([this, index, text, onChoice = std::move(onChoice)] {
        Log::Info(Stamp(GetWorld()) + "chose " + std::to_string(index) + ": " + text);
        if (onChoice) onChoice();
    });
    questions_.push_back(button);
    // Each addition moves the earlier buttons too, as the column is centred as a whole.
    LayoutQuestions();
    Log::Info(Stamp(GetWorld()) + "choice offered " + std::to_string(index) + ": " + text);
}

void PlayerContentUI::LayoutQuestions() {
    const float n = static_cast<float>(questions_.size());
    // Upper edge of the column. One button sits at 180; with two, top is 180 + (240 + 28) / 2 =
    // 314 and the centres are 254 and 106, again 180 on average.
    const float top = kChoiceCentreY + (n * kChoiceHeight + (n - 1) * kChoiceSpacing) / 2;
    for (size_t i = 0; i < questions_.size(); ++i) {
        auto& rect = *questions_[i]->GetEntity().GetComponent<RectTransform>();
        rect.SetAnchoredPosition(
            {0, top - kChoiceHeight / 2 - static_cast<float>(i) * (kChoiceHeight + kChoiceSpacing)});
    }
}

// --- popups -----------------------------------------------------------------------------------------------

void PlayerContentUI::ShowPopup(const std::string& title, const std::string& text, std::vector<std::string> captions,
                                std::vector<Callback> callbacks) {
    // Takes one or two captions and a callback slot for each, which may be empty. A single button
    // is 400 wide and centred; two are 340 wide at -200 and 200, which leaves 60 between them.
    Entity* popup = UIBuilder::CreateObject(*root_, "Popup", UIRect::Stretch());
    UIBuilder::CreateBackdrop(*popup);
    Image* dialog =
        UIBuilder::CreateImage(*popup, "Dialog", UIRect::At({0, 100}, {860, 520}), {0.95f, 0.95f, 0.97f, 1});
    Entity& d = dialog->GetEntity();
    const Color ink{0.1f, 0.1f, 0.14f, 1};
    UIBuilder::CreateLabel(d, "Title", UIRect::TopLeft({40, 30}, {780, 70}), title,
                           Text(48, TextAnchor::MiddleCenter, ink));
    UIBuilder::CreateLabel(d, "Message", UIRect::TopLeft({40, 120}, {780, 240}), text,
                           Text(40, TextAnchor::UpperCenter, ink));
    Popup entry{popup, {}};
    const float width = captions.size() > 1 ? 340.0f : 400.0f;
    for (size_t i = 0; i < captions.size(); ++i) {
        const float x = captions.size() > 1 ? (i == 0 ? -200.0f : 200.0f) : 0.0f;
        Button* button =
            UIBuilder::CreateButton(d, "Btn" + captions[i], {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 40}, {width, 100}},
                                    captions[i], kPopupButtonColor, Text(42, TextAnchor::MiddleCenter));
        // Only the label is localised; the object's name and the log keep the caption as passed
        // in.
        if (auto* caption = button->GetEntity().Find("Text")) Localized(caption->GetComponent<Label>());
        // Each callback at most once, and the popup goes with the press.
        button->onClick.AddListener([this, popup, callback = callbacks[i], caption = captions[i]] {
            Log::Info(Stamp(GetWorld()) + "popup answered: " + caption);
            // Closing comes before the callback, so a popup that the callback opens is the newest
            // in the list and this one no longer counts as open.
            ClosePopup(popup);
            if (callback) callback();
        });
        entry.buttons.push_back(button);
    }
    popups_.push_back(std::move(entry));
}

void PlayerContentUI::ClosePopup(Entity* root) {
    for (auto it = popups_.begin(); it != popups_.end(); ++it) {
        if (it->root != root) continue;
        root->Destroy();
        popups_.erase(it);
        // Has to return here, since erasing has invalidated the iterator. A root that isn't in the
        // list is left alone.
        return;
    }
}

// Drops the popups unanswered: none of their callbacks run.
void PlayerContentUI::CloseModals() {
    for (Popup& popup : popups_)
        popup.root->Destroy();
    popups_.clear();
}

void PlayerContentUI::ShowMessage(const std::string& title, const std::string& text, Callback onOk) {
    Log::Info(Stamp(GetWorld()) + "popup: " + title + ": " + text);
    ShowPopup(title, text, {"OK"}, {std::move(onOk)});
}

void PlayerContentUI::ShowYesNo(const std::string& title, const std::string& text, Callback onYes, Callback onNo) {
    Log::Info(Stamp(GetWorld()) + "yes/no popup: " + title + ": " + text);
    ShowPopup(title, text, {"Yes", "No"}, {std::move(onYes), std::move(onNo)});
}

void PlayerContentUI::ShowBanner(std::shared_ptr<Texture>, Callback, Callback onClose) {
    Log::Info(Stamp(GetWorld()) + "banner: not shown by this view, closed");
    // Reported as closed at once, so whoever waits for the banner can go on; the other callback
    // isn't called.
    if (onClose) onClose();
}

// Makes one press per call and restarts the delay, so answers follow each other at that pace.
// Popups come first, the newest before older ones, with the first button (OK or Yes); a choice
// list waits until they are gone.
void PlayerContentUI::AnswerForReader() {
    interactionTime_ = 0;
    if (!popups_.empty()) {
        Popup& popup = popups_.back();
        if (!popup.buttons.empty()) popup.buttons.front()->Press();
        return;
    }
    if (questions_.empty()) return;
    size_t pick = 0;
    if (nextAnswer_ < options_.answers.size()) {
        // One answer is used up per choice list, even when it doesn't fit. With answers 1,5 and
        // lists of two buttons, the first list gets button 1, the second a warning and button 0,
        // and later ones button 0 without a warning.
        const int wanted = options_.answers[nextAnswer_++];
        if (wanted >= 0 && static_cast<size_t>(wanted) < questions_.size()) {
            pick = static_cast<size_t>(wanted);
        } else {
            Log::Warning(Stamp(GetWorld()) + "--choose answer " + std::to_string(wanted) + " is not offered (" +
                         std::to_string(questions_.size()) + " choices): taking the first");
        }
    }
    questions_[pick]->Press();
}

// --- story flow -------------------------------------------------------------------------------------------

void PlayerContentUI::ShowEndText(const std::string& text) {
    endText_->SetText(text);
    Localized(endText_);
    endText_->GetEntity().SetActive(true);
}

void PlayerContentUI::OnInput(const std::string&) {}

bool PlayerContentUI::OnChoice(const std::string&, const std::string&, const std::string&) { return true; }

void PlayerContentUI::OnChapterEnd(const std::string&) {
    Log::Info(Stamp(GetWorld()) + "chapter end");
    ShowEndText("End of chapter");
}

// Without a handler there is nowhere to go on to, so the jump ends like an ordinary chapter end.
void PlayerContentUI::OnJumpToChapter(const std::string&, const std::string& nextChapterId) {
    Log::Info(Stamp(GetWorld()) + "jump to chapter " + nextChapterId);
    if (onJumpToChapter)
        onJumpToChapter(nextChapterId);
    else
        ShowEndText("End of chapter");
}

void PlayerContentUI::OnEpisodeEnd(const std::string&) {
    Log::Info(Stamp(GetWorld()) + "episode end");
    ShowEndText("End of episode");
}

void PlayerContentUI::OnPauseChanged(bool paused) { Log::Info(paused ? "paused" : "resumed"); }

void PlayerContentUI::StartAIChat(const std::string&, const std::string& profile, ChatType, int,
                                  std::function<void()> onDone) {
    Log::Info(Stamp(GetWorld()) + "AI chat with " + profile + ": not available in this view, skipped");
    // Called straight away, within this call, so that the story goes on past the chat.
    if (onDone) onDone();
}

} // namespace narravel::player
