#pragma once
// ModalBackKey: routes the back key (Escape) to the top modal, as the app's controllers do: each press of
// the frame goes to the first root (in the order given: the screen drawn on top first) that has modals and
// runs its top entry's back-key action. A press that the top modal ignores (an end menu, a list that cannot
// be closed) ends the frame's routing, so extra presses never reach the modals below it. Presses beyond the
// open modals do nothing.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "ui/modals/modal_ui.h"

namespace narravel::player::ui {

class ModalBackKey : public platform::Behaviour {
public:
    ModalBackKey() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override {
        for (auto& r : roots)
            map.Remap(r);
    }

    std::vector<platform::Ref<ModalUI>> roots;

    // Routes `presses` back presses; returns how many closed a modal.
    static int Route(const std::vector<platform::Ref<ModalUI>>& roots, int presses);

protected:
    void Update() override;
};

} // namespace narravel::player::ui
