/*
 * Fills the offer view and keeps the caller's callback for its OK button.
 */
#include "ui/modals/offer_dialogs.h"

#include "ui/localization.h"

namespace narravel::player::ui {

void ModalNotEnoughRuby::OnViewStart() {
    ApplyVisible();
    RegisterLabel(_buttonText);
    if (platform::Label* m = _message.Get(); m && Localization::HasKey(m->text())) Localization::Register(m);
}

void ModalNotEnoughRuby::Show(const OfferDialog& dialog) {
    // Set before showing, because a first show can run `OnViewStart`, which reads this text.
    SetText(_message, dialog.text);
    callback_ = dialog.onAnswer;
    SetVisible(true);
}

} // namespace narravel::player::ui
