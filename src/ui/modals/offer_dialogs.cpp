#include "ui/modals/offer_dialogs.h"

#include "ui/localization.h"

namespace narravel::player::ui {

void ModalNotEnoughRuby::OnViewStart() {
    ApplyVisible();
    RegisterLabel(_buttonText);
    if (platform::Label* m = _message.Get(); m && Localization::HasKey(m->text())) Localization::Register(m);
}

void NotEnoughRubyModalEntry::Show() {
    ModalNotEnoughRuby* v = view_.Get();
    if (!v) return;
    v->SetMessage(text_);
    v->SetCallback(callback_);
    v->SetVisible(true);
}
void NotEnoughRubyModalEntry::Hide() {
    if (ModalNotEnoughRuby* v = view_.Get()) v->SetVisible(false);
}

} // namespace narravel::player::ui
