/*
 * Drives an entity's alpha, input and optional scale from one progress value. Show and Hide set
 * the direction and duration, Step moves the value and Apply writes it out. Bind must come first,
 * since without an entity the other calls do nothing.
 */
#include "ui/modals/modal_fade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"

namespace narravel::player::ui {

void ModalFade::Bind(platform::Entity& entity, float scaleFrom) {
    entity_ = &entity;
    group_ = entity.GetComponent<platform::CanvasGroup>();
    if (!group_) group_ = entity.AddComponent<platform::CanvasGroup>();
    scaleFrom_ = std::clamp(scaleFrom, 0.1f, 1.0f);
    // The starting state is taken from the entity, so one that is already active counts as fully
    // shown.
    shown_ = entity.ActiveSelf();
    progress_ = shown_ ? 1.0f : 0.0f;
    Apply();
}

void ModalFade::Show(float seconds) {
    if (!entity_) return;
    bool wasOnScreen = entity_->ActiveInHierarchy() && progress_ > 0;
    shown_ = true;
    // Interactable before activation: the widgets below take their look when they are enabled.
    if (group_) {
        group_->interactable = true;
        group_->blocksRaycasts = true;
    }
    entity_->SetActive(true);
    // A view caught while fading out keeps its progress: shown again at 0.4, it rises from 0.4
    // without a jump.
    if (!wasOnScreen) progress_ = 0;
    seconds_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    if (seconds_ <= 0 || !entity_->ActiveInHierarchy()) progress_ = 1;
    animating_ = progress_ < 1;
    Apply();
}

void ModalFade::Hide(float seconds) {
    if (!entity_) return;
    shown_ = false;
    seconds_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    if (seconds_ <= 0 || !entity_->ActiveInHierarchy()) progress_ = 0;
    animating_ = progress_ > 0;
    Apply();
    if (!animating_) entity_->SetActive(false);
}

void ModalFade::Step(float dt) {
    if (!animating_ || !entity_) return;
    // The duration is for the full range, so reversing half-way takes half the time. With 0.18
    // seconds, a dt of 0.09 moves progress by 0.5; a dt that is not finite ends the animation.
    float step = seconds_ > 0 && std::isfinite(dt) ? std::max(0.0f, dt) / seconds_ : 1.0f;
    progress_ = shown_ ? std::min(1.0f, progress_ + step) : std::max(0.0f, progress_ - step);
    animating_ = shown_ ? progress_ < 1 : progress_ > 0;
    Apply();
    if (!animating_ && !shown_) entity_->SetActive(false);
}

void ModalFade::Finish() {
    if (!animating_) return;
    Step(1e9f);
}

void ModalFade::Apply() {
    if (!entity_) return;
    // Ease out: fast at the start, settling at the end.
    float eased = 1 - (1 - progress_) * (1 - progress_);
    if (group_) {
        group_->alpha = eased;
        group_->interactable = shown_;
        group_->blocksRaycasts = shown_;
    }
    if (scaleFrom_ < 1) {
        // Scale follows the same easing as alpha: from 0.8, progress 0.5 eases to 0.75 and gives
        // 0.95.
        float s = scaleFrom_ + (1 - scaleFrom_) * eased;
        entity_->GetTransform().SetLocalScale({s, s, 1});
    }
}

} // namespace narravel::player::ui
