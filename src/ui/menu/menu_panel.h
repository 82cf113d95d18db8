#pragma once
// MenuPanel: what the menu panels share: their buttons found by name among the content's children and bound
// to one action each, and their row labels registered for localisation.
#include <functional>
#include <string>

#include "platform/core/entity.h"
#include "platform/ui/label.h"

namespace narravel::player::ui {

struct MenuPanel {
    // The button named `name` among content's children and bound to onClick: shown with onClick as its only
    // listener, or hidden when there is no action. Returns it shown, or null (hidden, or not found: logged).
    static platform::Entity* BindButton(platform::Entity* content, const std::string& name,
                                        std::function<void()> onClick);
    // The title and the "Label" child of every row under content, registered for localisation.
    static void RegisterRowLabels(platform::Label* title, platform::Entity* content);
};

} // namespace narravel::player::ui
