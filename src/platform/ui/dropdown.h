#pragma once
// Dropdown: a list of text options with a selected index (`value`). The caption label shows the selected
// option ("" when the index is out of range). `ClearOptions` / `AddOptions` change the options and keep the
// index as it is (callers that want a fresh choice set it). A click opens a popup list at the top of the
// root canvas, below the dropdown, over a full-screen blocker that closes it; picking an option sets the
// value (notifying when it changed) and closes the list.
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace narravel::platform {

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    Dropdown() = default;
    Dropdown(const Dropdown& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override;

    Ref<Label> captionText;
    std::vector<std::string> options;
    UIEvent<int> onValueChanged;
    // Look of the popup list.
    float itemHeight = 40;
    Color listColor{0.95f, 0.95f, 0.95f, 1};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1};

    int value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.Get() != nullptr; }
    // The popup's option buttons while it is open (tests, tools).
    Entity* ListRoot() const { return list_.Get(); }

    void OnPointerClick(PointerEventData&) override;

protected:
    void OnEnable() override;
    void OnDisable() override { Hide(); }

private:
    int value_ = 0;
    Ref<Entity> list_;
};

} // namespace narravel::platform
