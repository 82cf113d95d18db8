#include "ui/modals/message_dialogs.h"

#include "platform/core/entity.h"
#include "platform/text/unicode.h"
#include "ui/localization.h"

namespace narravel::player::ui {
namespace {

// Shows the caption's object only for a text.
void ApplyCaption(const platform::Ref<platform::Label>& caption, const std::string& text) {
    platform::Label* l = caption.Get();
    if (!l) return;
    l->SetText(text);
    l->GetEntity().SetActive(!text.empty());
}

} // namespace

// --- ModalMessage

void ModalMessage::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_message);
    map.Remap(_caption);
    map.Remap(_buttonText);
}
void ModalMessage::OnViewStart() {
    RegisterLabel(_buttonText);
    ApplyVisible();
}
void ModalMessage::Show(const MessageDialog& dialog) {
    ApplyCaption(_caption, dialog.title);
    SetText(_message, dialog.text);
    callback_ = dialog.onOK;
    SetVisible(true);
}
void ModalMessage::OnOK() { RunCallback(callback_); }

// --- ModalConfirm

void ModalConfirm::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_message);
    map.Remap(_caption);
    map.Remap(_confirmText);
    map.Remap(_cancelText);
}
void ModalConfirm::OnViewStart() {
    RegisterLabel(_confirmText);
    RegisterLabel(_cancelText);
    ApplyVisible();
}
void ModalConfirm::Show(const ConfirmDialog& dialog) {
    ApplyCaption(_caption, dialog.title);
    SetText(_message, dialog.text);
    callback_ = dialog.onAnswer;
    SetVisible(true);
}
void ModalConfirm::OnOK() { RunCallback(callback_, true); }
void ModalConfirm::OnCancel() { RunCallback(callback_, false); }

// --- ModalInput

void ModalInput::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_inputField);
    map.Remap(_message);
    map.Remap(_buttonText);
    map.Remap(_closeBtn);
    map.Remap(_backBtn);
}
void ModalInput::OnViewStart() {
    RegisterLabel(_buttonText);
    ApplyVisible();
    if (platform::InputField* f = _inputField.Get())
        f->onValidateInput = [](const std::u16string&, int, char16_t added) { return FilterCharacter(added); };
}
char16_t ModalInput::FilterCharacter(char16_t added) {
    // The field validates a surrogate pair by its first unit, which tells no letter from an emoji: pairs
    // are refused whole (supplementary-plane letters are rare in names; emoji are not).
    if (added >= 0xD800 && added <= 0xDFFF) return 0;
    char32_t c = added;
    return platform::IsLetter(c) || platform::IsDecimalDigit(c) ? added : char16_t(0);
}
void ModalInput::Show(const InputDialog& dialog) {
    SetText(_message, dialog.message);
    if (platform::InputField* f = _inputField.Get()) {
        // The limit first: the field cuts the starting text to it.
        f->characterLimit = dialog.characterLimit < 0 ? 0 : dialog.characterLimit;
        f->SetText(std::string_view(dialog.text));
    }
    closable_ = dialog.closable;
    SetActive(_closeBtn, dialog.closable);
    SetActive(_backBtn, dialog.closable);
    callback_ = dialog.onAnswer;
    SetVisible(true);
}
void ModalInput::OnOK() {
    platform::InputField* f = _inputField.Get();
    RunCallback(callback_, OptionalText(f ? f->text() : std::string()));
}
void ModalInput::OnClose() {
    if (closable_) RunCallback(callback_, OptionalText());
}

// --- ModalList

void ModalList::RemapReferences(const platform::CloneMap& map) {
    map.Remap(_dropDown);
    map.Remap(_message);
    map.Remap(_buttonText);
    map.Remap(_closeBtn);
    map.Remap(_backBtn);
}
void ModalList::OnViewStart() {
    ApplyVisible();
    RegisterLabel(_buttonText);
}
void ModalList::Show(const ListDialog& dialog) {
    SetText(_message, dialog.message);
    SetOptions(dialog.options);
    closable_ = dialog.closable;
    SetActive(_closeBtn, dialog.closable);
    SetActive(_backBtn, dialog.closable);
    callback_ = dialog.onAnswer;
    SetVisible(true);
}
void ModalList::SetOptions(const std::vector<std::string>& options) {
    options_ = options;
    if (platform::Dropdown* d = _dropDown.Get()) {
        d->ClearOptions();
        d->AddOptions(options);
        // The selection carries over from the last list; one that points past the new list would make OK
        // answer none even where the dialog cannot be closed, so it falls back to the first option.
        if (d->value() < 0 || size_t(d->value()) >= options.size()) d->SetValueWithoutNotify(0);
        d->RefreshShownValue();
    }
}
void ModalList::OnOK() {
    if (!callback_) return;
    platform::Dropdown* d = _dropDown.Get();
    int index = d ? d->value() : -1;
    OptionalText result;
    if (index >= 0 && size_t(index) < options_.size()) result = options_[size_t(index)];
    RunCallback(callback_, result);
}
void ModalList::OnClose() {
    if (closable_) RunCallback(callback_, OptionalText());
}

} // namespace narravel::player::ui
