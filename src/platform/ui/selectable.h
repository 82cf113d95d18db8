#pragma once
// Selectable widgets: Button, Toggle and ToggleGroup, and ClickHandler (a tap on any graphic).
// - Selectable: `interactable` (and every CanvasGroup above) gates input; the target graphic is tinted by
//   the colour block (pressed while held, disabled while not interactable).
// - Button: `onClick` fires on a click (see event_system.h).
// - Toggle: `SetIsOn` fires `onValueChanged` when the value changes; a click flips it. In a ToggleGroup,
//   switching one on switches the others off (each notifies), and without `allowSwitchOff` a click on the
//   toggle that is on keeps it on. The `graphic` (the check mark) is drawn only while on.
// Both events have two listener tiers (ui_event.h).
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace narravel::platform {

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override { map.Remap(targetGraphic); }

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable and not under a non-interactable CanvasGroup.
    bool IsInteractable() const;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

    Selectable() = default;
    Selectable(const Selectable&) = default;

protected:
    void OnEnable() override { UpdateTint(); }
    void OnDisable() override { pressed_ = false; }
    void UpdateTint();
    bool pressed_ = false;
    bool interactable_ = true;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override {
        Selectable::RemapReferences(map);
        onClick.RemapReferences(map);
    }
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData&) override;
    // Presses the button from code (as a click does, when interactable).
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;

    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData&) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : Behaviour(o), allowSwitchOff(o.allowSwitchOff) {}
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    std::vector<Ref<Toggle>> toggles_;
};

// A click on the entity's graphics (labels, images) without the rest of a button.
class ClickHandler : public Behaviour, public IPointerClickHandler {
public:
    ClickHandler() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override { onClick.RemapReferences(map); }
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData&) override { onClick.Invoke(); }
};

} // namespace narravel::platform
