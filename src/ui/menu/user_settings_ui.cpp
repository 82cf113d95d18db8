/*
 * Finds the panel's buttons and row labels by entity name, and runs the notice that follows a
 * copied user id. OnProfile starts the notice by setting popupTime_; Update counts that down, uses
 * the remaining seconds directly as the opacity and hides the popup at zero.
 */
#include "ui/menu/user_settings_ui.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/clipboard.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "ui/localization.h"

namespace narravel::player::ui {

using namespace platform;

namespace {
// Half a second at full opacity plus the one-second fade.
constexpr float kNoticeSeconds = 1.5f;
} // namespace

std::string_view UserSettingsUI::Name(ButtonID id) {
    switch (id) {
    case ButtonID::ChangeName:
        return "ChangeName";
    case ButtonID::Language:
        return "Language";
    }
    // Reached only by a value outside the enum; SetButton would then look for plain "Btn".
    return "";
}

void UserSettingsUI::Awake() {
    if (Label* title = _title.Get()) Localization::Register(title);
    if (Entity* content = _content.Get())
        for (Entity* row : content->Children())
            for (Entity* child : row->Children())
                if (child->Name() == "Label") {
                    if (Label* l = child->GetComponent<Label>()) Localization::Register(l);
                    // Only the first child called "Label" in a row is considered, even if it has
                    // no Label component.
                    break;
                }
}

void UserSettingsUI::SetButton(ButtonID id, std::function<void()> onClick) {
    // Only direct children of _content are searched, so ChangeName needs an entity "BtnChangeName"
    // right below it. Without one the callback is dropped.
    const std::string name = "Btn" + std::string(Name(id));
    Entity* content = _content.Get();
    Entity* found = nullptr;
    if (content)
        for (Entity* child : content->Children())
            if (child->Name() == name) {
                found = child;
                break;
            }
    if (!found) {
        Log::Warning("Button " + name + " not found");
        return;
    }
    if (!onClick) {
        found->SetActive(false);
        return;
    }
    found->SetActive(true);
    if (Button* button = found->GetComponent<Button>()) {
        // Clearing first keeps repeated calls from stacking callbacks, so a press does not run an
        // old one too.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(onClick));
    }
}

void UserSettingsUI::SetUserId(const std::string& id) {
    userId_ = id;
    if (Label* l = _userID.Get()) l->SetText("UserID: " + id);
}

void UserSettingsUI::OnProfile() {
    // Copies the bare id, without the "UserID: " prefix of the label. Another tap while the notice
    // shows sets the full time again.
    Clipboard::SetText(userId_);
    popupTime_ = kNoticeSeconds;
    if (Entity* popup = _popup.Get()) popup->SetActive(true);
}

void UserSettingsUI::Update() {
    if (popupTime_ <= 0) return;
    popupTime_ -= static_cast<float>(GetWorld().GetTime().DeltaTime());
    Entity* popup = _popup.Get();
    if (!popup) return;
    if (popupTime_ <= 0) popup->SetActive(false);
    // Above 1 the notice is simply opaque; the last second fades it out.
    if (Image* picture = popup->GetComponent<Image>()) picture->SetAlpha(popupTime_);
    if (Label* text = popup->GetComponentInChildren<Label>(true)) text->SetAlpha(popupTime_);
}

void UserSettingsUI::SetVisible(bool visible) { GetEntity().SetActive(visible); }
bool UserSettingsUI::IsVisible() const { return GetEntity().ActiveSelf(); }

// Without the embedded block the value and its callback are dropped silently.
void GeneralSettingsUI::SetSlider(GameSettingsUI::SliderID id, float value, std::function<void(float)> onChanged) {
    if (GameSettingsUI* g = _gameSettings.Get()) g->SetSlider(id, value, std::move(onChanged));
}

void GeneralSettingsUI::SetTextAnimation(bool on, std::function<void(bool)> onChanged) {
    if (GameSettingsUI* g = _gameSettings.Get()) g->SetTextAnimation(on, std::move(onChanged));
}

} // namespace narravel::player::ui
