#pragma once
// GameSettingsUI: the game-settings panel (three sliders and the text-animation toggle). It holds no
// settings of its own: the caller binds each slider and the toggle to a current value and a callback.
// Rows of `_content` hold their caption as a direct child "Label" (a localisation key) and their slider as
// a direct child "Slider" + the SliderID's name (SliderMainVolume ...).
#include <functional>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace narravel::player::ui {

class GameSettingsUI : public platform::Behaviour {
public:
    enum class SliderID : int { MainVolume = 0, TextBackgroundAlpha = 1, AutoModeSpeed = 2 };
    static std::string_view Name(SliderID id);

    GameSettingsUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    platform::Ref<platform::Label> _title;
    platform::Ref<platform::Entity> _content;
    platform::Ref<platform::Toggle> _textAnimation; // may be absent

    // Every row with that slider: the value first, then its code-added listeners replaced by one that
    // passes each new value to the callback.
    void SetSlider(SliderID id, float value, std::function<void(float)> onChanged);
    // Sets the toggle without reporting the change to any callback, then keeps the callback.
    void SetTextAnimation(bool on, std::function<void(bool)> onChanged);
    // The toggle's handler: reported only while the panel is active in the hierarchy.
    void OnAnimationToggle(bool value);
    void SetVisible(bool visible);
    bool IsVisible() const;

protected:
    void Awake() override;

private:
    std::function<void(bool)> onTextAnimationChanged_;
};

} // namespace narravel::player::ui
