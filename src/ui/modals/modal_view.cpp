/*
 * Keeps a dialog view's wanted state in `visible_` and lets the fade carry it out. `SetVisible`
 * may come before `Awake`, so both bind the fade if that is still undone. Showing a view for the
 * first time can therefore run its start, which applies the flag already stored.
 */
#include "ui/modals/modal_view.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/ui/label.h"
#include "ui/localization.h"

namespace narravel::player::ui {

void ModalView::Awake() {
    if (!fade_.IsBound()) fade_.Bind(GetEntity(), 0.92f);
    if (viewStarted_) return;
    viewStarted_ = true;
    OnViewStart();
}

// Unscaled time keeps the fade running at its own pace when the game's time is slowed or stopped.
void ModalView::Update() { fade_.Step(GetWorld().GetTime().UnscaledDeltaTime()); }

void ModalView::SetVisible(bool visible) {
    visible_ = visible;
    ApplyVisible();
}

void ModalView::ApplyVisible() {
    if (!fade_.IsBound()) fade_.Bind(GetEntity(), 0.92f);
    // Both must agree before the call is dropped: if the object was switched off elsewhere while
    // the fade still counts as shown, the view is shown again.
    if (visible_ == fade_.IsShown() && GetEntity().ActiveSelf() == visible_) return;
    if (visible_)
        fade_.Show(_fadeSeconds);
    else
        fade_.Hide(_fadeSeconds);
}

void ModalView::SetText(const platform::Ref<platform::Label>& label, std::string_view text) {
    if (platform::Label* l = label.Get()) l->SetText(text);
}

void ModalView::RegisterLabel(const platform::Ref<platform::Label>& label) {
    if (platform::Label* l = label.Get()) Localization::Register(l);
}

void ModalView::LocalizeButton(const platform::Ref<platform::Entity>& button) {
    platform::Entity* b = button.Get();
    if (!b) return;
    for (platform::Entity* child : b->Children()) {
        // The first child with this name ends the search, even when it carries no label.
        if (child->Name() != "Text") continue;
        if (auto* label = child->GetComponent<platform::Label>()) Localization::Register(label);
        return;
    }
}

void ModalView::SetActive(const platform::Ref<platform::Entity>& object, bool active) {
    if (platform::Entity* e = object.Get()) e->SetActive(active);
}

} // namespace narravel::player::ui
