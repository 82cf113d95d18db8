#pragma once
// UserSettingsUI: the user-settings panel: the server user id (a tap copies it to the clipboard and shows
// a short notice that fades out) and the buttons to change the name and the language, named "Btn" + the
// ButtonID's name. GeneralSettingsUI holds both that and an embedded game-settings block.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "ui/menu/game_settings_ui.h"

namespace narravel::player::ui {

class UserSettingsUI : public platform::Behaviour {
public:
    enum class ButtonID : int { ChangeName = 0, Language = 1 };
    static std::string_view Name(ButtonID id);

    UserSettingsUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    platform::Ref<platform::Label> _title;
    platform::Ref<platform::Label> _userID;
    platform::Ref<platform::Entity> _content;
    platform::Ref<platform::Entity> _popup;

    // With a callback: shown, its code-added click listeners replaced by the callback; without: hidden.
    void SetButton(ButtonID id, std::function<void()> onClick);
    void SetUserId(const std::string& id);
    // The tap on the id: copies it and shows the notice for 1.5 seconds (the last second fading).
    void OnProfile();
    void SetVisible(bool visible);
    bool IsVisible() const;

    const std::string& UserId() const { return userId_; }
    float PopupTime() const { return popupTime_; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::string userId_;
    float popupTime_ = 0;
};

class GeneralSettingsUI : public UserSettingsUI {
public:
    GeneralSettingsUI() = default;

    platform::Ref<GameSettingsUI> _gameSettings;

    void SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChanged);
    void SetTextAnimation(bool on, std::function<void(bool)> onChanged);
};

} // namespace narravel::player::ui
