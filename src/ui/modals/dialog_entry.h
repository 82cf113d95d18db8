#pragma once
// DialogEntry: the one request type of every dialog. A dialog is two things:
// - a data struct: what one request shows and whom it answers, plus its back-key action
//   `void Cancel() const` (the struct is plain, built with designated initialisers);
// - a view (a ModalView) with `void Show(const Data&)`, which writes the data into its labels, keeps the
//   callbacks for its buttons and fades in, and `Hide()`.
// The entry keeps the data and hands it to the view on every show, so a view shared by several open
// requests shows each one's own data. A view that is gone shows and hides nothing; the back key still
// answers, as it needs only the data.
#include <memory>
#include <utility>

#include "platform/core/object.h"
#include "ui/modals/modal_ui.h"

namespace narravel::player::ui {

template <class Data, class View> class DialogEntry final : public ModalEntry {
public:
    DialogEntry(platform::Ref<View> view, Data data) : view_(view), data_(std::move(data)) {}
    void Show() override {
        if (View* v = view_.Get()) v->Show(data_);
    }
    void Hide() override {
        if (View* v = view_.Get()) v->Hide();
    }
    void Cancel() override { data_.Cancel(); }

private:
    platform::Ref<View> view_;
    Data data_;
};

// The entry that shows `data` in `view`.
template <class Data, class View> std::shared_ptr<ModalEntry> MakeDialogEntry(platform::Ref<View> view, Data data) {
    return std::make_shared<DialogEntry<Data, View>>(view, std::move(data));
}

} // namespace narravel::player::ui
