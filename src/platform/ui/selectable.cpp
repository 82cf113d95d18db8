/*
 * Keeps the state behind pressable widgets and turns clicks into events. Pointer handlers set or
 * clear pressed_, and UpdateTint combines it with the interactable check to pick the target
 * graphic's colour. A toggle enters its group's list when enabled and leaves it when disabled, so
 * the group rules see just enabled members. The group switches members off by writing their isOn_
 * directly, past the checks in Toggle::Set.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/ui/canvas.h"

namespace narravel::platform {

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    // Drops a press in progress, so the widget does not return in its pressed colour when it is
    // made interactable again.
    if (!v) pressed_ = false;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    for (const Entity* e = &GetEntity(); e; e = e->Parent()) {
        if (auto* g = e->GetComponent<CanvasGroup>()) {
            if (!g->interactable) return false;
            // The group's own flag is tested before this stop, so a group that ignores its parents
            // can still block the widgets below it.
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    g->tint = !IsInteractable() ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // No interactable check here: a release must clear the press even if the widget was blocked
    // during the hold.
    pressed_ = false;
    UpdateTint();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

Toggle::Toggle(const Toggle& o)
    : Selectable(o), onValueChanged(o.onValueChanged), graphic(o.graphic), isOn_(o.isOn_), group_(o.group_) {}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    onValueChanged.RemapReferences(map);
    map.Remap(graphic);
    map.Remap(group_);
}

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
    group_ = Ref<ToggleGroup>(g);
    // A toggle that is not enabled just stores the group; OnEnable registers it later.
    if (g && IsActiveAndEnabled()) {
        g->Register(*this);
        if (isOn_) g->NotifyToggleOn(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) g->Register(*this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = group_.Get();
    // In a group that cannot be empty, the last toggle that is on stays on.
    if (!on && g && IsActiveAndEnabled() && !g->allowSwitchOff) {
        bool another = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) another = true;
        if (!another) return;
    }
    isOn_ = on;
    UpdateGraphic();
    // The group is told before this toggle's own event: with A on, switching B on makes A fire
    // false first, then B fires true.
    if (on && g && IsActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle& t) {
    Ref<Toggle> ref(&t);
    if (std::find(toggles_.begin(), toggles_.end(), ref) == toggles_.end()) toggles_.push_back(ref);
}

void ToggleGroup::Unregister(Toggle& t) { std::erase(toggles_, Ref<Toggle>(&t)); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Loops over a copy, because a listener may enable, disable or regroup toggles and so edit
    // toggles_ meanwhile.
    auto list = toggles_;
    for (auto& ref : list) {
        Toggle* t = ref.Get();
        if (!t || t == &toggle || !t->isOn()) continue;
        t->isOn_ = false;
        t->UpdateGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& ref : toggles_)
        if (Toggle* t = ref.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    auto list = toggles_;
    for (auto& ref : list)
        if (Toggle* t = ref.Get(); t && t->isOn()) {
            // Written directly, because Set would refuse to switch off the last toggle when
            // allowSwitchOff is false.
            t->isOn_ = false;
            t->UpdateGraphic();
            if (notify) t->onValueChanged.Invoke(false);
        }
}

} // namespace narravel::platform
