/*
 * Turns a tree of decibel volumes into one linear factor. Groups point only upwards, to their
 * parents, and the gain is worked out anew on each call, so a change to a parent reaches the
 * groups below it without any notice.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace narravel::platform {

// NaN is tested first because std::min would let it through.
void AudioMixerGroup::SetVolumeDb(float dB) { volumeDb_ = std::isnan(dB) ? 0.0f : std::min(dB, kMaxDb); }

float AudioMixerGroup::Gain() const {
    // Decibels add where gains multiply: -20 dB under a parent at -20 dB gives 0.1 * 0.1 = 0.01.
    double gain = std::pow(10.0, double(volumeDb_) / 20.0);
    for (const AudioMixerGroup* g = parent_.get(); g; g = g->parent_.get())
        gain *= std::pow(10.0, double(g->volumeDb_) / 20.0);
    return float(gain);
}

AudioMixer::AudioMixer(std::string name)
    : name_(std::move(name)), master_(std::make_shared<AudioMixerGroup>("Master", nullptr)) {}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    return std::make_shared<AudioMixerGroup>(name, parent ? std::move(parent) : master_);
}

void AudioMixer::ExposeVolume(const std::string& parameter, std::shared_ptr<AudioMixerGroup> group) {
    if (group) exposed_[parameter] = std::move(group);
}

bool AudioMixer::SetFloat(const std::string& parameter, float dB) {
    const auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second->SetVolumeDb(dB);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& dB) const {
    const auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    dB = it->second->volumeDb();
    return true;
}

} // namespace narravel::platform
