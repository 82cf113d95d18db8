#pragma once
// Not-enough-ruby and not-enough-ticket offers: a message and one OK button that answers true; the back key
// answers false. The ticket view is the ruby view under another look. At its start the view translates
// its button label, and its message only when the label still holds a localisation key: a view that starts
// late (at its first show) already holds the caller's sentence, which must not be taken for a key.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "ui/modals/modal_ui.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

class ModalNotEnoughRuby : public ModalView {
public:
    ModalNotEnoughRuby() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(_message);
        map.Remap(_buttonText);
    }

    platform::Ref<platform::Label> _message, _buttonText;

    void SetMessage(const std::string& text) { SetText(_message, text); }
    void SetCallback(std::function<void(bool)> callback) { callback_ = std::move(callback); }
    void OnOK() { RunCallback(callback_, true); }

protected:
    void OnViewStart() override;

private:
    std::function<void(bool)> callback_;
};

class ModalNotEnoughTicket : public ModalNotEnoughRuby {
public:
    ModalNotEnoughTicket() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
};

class NotEnoughRubyModalEntry : public ModalEntry {
public:
    NotEnoughRubyModalEntry(platform::Ref<ModalNotEnoughRuby> view, std::string text,
                            std::function<void(bool)> callback)
        : view_(view), text_(std::move(text)), callback_(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override { RunCallback(callback_, false); }

private:
    platform::Ref<ModalNotEnoughRuby> view_;
    std::string text_;
    std::function<void(bool)> callback_;
};

} // namespace narravel::player::ui
