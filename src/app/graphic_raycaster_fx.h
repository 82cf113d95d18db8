#pragma once
// GraphicRaycasterFX: the raycaster of the app's canvases. It finds the graphics under the pointer exactly
// as the plain raycaster does and, once per click, plays a copy of the tap effect where the reader tapped.
// A canvas that should show the effect carries it in place of the plain raycaster (scene set-up).
//
// TapEffect: the particle effect a tap plays (the template the raycaster copies): one emitter of a loaded
// bundle, started by Play under the effect's entity. Its copy removes itself when the effect has run
// out, or after `maxLifetime` seconds for effects that never end; the raycaster never destroys copies.
#include <memory>
#include <string>
#include <vector>

#include "particles/particle_effect_system.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"

namespace narravel::app {

class TapEffect : public platform::Behaviour {
public:
    TapEffect() = default;
    TapEffect(const TapEffect& other);
    ~TapEffect() override;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    std::shared_ptr<player::particles::ParticleBundle> bundle;
    std::string emitter;
    float maxLifetime = 3;

    // Starts the effect (again) at the entity's place; an effect without bundle or emitter plays nothing
    // but still counts as playing and removes itself.
    void Play();
    bool IsPlaying() const { return playing_; }
    player::particles::ParticleEffectSystem* system() const { return system_.get(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<player::particles::ParticleEffectSystem> system_;
    bool playing_ = false;
    float age_ = 0;
};

class GraphicRaycasterFX : public platform::GraphicRaycaster {
public:
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    platform::Ref<TapEffect> tapEffect;
    bool tapEffectEnabled = false;
    float lastClickTime = 0;

    void Raycast(const platform::PointerEventData& eventData,
                 std::vector<platform::RaycastResult>& resultAppendList) override;
};

} // namespace narravel::app
