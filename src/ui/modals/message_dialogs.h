#pragma once
// The four general dialogs, each a data struct and its view:
// - MessageDialog / ModalMessage: caption, message, OK; the back key answers like OK.
// - ConfirmDialog / ModalConfirm: caption, message, OK (true) / cancel (false); the back key answers false.
// - InputDialog / ModalInput: message and a one-line field that takes letters and digits only; OK answers
//   the text (possibly empty), close and the back key answer none when the dialog is closable.
// - ListDialog / ModalList: message and a drop-down; OK answers the selected option or none (an index
//   outside the list), close and the back key answer none when closable.
// An empty caption hides the caption label. The drop-down keeps its selected index across option lists
// while it is inside the new list, and falls back to the first option otherwise; OK answers none only for
// an empty list.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

using OptionalText = std::optional<std::string>;

struct MessageDialog {
    std::string title{}, text{};
    std::function<void()> onOK{};
    void Cancel() const { RunCallback(onOK); }
};

struct ConfirmDialog {
    std::string title{}, text{};
    std::function<void(bool)> onAnswer{};
    void Cancel() const { RunCallback(onAnswer, false); }
};

struct InputDialog {
    std::string message{}, text{};
    int characterLimit = 0; // 0: no limit; below 0 counts as 0
    bool closable = true;
    std::function<void(OptionalText)> onAnswer{};
    void Cancel() const {
        if (closable) RunCallback(onAnswer, OptionalText());
    }
};

struct ListDialog {
    std::string message{};
    std::vector<std::string> options{};
    bool closable = true;
    std::function<void(OptionalText)> onAnswer{};
    void Cancel() const {
        if (closable) RunCallback(onAnswer, OptionalText());
    }
};

class ModalMessage : public ModalView {
public:
    ModalMessage() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message, _caption, _buttonText;

    void Show(const MessageDialog& dialog);
    void OnOK();

protected:
    void OnViewStart() override;

private:
    std::function<void()> callback_;
};

class ModalConfirm : public ModalView {
public:
    ModalConfirm() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message, _caption, _confirmText, _cancelText;

    void Show(const ConfirmDialog& dialog);
    void OnOK();
    void OnCancel();

protected:
    void OnViewStart() override;

private:
    std::function<void(bool)> callback_;
};

class ModalInput : public ModalView {
public:
    ModalInput() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::InputField> _inputField;
    platform::Ref<platform::Label> _message, _buttonText;
    platform::Ref<platform::Entity> _closeBtn, _backBtn;

    void Show(const InputDialog& dialog);
    void OnOK();
    void OnClose();

    // The filter of typed characters: letters and decimal digits pass, anything else is refused (0).
    static char16_t FilterCharacter(char16_t added);

protected:
    void OnViewStart() override;

private:
    std::function<void(OptionalText)> callback_;
    bool closable_ = true;
};

class ModalList : public ModalView {
public:
    ModalList() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Dropdown> _dropDown;
    platform::Ref<platform::Label> _message, _buttonText;
    platform::Ref<platform::Entity> _closeBtn, _backBtn;

    void Show(const ListDialog& dialog);
    void OnOK();
    void OnClose();

protected:
    void OnViewStart() override;

private:
    void SetOptions(const std::vector<std::string>& options);

    std::function<void(OptionalText)> callback_;
    bool closable_ = true;
    std::vector<std::string> options_;
};

} // namespace narravel::player::ui
