/*
 * Runs at most one particle system at a time: Play destroys the old one before spawning the next,
 * and Update advances it by the world's frame time.
 */
#include "app/minigame/particle_effect_player.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::app {

void ParticleEffectPlayer::Play() {
    Stop();
    playing_ = true;
    if (bundle_) system_ = bundle_->Spawn(emitter_, &GetEntity().GetTransform());
}

void ParticleEffectPlayer::Stop() {
    playing_ = false;
    if (system_) system_->Destroy();
    system_.reset();
}

void ParticleEffectPlayer::Update() {
    if (system_) system_->Update(GetEntity().GetWorld().GetTime().DeltaTime());
}

} // namespace narravel::app
