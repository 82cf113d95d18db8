#pragma once
// GameTextUI: the in-game text box. The speaker's name sits in a name plate sized to the name (never
// narrower than the width it had for the first name, never wider than its room: a longer name shrinks to
// fit); the line is revealed like a typewriter at `charsPerSecond`, with markup kept balanced while it
// types. In Japanese mode the line loses its markup, is wrapped to `_jpCharsPerLine` characters and its
// font size is fitted so that that many full-width characters fill the label.
//
// Fields are set by the view's builder function (game_ui_view_builder.cpp). The controller calls the
// operations on behalf of the content module; the reveal advances in Update. Main thread only.
#include <optional>
#include <string>

#include "modules/rich_text_revealer.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace narravel::player::ui {

class GameTextUI : public platform::Behaviour {
public:
    GameTextUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    platform::Ref<platform::RectTransform> _speakerBox; // room of the name plate; hidden without a speaker
    platform::Ref<platform::Image> _textBg;
    platform::Ref<platform::Image> _speakerBg;
    platform::Ref<platform::Label> _speaker;
    platform::Ref<platform::Label> _text;
    platform::Ref<platform::Label> _textJp;
    int _jpCharsPerLine = 18;
    platform::Ref<platform::Entity> _autoOnBtn;
    platform::Ref<platform::Entity> _autoOffBtn;
    platform::Ref<platform::Entity> _readyIcon;
    bool UseTypeAnimation = true;
    float charsPerSecond = 100;
    // Left and right inner margin of the name plate around the name.
    float speakerPadding = 48;

    void SetText(const std::string& text);
    void SetSpeaker(const std::string& name);
    // True when a running reveal was ended (the whole text is shown).
    bool CompleteText();
    void SetVisible(bool visible);
    void SetJpTextMode(bool on);
    bool IsJpTextShown() const;
    void SetAutoButtons(bool autoOn);
    void ShowReadyIcon(bool ready);
    void SetBackgroundAlpha(float alpha);
    void OnAutoBtn();
    void OnCloseBtn();

    bool IsRevealing() const { return revealer_.has_value(); }
    platform::Label* ActiveLabel() const;
    // The first-seen name plate width, shared by all text boxes (reset for tests).
    static float speakerMinWidth;

protected:
    void Update() override;

private:
    // Fits the label's font to `_jpCharsPerLine` characters across, then shrinks it until every line of
    // `wrapped` fits the label's height.
    void FitJpFont(platform::Label& label, std::u16string_view wrapped);

    std::optional<RichTextRevealer> revealer_;
    float revealTime_ = 0;
    int shown_ = -1;
    float backgroundAlpha_ = 1;
    float jpReferenceWidth_ = 0;
};

} // namespace narravel::player::ui
