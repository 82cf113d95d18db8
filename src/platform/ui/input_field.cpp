/*
 * Edits one line of UTF-16 text while focused. Each frame Update first checks that this entity is
 * still the event system's selection, then passes the input state to ProcessInput. Typing,
 * Backspace and SetText all end in Assign, which stores the text, refreshes the label and
 * placeholder, and reports a change. Losing the selection, pressing Return or being disabled ends
 * the edit and fires onEndEdit once per focus.
 */
#include "platform/ui/input_field.h"

#include "platform/core/entity.h"
#include "platform/input/input.h"
#include "platform/text/text_encoding.h"

namespace narravel::platform {
// Focus is left out on purpose: a clone starts unfocused and does not compete for typing with its
// source.
InputField::InputField(const InputField& o)
    : Selectable(o), textComponent(o.textComponent), placeholder(o.placeholder), characterLimit(o.characterLimit),
      onValidateInput(o.onValidateInput), onValueChanged(o.onValueChanged), onEndEdit(o.onEndEdit), text_(o.text_) {}

void InputField::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(textComponent);
    map.Remap(placeholder);
    onValueChanged.RemapReferences(map);
    onEndEdit.RemapReferences(map);
}

std::string InputField::text() const { return Utf16ToUtf8(text_); }
void InputField::SetText(std::string_view utf8) { SetText(std::u16string_view(Utf8ToUtf16(utf8))); }

void InputField::SetText(std::u16string_view text) {
    std::u16string t(text);
    if (characterLimit > 0 && t.size() > size_t(characterLimit)) {
        size_t n = size_t(characterLimit);
        // With limit 3 and two letters followed by a pair, the unit at index 2 is a high half, so
        // two units remain.
        if (n > 0 && IsHighSurrogate(t[n - 1])) --n; // never keep half a pair
        t.resize(n);
    }
    Assign(std::move(t), true);
}

void InputField::Assign(std::u16string text, bool notify) {
    // Unchanged text still refreshes the display but raises no event, so a listener that sets the
    // same text again does not loop.
    if (text == text_) {
        UpdateDisplay();
        return;
    }
    text_ = std::move(text);
    UpdateDisplay();
    if (notify) onValueChanged.Invoke(Utf16ToUtf8(text_));
}

void InputField::UpdateDisplay() {
    if (Label* l = textComponent.Get()) l->SetText(std::u16string_view(text_));
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    if (EventSystem* es = EventSystem::Current()) es->SetSelected(&GetEntity());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again returns early
    // instead of firing a second time.
    focused_ = false;
    onEndEdit.Invoke(Utf16ToUtf8(text_));
}

void InputField::AppendTyped(std::u16string_view typed) {
    std::u16string t = text_;
    for (size_t i = 0; i < typed.size(); ++i) {
        char16_t c = typed[i];
        bool pair = IsHighSurrogate(c) && i + 1 < typed.size() && IsLowSurrogate(typed[i + 1]);
        size_t units = pair ? 2 : 1;
        if (!pair && (IsHighSurrogate(c) || IsLowSurrogate(c))) continue; // a lone half is never text
        if (c == u'\n' || c == u'\r') continue;                           // single line
        if (characterLimit > 0 && t.size() + units > size_t(characterLimit)) {
            // Steps over the low half of a refused pair. The loop goes on, since a later one-unit
            // character may still fit.
            i += units - 1;
            continue;
        }
        char16_t accepted = onValidateInput ? onValidateInput(t, int(t.size()), c) : c;
        if (accepted != 0) {
            // A pair is kept whole when the validator returns its first unit unchanged. Any other
            // non-surrogate result replaces it with that one character, and a different surrogate
            // adds nothing.
            if (pair && accepted == c) {
                t.push_back(c);
                t.push_back(typed[i + 1]);
            } else if (!IsHighSurrogate(accepted) && !IsLowSurrogate(accepted)) {
                t.push_back(accepted);
            }
        }
        i += units - 1;
    }
    Assign(std::move(t), true);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    std::u16string t = text_;
    t.pop_back();
    // If the removed unit was a low half, its high half is now last and must go too.
    if (!t.empty() && IsHighSurrogate(t.back())) t.pop_back();
    Assign(std::move(t), true);
}

void InputField::ProcessInput(const InputState& input) {
    if (!focused_) return;
    if (input.GetKeyDown(KeyCode::Backspace)) Backspace();
    if (!input.inputString().empty()) AppendTyped(Utf8ToUtf16(input.inputString()));
    // Return is handled last so that onEndEdit carries text typed in the same frame.
    if (input.GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    EventSystem* es = EventSystem::Current();
    // Without an event system there is no selection to compare, and the field keeps reading input.
    if (es && es->selected() != &GetEntity()) {
        DeactivateInputField();
        return;
    }
    ProcessInput(Input::Current());
}

} // namespace narravel::platform
