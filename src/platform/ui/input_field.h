#pragma once
// InputField: a single-line text entry. A click focuses it; while focused (and selected in the event
// system) it takes the text typed this frame from the input state (the platform's text entry: SDL text
// input, IME results included), Backspace deletes the last character, Return ends the edit.
// - Typed characters pass `onValidateInput` one at a time (return the character to take, or 0 to refuse
//   it; a surrogate pair is validated by its first unit and taken whole) and `characterLimit` (UTF-16
//   units, 0 = none; a pair that does not fit is refused whole).
// - `SetText` from code applies the limit but not the validator.
// - The text shows in `textComponent`; the `placeholder` graphic is drawn while the text is empty.
#include <functional>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace narravel::platform {

class InputState;

class InputField : public Selectable, public IPointerClickHandler {
public:
    using Validator = std::function<char16_t(const std::u16string& text, int charIndex, char16_t addedChar)>;

    InputField() = default;
    InputField(const InputField& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override;

    Ref<Label> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    Validator onValidateInput;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    std::string text() const;
    const std::u16string& text16() const { return text_; }
    void SetText(std::string_view utf8);
    void SetText(std::u16string_view text);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // What typing does: each character validated and limited, then appended.
    void AppendTyped(std::u16string_view typed);
    void Backspace();
    // Reads one frame of typing from an input state (Update does this with Input::Current()).
    void ProcessInput(const InputState& input);

    void OnPointerClick(PointerEventData&) override { ActivateInputField(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Assign(std::u16string text, bool notify);
    void UpdateDisplay();
    std::u16string text_;
    bool focused_ = false;
};

} // namespace narravel::platform
