#pragma once
// ModalView: the base of every dialog view under a modal root's panel. A view is built inactive and
// starts (`OnViewStart`: registers its static labels with the localisation, applies its visible flag) the
// first time its object becomes active, which for a dialog is its first show. `SetVisible` stores the flag
// and fades the view in or out. Each dialog view also has `Show(const Data&)` for its data struct (see
// dialog_entry.h). Button handlers of the views call the callbacks of the data last shown; a view keeps
// them while hidden, and the next request's show replaces them.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "ui/modals/modal_fade.h"

namespace narravel::platform {
class Label;
} // namespace narravel::platform

namespace narravel::player::ui {

// Runs a callback from a copy: a callback may close its dialog and let the next entry install its own
// callback in the same view, which would otherwise destroy the function that is running.
template <class F, class... A> void RunCallback(const F& callback, A&&... args) {
    F call = callback;
    if (call) call(std::forward<A>(args)...);
}

class ModalView : public platform::Behaviour {
public:
    virtual void SetVisible(bool visible);
    // The hide of a closing or covered request; a view that lets go of what its request lent it does so here.
    virtual void Hide() { SetVisible(false); }
    bool IsVisible() const { return visible_; }
    bool HasStarted() const { return viewStarted_; }
    // In and out animation length; 0 switches at once.
    float _fadeSeconds = kModalFadeSeconds;

    // Finishes a running fade (tools that render a single frame).
    void FinishFade() { fade_.Finish(); }

protected:
    ModalView() = default;
    ModalView(const ModalView& o) : Behaviour(o), _fadeSeconds(o._fadeSeconds) {}
    void Awake() override;
    void Update() override;
    // The view's start; the default applies the visible flag.
    virtual void OnViewStart() { ApplyVisible(); }
    void ApplyVisible();

    // Small helpers for the views.
    static void SetText(const platform::Ref<platform::Label>& label, std::string_view text);
    static void RegisterLabel(const platform::Ref<platform::Label>& label);
    // Registers the label named "Text" directly under a button's object.
    static void LocalizeButton(const platform::Ref<platform::Entity>& button);
    static void SetActive(const platform::Ref<platform::Entity>& object, bool active);

private:
    ModalFade fade_;
    bool visible_ = false;
    bool viewStarted_ = false;
};

} // namespace narravel::player::ui
