/*
 * Gives menu panels two stateless helpers that work on direct children found by name. BindButton
 * turns a name and an action into a shown or hidden button, and RegisterRowLabels walks the rows
 * to register their captions.
 */
#include "ui/menu/menu_panel.h"

#include "platform/core/log.h"
#include "platform/ui/selectable.h"
#include "ui/localization.h"

namespace narravel::player::ui {

using namespace platform;

Entity* MenuPanel::BindButton(Entity* content, const std::string& name, std::function<void()> onClick) {
    Entity* found = nullptr;
    if (content)
        for (Entity* child : content->Children())
            if (child->Name() == name) {
                found = child;
                break;
            }
    if (!found) {
        Log::Warning("Button " + name + " not found");
        return nullptr;
    }
    // An empty action hides the button and leaves its listeners as they were.
    if (!onClick) {
        found->SetActive(false);
        return nullptr;
    }
    found->SetActive(true);
    if (Button* button = found->GetComponent<Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(onClick));
    }
    // Returned even when the entity has no Button component; it is then shown without an action.
    return found;
}

void MenuPanel::RegisterRowLabels(Label* title, Entity* content) {
    if (title) Localization::Register(title);
    if (content)
        for (Entity* row : content->Children())
            for (Entity* child : row->Children())
                if (child->Name() == "Label") {
                    if (Label* l = child->GetComponent<Label>()) Localization::Register(l);
                    // One caption per row: a second "Label" child would not be registered.
                    break;
                }
}

} // namespace narravel::player::ui
