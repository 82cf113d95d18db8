#pragma once
// ParticleEffectPlayer: a particle effect placed on a screen object, as the slot machine's coins and stars
// are: it plays whenever its object is shown (and on Play), Stop clears it, hiding the object ends it.
// Without a bundle, or with an emitter the bundle lacks, it plays nothing and only keeps its state.
#include <memory>
#include <string>

#include "particles/particle_effect_system.h"
#include "platform/core/behaviour.h"

namespace narravel::app {

class ParticleEffectPlayer : public platform::Behaviour {
public:
    ParticleEffectPlayer() = default;
    ParticleEffectPlayer(std::shared_ptr<player::particles::ParticleBundle> bundle, std::string emitter)
        : bundle_(std::move(bundle)), emitter_(std::move(emitter)) {}
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }

protected:
    void OnEnable() override { Play(); }
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    std::shared_ptr<player::particles::ParticleBundle> bundle_;
    std::string emitter_;
    std::unique_ptr<player::particles::ParticleEffectSystem> system_;
    bool playing_ = false;
};

} // namespace narravel::app
