#pragma once
// ModalFade: the in and out animation of a modal panel or dialog view. Show activates the entity and
// fades its canvas group (and, for dialogs, its scale) in; Hide makes it non-interactable at once, fades
// it out and deactivates it at the end. The logical state (`IsShown`) changes at once, so the stack never
// waits for an animation, and a button of a view that is fading out cannot be pressed. An entity that is
// not on screen (inactive in the hierarchy), or a duration of 0, switches at once. The owner calls Step
// every frame; an owner destroyed half-way leaves nothing pending.
#include "platform/core/math.h"

namespace narravel::platform {
class CanvasGroup;
class Entity;
} // namespace narravel::platform

namespace narravel::player::ui {

inline constexpr float kModalFadeSeconds = 0.18f;

class ModalFade {
public:
    // `scaleFrom` below 1 grows the entity from that scale while it fades in.
    void Bind(platform::Entity& entity, float scaleFrom = 1);
    void Show(float seconds);
    void Hide(float seconds);
    void Step(float dt);
    // Jumps to the end of a running animation.
    void Finish();

    bool IsBound() const { return entity_ != nullptr; }
    bool IsShown() const { return shown_; }

private:
    void Apply();
    platform::Entity* entity_ = nullptr;
    platform::CanvasGroup* group_ = nullptr;
    float scaleFrom_ = 1;
    float seconds_ = 0;
    float progress_ = 0; // 0 hidden .. 1 shown
    bool shown_ = false;
    bool animating_ = false;
};

} // namespace narravel::player::ui
