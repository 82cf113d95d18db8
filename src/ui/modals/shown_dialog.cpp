/*
 * Finds the visible view under a panel and walks its active objects once to take a snapshot of
 * what they show. `buttons` and `captions` run in parallel, entry for entry, so any change of
 * order must be made to both. Texts and captions are copies, but the button pointers are borrowed
 * from the entity tree and must not be used after their objects are gone.
 */
#include "ui/modals/shown_dialog.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {
namespace {

using platform::Button;
using platform::Entity;
using platform::Label;

std::string Quoted(const std::string& text) { return "\"" + platform::Log::Escaped(text) + "\""; }

// Depth first over the shown objects: labels outside buttons are texts, a button's labels its caption.
void Collect(const Entity& entity, ShownDialog& dialog) {
    // An inactive object ends the walk for everything below it.
    if (!entity.ActiveInHierarchy()) return;
    if (auto* button = entity.GetComponent<Button>()) {
        std::string caption;
        for (Label* label : entity.GetComponentsInChildren<Label>())
            if (!label->text().empty()) caption += (caption.empty() ? "" : " ") + label->text();
        // Pushed even when the caption is empty, so that both lists keep the same length. Two
        // labels "Buy" and "5" give the caption "Buy 5".
        dialog.buttons.push_back(button);
        dialog.captions.push_back(std::move(caption));
        // Stopping here keeps a button's labels out of `texts`.
        return;
    }
    if (auto* label = entity.GetComponent<Label>(); label && !label->text().empty())
        dialog.texts.push_back(label->text());
    for (const Entity* child : entity.Children())
        if (child) Collect(*child, dialog);
}

} // namespace

std::string ShownDialog::Describe() const {
    std::string line = name;
    for (const std::string& text : texts)
        line += " " + Quoted(text);
    for (size_t i = 0; i < captions.size(); ++i)
        line += " [" + std::to_string(i) + "] " + Quoted(captions[i]);
    return line;
}

Button* ShownDialog::ButtonAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < buttons.size() ? buttons[static_cast<size_t>(index)] : nullptr;
}

std::optional<ShownDialog> ReadShownDialog(const Entity& panel, const Button* agreeing) {
    if (!panel.ActiveInHierarchy()) return std::nullopt;
    const ModalView* shown = nullptr;
    // The loop does not stop at a match: with several visible views, the last one listed is taken.
    for (const ModalView* view : panel.GetComponentsInChildren<ModalView>())
        if (view->IsVisible() && view->GetEntity().ActiveInHierarchy()) shown = view;
    if (!shown) return std::nullopt;
    ShownDialog dialog;
    dialog.name = shown->GetEntity().Name();
    Collect(shown->GetEntity(), dialog);
    const auto it = std::find(dialog.buttons.begin(), dialog.buttons.end(), agreeing);
    if (agreeing && it != dialog.buttons.end() && it != dialog.buttons.begin()) {
        const auto at = it - dialog.buttons.begin();
        // Brings the agreeing button to the front and keeps the others in order: A, B, C with C
        // agreeing becomes C, A, B. The captions get the same turn.
        std::rotate(dialog.buttons.begin(), it, it + 1);
        std::rotate(dialog.captions.begin(), dialog.captions.begin() + at, dialog.captions.begin() + at + 1);
    }
    return dialog;
}

} // namespace narravel::player::ui
