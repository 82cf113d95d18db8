/*
 * Builds one mixer with four grouped sources, hands them to a new Audio component, and puts a QTE
 * component on an entity of its own.
 */
#include "modules/story_sound.h"

#include "modules/audio_module.h"
#include "modules/qte_module.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::player {

Audio* AddSoundModules(platform::World& world) {
    auto mixer = std::make_shared<platform::AudioMixer>("Story");
    mixer->ExposeVolume("MasterVolume", mixer->master());
    auto source = [&](const char* group) {
        auto s = std::make_shared<platform::AudioSource>();
        s->SetOutputAudioMixerGroup(mixer->AddGroup(group));
        return s;
    };
    auto* audio = world.CreateEntity("Audio")->AddComponent<Audio>();
    audio->ambientAudioSource = source("Ambient");
    audio->bgmAudioSource = source("Music");
    audio->sfxAudioSource = source("Effects");
    audio->voiceAudioSource = source("Voices");
    // Moved only after the four source calls: the lambda holds mixer by reference and would find
    // it empty afterwards.
    audio->mixer = std::move(mixer);
    // Must be the same name as the one given to ExposeVolume above.
    audio->mixerMaster = "MasterVolume";
    world.CreateEntity("QTE")->AddComponent<QTE>();
    return audio;
}

} // namespace narravel::player
