#pragma once
// ShownDialog: the dialog on top of a modal root as a reader sees it, for runs without a reader (headless
// players and apps) that log what is shown and press a dialog's buttons as a reader would.
#include <optional>
#include <string>
#include <vector>

namespace narravel::platform {
class Button;
class Entity;
} // namespace narravel::platform

namespace narravel::player::ui {

struct ShownDialog {
    std::string name;                       // the dialog view's object name
    std::vector<std::string> texts;         // its shown labels outside the buttons, in tree order (title first)
    std::vector<platform::Button*> buttons; // its shown buttons: the agreeing one first, then in tree order
    std::vector<std::string> captions;      // each button's caption, as shown

    // One line: `<name> "text" "text" [0] "caption" [1] "caption"`.
    std::string Describe() const;
    // The button of index `index` in `buttons`, or none.
    platform::Button* ButtonAt(int index) const;
};

// The visible dialog view under `panel` (a modal root's object), or none. `agreeing` (may be null) is the
// button a reader who agrees presses; it comes first in the list when it belongs to the dialog.
std::optional<ShownDialog> ReadShownDialog(const platform::Entity& panel, const platform::Button* agreeing);

} // namespace narravel::player::ui
