#pragma once
// The four general dialogs and their entries:
// - ModalMessage: caption, message, OK.               MessageModalEntry: back key = OK.
// - ModalConfirm: caption, message, OK (true) / cancel (false).   ConfirmModalEntry: back key = false.
// - ModalInput: message and a one-line field that takes letters and digits only; OK answers the text
//   (possibly empty), close answers none when the dialog is closable.   InputModalEntry.
// - ModalList: message and a drop-down; OK answers the selected option or none (an index outside the
//   list), close answers none when closable.   ListModalEntry.
// A null caption or an empty one hides the caption label. The drop-down keeps its selected index across
// option lists while it is inside the new list, and falls back to the first option otherwise; OK answers
// none only for an empty list.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "ui/modals/modal_ui.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

using OptionalText = std::optional<std::string>;

class ModalMessage : public ModalView {
public:
    ModalMessage() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message, _caption, _buttonText;

    void SetCaption(const std::string& text);
    void SetMessage(const std::string& text);
    void SetCallback(std::function<void()> callback) { callback_ = std::move(callback); }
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

    void SetCaption(const std::string& text);
    void SetMessage(const std::string& text);
    void SetCallback(std::function<void(bool)> callback) { callback_ = std::move(callback); }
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

    void SetMessage(const std::string& text);
    void SetCharacterLimit(int limit);
    void SetText(const std::string& text);
    void SetClosable(bool closable);
    bool closable() const { return closable_; }
    void SetCallback(std::function<void(OptionalText)> callback) { callback_ = std::move(callback); }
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

    void SetMessage(const std::string& text);
    void SetOptions(const std::vector<std::string>& options);
    void SetClosable(bool closable);
    bool closable() const { return closable_; }
    void SetCallback(std::function<void(OptionalText)> callback) { callback_ = std::move(callback); }
    void OnOK();
    void OnClose();

protected:
    void OnViewStart() override;

private:
    std::function<void(OptionalText)> callback_;
    bool closable_ = true;
    std::vector<std::string> options_;
};

class MessageModalEntry : public ModalEntry {
public:
    MessageModalEntry(platform::Ref<ModalMessage> view, std::string title, std::string text,
                      std::function<void()> callback)
        : view_(view), title_(std::move(title)), text_(std::move(text)), callback_(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    platform::Ref<ModalMessage> view_;
    std::string title_, text_;
    std::function<void()> callback_;
};

class ConfirmModalEntry : public ModalEntry {
public:
    ConfirmModalEntry(platform::Ref<ModalConfirm> view, std::string title, std::string text,
                      std::function<void(bool)> callback)
        : view_(view), title_(std::move(title)), text_(std::move(text)), callback_(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    platform::Ref<ModalConfirm> view_;
    std::string title_, text_;
    std::function<void(bool)> callback_;
};

class InputModalEntry : public ModalEntry {
public:
    InputModalEntry(platform::Ref<ModalInput> view, std::string message, std::string text, int characterLimit,
                    bool closable, std::function<void(OptionalText)> callback)
        : view_(view), message_(std::move(message)), text_(std::move(text)), characterLimit_(characterLimit),
          closable_(closable), callback_(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    platform::Ref<ModalInput> view_;
    std::string message_, text_;
    int characterLimit_;
    bool closable_;
    std::function<void(OptionalText)> callback_;
};

class ListModalEntry : public ModalEntry {
public:
    ListModalEntry(platform::Ref<ModalList> view, std::string message, std::vector<std::string> options, bool closable,
                   std::function<void(OptionalText)> callback)
        : view_(view), message_(std::move(message)), options_(std::move(options)), closable_(closable),
          callback_(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    platform::Ref<ModalList> view_;
    std::string message_;
    std::vector<std::string> options_;
    bool closable_;
    std::function<void(OptionalText)> callback_;
};

} // namespace narravel::player::ui
