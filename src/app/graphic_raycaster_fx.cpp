/*
 * Plays a short particle effect where the reader taps a canvas. A raycast with a newer click time
 * clones the template effect under the canvas, places it through the canvas's camera and calls
 * Play. From then on the copy advances itself in Update and destroys its own entity once spent.
 */
#include "app/graphic_raycaster_fx.h"

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/ui/canvas.h"

namespace narravel::app {

// Copies the settings but not the running system, the playing flag or the age, so a clone of a
// playing effect starts idle until Play.
TapEffect::TapEffect(const TapEffect& other)
    : Behaviour(other), bundle(other.bundle), emitter(other.emitter), maxLifetime(other.maxLifetime) {}

TapEffect::~TapEffect() = default;

void TapEffect::Play() {
    if (system_) system_->Destroy();
    system_.reset();
    playing_ = true;
    age_ = 0;
    if (bundle && !emitter.empty()) system_ = bundle->Spawn(emitter, &GetEntity().GetTransform());
}

void TapEffect::Update() {
    if (!playing_) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    age_ += dt;
    if (system_) system_->Update(dt);
    // Having no system counts as run out, so an effect that spawned nothing ends at its first
    // Update.
    const bool ranOut = !system_ || (system_->effects().empty() && system_->particles().empty());
    if (ranOut || age_ >= maxLifetime) {
        playing_ = false;
        GetEntity().Destroy();
    }
}

void TapEffect::OnDestroy() {
    if (system_) system_->Destroy();
    system_.reset();
}

void GraphicRaycasterFX::Raycast(const platform::PointerEventData& eventData,
                                 std::vector<platform::RaycastResult>& resultAppendList) {
    GraphicRaycaster::Raycast(eventData, resultAppendList);
    // Several raycasts can carry the same click time; only the first gets past this line.
    if (!(lastClickTime < eventData.clickTime)) return;
    if (tapEffectEnabled) {
        TapEffect* effect = tapEffect.Get();
        // The camera that draws this canvas: the copy lives under the canvas, so the scene's main camera
        // would place it where this canvas's camera never looks.
        const auto* canvas = GetEntity().GetComponent<platform::Canvas>();
        platform::Camera* camera = canvas && canvas->worldCamera ? canvas->worldCamera.Get() : platform::Camera::Main();
        if (!effect || !camera) {
            platform::Log::Warning(effect ? "GraphicRaycasterFX: no main camera for the tap effect"
                                          : "GraphicRaycasterFX: no tap effect set");
        } else {
            const platform::Vector3 world = camera->ScreenToWorldPoint({eventData.position.x, eventData.position.y, 0});
            platform::Entity* copy = GetWorld().Clone(effect->GetEntity(), &GetEntity());
            platform::Transform& t = copy->GetTransform();
            t.SetPosition(world);
            // Read after SetPosition, so x and y hold the tapped place in the canvas's space and
            // only the depth is replaced.
            platform::Vector3 local = t.LocalPosition();
            local.z = 1;
            t.SetLocalPosition(local);
            copy->SetLayer(GetEntity().Layer());
            copy->SetActive(true);
            if (auto* played = copy->GetComponent<TapEffect>()) played->Play();
        }
    }
    // Recorded even when the effect is off or could not be played, so enabling it later does not
    // replay an old click.
    lastClickTime = eventData.clickTime;
}

} // namespace narravel::app
