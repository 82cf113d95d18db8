/*
 * Binds the settings rows to the caller's values and callbacks by searching the content tree for
 * child names. Awake registers the captions for localisation. SetSlider hands its callback
 * straight to the matching sliders, while SetTextAnimation keeps its own in a field that
 * OnAnimationToggle calls when the toggle changes. Both setters put the value in before the new
 * callback is attached, so binding does not report back to the caller.
 */
#include "ui/menu/game_settings_ui.h"

#include <string>

#include "platform/ui/slider.h"
#include "ui/localization.h"

namespace narravel::player::ui {

using namespace platform;

std::string_view GameSettingsUI::Name(SliderID id) {
    switch (id) {
    case SliderID::MainVolume:
        return "MainVolume";
    case SliderID::TextBackgroundAlpha:
        return "TextBackgroundAlpha";
    case SliderID::AutoModeSpeed:
        return "AutoModeSpeed";
    }
    // Reached only for a value outside the enumerators; SetSlider would then search for a child
    // called plain "Slider".
    return "";
}

void GameSettingsUI::Awake() {
    if (Label* title = _title.Get()) Localization::Register(title);
    if (Entity* content = _content.Get())
        for (Entity* row : content->Children())
            for (Entity* child : row->Children())
                if (child->Name() == "Label") {
                    if (Label* l = child->GetComponent<Label>()) Localization::Register(l);
                    break;
                }
}

void GameSettingsUI::SetSlider(SliderID id, float value, std::function<void(float)> onChanged) {
    Entity* content = _content.Get();
    if (!content) return;
    const std::string name = "Slider" + std::string(Name(id));
    for (Entity* row : content->Children())
        for (Entity* child : row->Children()) {
            if (child->Name() != name) continue;
            if (Slider* slider = child->GetComponent<Slider>()) {
                slider->SetValue(value);
                slider->onValueChanged.RemoveAllListeners();
                if (onChanged) slider->onValueChanged.AddListener(onChanged);
            }
            // Ends the search of this row only; the outer loop goes on to bind the same slider in
            // other rows.
            break;
        }
}

void GameSettingsUI::SetTextAnimation(bool on, std::function<void(bool)> onChanged) {
    // Cleared first because SetIsOn can lead to OnAnimationToggle, which would pass the value to
    // the previous callback.
    onTextAnimationChanged_ = nullptr;
    if (Toggle* toggle = _textAnimation.Get()) toggle->SetIsOn(on);
    onTextAnimationChanged_ = std::move(onChanged);
}

void GameSettingsUI::OnAnimationToggle(bool value) {
    if (GetEntity().ActiveInHierarchy() && onTextAnimationChanged_) onTextAnimationChanged_(value);
}

void GameSettingsUI::SetVisible(bool visible) { GetEntity().SetActive(visible); }
bool GameSettingsUI::IsVisible() const { return GetEntity().ActiveSelf(); }

} // namespace narravel::player::ui
