/*
 * Drives the text box: the spoken line, the speaker's plate, and the buttons and icon around them.
 * SetText prepares the line and either shows it whole or hands it to a revealer, which Update
 * advances over time and CompleteText finishes early. The presence of the revealer is what marks a
 * line as still being typed. Which of the two text labels is in use is read from their active
 * state, so SetJpTextMode has to run before the text is set.
 */
#include "ui/ingame/game_text_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "modules/content_module.h"
#include "modules/text_layout_util.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/text/text_encoding.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/text_util.h"

namespace narravel::player::ui {

using platform::Label;

float GameTextUI::speakerMinWidth = 0;

Label* GameTextUI::ActiveLabel() const {
    Label* normal = _text.Get();
    if (normal && normal->GetEntity().ActiveSelf()) return normal;
    // If neither label is active the Japanese one is used when it exists, otherwise the normal
    // one, even though it is hidden.
    return _textJp.Get() ? _textJp.Get() : normal;
}

void GameTextUI::SetText(const std::string& text) {
    // Dropped first, so that Update cannot write the previous line over the new one.
    revealer_.reset();
    Label* label = ActiveLabel();
    if (!label) return;
    if (text.empty()) {
        label->SetText("");
        return;
    }
    std::u16string shown = platform::Utf8ToUtf16(text);
    if (IsJpTextShown()) {
        // Wrapping by one character per line cannot make progress: two is the least that wraps.
        const int perLine = std::max(2, _jpCharsPerLine);
        // Wrapping works on plain text, so markup does not count towards the line length. The font
        // is fitted last because it has to measure the final string.
        shown = TextLayoutUtil::WrapText(RichTextRevealer(shown).GetPlainText(), perLine);
        shown = TextUtil::ToNoBreakSpaces(shown);
        FitJpFont(*label, shown);
    }
    if (!UseTypeAnimation || charsPerSecond <= 0) {
        label->SetText(std::u16string_view(shown));
        return;
    }
    label->SetText("");
    revealer_.emplace(std::move(shown));
    revealTime_ = 0;
    shown_ = 0;
    if (revealer_->VisibleLength() <= 0) CompleteText(); // markup only: nothing to type
}

void GameTextUI::FitJpFont(Label& label, std::u16string_view wrapped) {
    const int perLine = std::max(2, _jpCharsPerLine);
    // The reference is the width of one full line at size 16, measured once and kept. Needed sizes
    // follow by proportion: a reference of 320 and a label 640 wide give 640 * 16 / 320 = 32.
    if (jpReferenceWidth_ < 0.001f) {
        const std::u16string probe(static_cast<size_t>(perLine), u'\u3042');
        const int size = label.fontSize;
        label.SetText(std::u16string_view(probe));
        label.fontSize = 16;
        jpReferenceWidth_ = label.preferredWidth();
        label.fontSize = size;
        // The probe string is still in the label here, but SetText replaces it right after the
        // call.
        if (jpReferenceWidth_ < 0.001f) return; // no font: keep the size
    }
    label.rectTransform().ForceUpdateRectTransforms();
    const float width = label.rectTransform().rect().width;
    const int acrossSize = std::clamp(static_cast<int>(width * 16 / jpReferenceWidth_), 8, 200);
    // More lines than the box holds shrink the text, as the normal label's best fit does, so no line is
    // lost below the box. The size is settled on the whole text, so it holds while the text is typed.
    const bool bestFit = label.resizeTextForBestFit;
    const int minSize = label.resizeTextMinSize, maxSize = label.resizeTextMaxSize;
    label.SetText(wrapped);
    // The label's best-fit settings are borrowed for one measurement, with the width-based size as
    // the upper bound, and put back afterwards. The result can be smaller than that size but not
    // larger.
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 8;
    label.resizeTextMaxSize = acrossSize;
    label.fontSize = acrossSize;
    const int fitted = label.cachedBestFitSize();
    label.resizeTextForBestFit = bestFit;
    label.resizeTextMinSize = minSize;
    label.resizeTextMaxSize = maxSize;
    label.fontSize = fitted;
}

void GameTextUI::Update() {
    if (!revealer_) return;
    revealTime_ += GetWorld().GetTime().DeltaTime();
    const int total = revealer_->VisibleLength();
    // The count comes from total elapsed time, not from frames: at 30 characters per second, 0.25
    // seconds give 7. A slow frame reveals several characters at once.
    const int n = std::min(total, static_cast<int>(std::floor(revealTime_ * charsPerSecond)));
    if (n != shown_) {
        shown_ = n;
        if (Label* label = ActiveLabel()) label->SetText(std::u16string_view(revealer_->GetVisibleText(n)));
    }
    // Released only after the last characters were written above; from then on CompleteText
    // returns false.
    if (n >= total) revealer_.reset();
}

// Returns true only if a line was still being typed, which lets a caller tell a press that
// finished the text from one that should do something else.
bool GameTextUI::CompleteText() {
    if (!revealer_) return false;
    if (Label* label = ActiveLabel()) label->SetText(std::u16string_view(revealer_->Text()));
    revealer_.reset();
    return true;
}

void GameTextUI::SetVisible(bool visible) {
    // Finishing the line before hiding means the box holds the whole text when it is shown again.
    if (GetEntity().ActiveSelf() && !visible) CompleteText();
    GetEntity().SetActive(visible);
}

void GameTextUI::SetSpeaker(const std::string& name) {
    platform::RectTransform* box = _speakerBox.Get();
    if (name.empty()) {
        if (box) box->GetEntity().SetActive(false);
        return;
    }
    Label* speaker = _speaker.Get();
    if (!speaker || !box) return;
    speaker->SetText(TextUtil::ToNoBreakSpaces(name));
    box->GetEntity().SetActive(true);
    platform::Image* plate = _speakerBg.Get();
    if (!plate) return;
    platform::RectTransform& plateRect = plate->rectTransform();
    // The plate's first width is taken once, before it is resized below, and is shared by all
    // instances because the member is static.
    if (speakerMinWidth <= 0) speakerMinWidth = plateRect.rect().width;
    speaker->resizeTextForBestFit = false;
    // Measured at the largest size with best fit off, so the width reflects the name itself and
    // not a shrunken version.
    speaker->fontSize = speaker->resizeTextMaxSize;
    const float needed = speaker->preferredWidth() + 2 * speakerPadding;
    const float room = box->rect().width;
    // The plate grows with the name between its first width and its room; a longer name shrinks.
    float width = std::max(needed, speakerMinWidth);
    const bool tooLong = width > room;
    if (tooLong) width = room;
    plateRect.SetSizeDelta({width, plateRect.sizeDelta().y});
    speaker->resizeTextForBestFit = tooLong || needed < speakerMinWidth;
}

void GameTextUI::SetJpTextMode(bool on) {
    if (_text.Get()) _text->GetEntity().SetActive(!on);
    if (_textJp.Get()) _textJp->GetEntity().SetActive(on);
}

bool GameTextUI::IsJpTextShown() const { return _textJp.Get() && _textJp->GetEntity().ActiveSelf(); }

void GameTextUI::SetAutoButtons(bool autoOn) {
    if (_autoOffBtn.Get()) _autoOffBtn->SetActive(!autoOn);
    if (_autoOnBtn.Get()) _autoOnBtn->SetActive(autoOn);
}

void GameTextUI::ShowReadyIcon(bool ready) {
    if (_readyIcon.Get()) _readyIcon->SetActive(ready);
}

void GameTextUI::SetBackgroundAlpha(float alpha) {
    // A NaN would pass through clamp unchanged, so non-finite values become fully opaque instead.
    // Finite ones are limited: 1.5 becomes 1.
    backgroundAlpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    for (platform::Image* image : {_textBg.Get(), _speakerBg.Get()}) {
        if (!image) continue;
        platform::Color c = image->color();
        c.a = backgroundAlpha_;
        image->SetColor(c);
    }
}

void GameTextUI::OnAutoBtn() {
    // The visible button tells the current state: if the "off" button is showing, this press
    // passes true, otherwise false.
    const bool autoOffShown = _autoOffBtn.Get() && _autoOffBtn->ActiveSelf();
    Engine::SetContentMode(autoOffShown, true, true);
}

void GameTextUI::OnCloseBtn() {
    if (!Engine::IsReady()) return;
    if (Content* content = Content::Current()) content->PauseIfReady();
}

} // namespace narravel::player::ui
