#include "ui/modals/modal_back_key.h"

#include "platform/input/input.h"

namespace narravel::player::ui {

int ModalBackKey::Route(const std::vector<platform::Ref<ModalUI>>& roots, int presses) {
    int closed = 0;
    for (int i = 0; i < presses; ++i) {
        ModalUI* target = nullptr;
        for (const auto& r : roots)
            if (ModalUI* root = r.Get(); root && root->HasModals()) {
                target = root;
                break;
            }
        if (!target || !target->TryCloseTopmost()) break;
        ++closed;
    }
    return closed;
}

// The presses no other view took this frame; those that closed a dialog are used up.
void ModalBackKey::Update() {
    const platform::KeyCode key = platform::KeyCode::Escape;
    const int closed = Route(roots, platform::Input::KeyDownsLeft(key));
    if (closed > 0) platform::Input::TakeKeyDown(key, closed);
}

} // namespace narravel::player::ui
