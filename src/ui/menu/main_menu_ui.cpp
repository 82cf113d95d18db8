/*
 * Connects the main-menu buttons to the caller's actions by looking them up by name under the
 * content entity. Awake registers the captions that are localisation keys. SetButton then derives
 * the entity name from the id and shows, hides or rebinds that button, so the names given by the
 * code that builds the view must agree with Name.
 */
#include "ui/menu/main_menu_ui.h"

#include <string>

#include "platform/core/log.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "ui/localization.h"

namespace narravel::player::ui {

using namespace platform;

std::string_view MainMenuUI::Name(ButtonID id) {
    switch (id) {
    case ButtonID::Restart:
        return "Restart";
    case ButtonID::Seasons:
        return "Seasons";
    case ButtonID::Shop:
        return "Shop";
    case ButtonID::Profile:
        return "Profile";
    case ButtonID::Settings:
        return "Settings";
    case ButtonID::Minigame:
        return "Minigame";
    case ButtonID::MoreStories:
        return "MoreStories";
    case ButtonID::Facebook:
        return "Facebook";
    case ButtonID::Twitter:
        return "Twitter";
    case ButtonID::Instagram:
        return "Instagram";
    case ButtonID::VKGroup:
        return "VKGroup";
    }
    return "";
}

void MainMenuUI::Awake() {
    Entity* content = _content.Get();
    if (!content) return;
    // The underscore decides: "MENU_SHOP" is registered as a key, while "Facebook" keeps its text.
    for (Entity* child : content->Children())
        if (Label* caption = child->GetComponentInChildren<Label>(true))
            if (caption->text().find('_') != std::string::npos) Localization::Register(caption);
}

void MainMenuUI::SetButton(ButtonID id, std::function<void()> onClick, bool badge) {
    // ButtonID::Shop gives "BtnShop"; the first direct child with that name is used.
    const std::string name = "Btn" + std::string(Name(id));
    Entity* found = nullptr;
    if (Entity* content = _content.Get())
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
        // Cleared before adding, so binding the same button twice does not run two actions on one
        // click.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(onClick));
    }
    // A button without a "Badge" child simply ignores the flag.
    for (Entity* child : found->Children())
        if (child->Name() == "Badge") {
            child->SetActive(badge);
            break;
        }
}

void MainMenuUI::SetVisible(bool visible) { GetEntity().SetActive(visible); }
bool MainMenuUI::IsVisible() const { return GetEntity().ActiveSelf(); }

} // namespace narravel::player::ui
