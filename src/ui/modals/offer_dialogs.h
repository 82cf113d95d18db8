#pragma once
// Not-enough-ruby and not-enough-ticket offers (OfferDialog / ModalNotEnoughRuby): a message and one OK
// button that answers true; the back key answers false. The ticket view is the ruby view under another
// look. At its start the view translates its button label, and its message only when the label still
// holds a localisation key: a view that starts late (at its first show) already holds the caller's
// sentence, which must not be taken for a key.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

struct OfferDialog {
    std::string text{};
    std::function<void(bool)> onAnswer{};
    void Cancel() const { RunCallback(onAnswer, false); }
};

class ModalNotEnoughRuby : public ModalView {
public:
    ModalNotEnoughRuby() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override {
        map.Remap(_message);
        map.Remap(_buttonText);
    }

    platform::Ref<platform::Label> _message, _buttonText;

    void Show(const OfferDialog& dialog);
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

} // namespace narravel::player::ui
