/*
 * Runs one main voice for the clip and a list of further voices for one-shots, each paired by
 * index with its volume scale. Being registered with the device from construction to destruction,
 * a source gets the Update calls that carry mixer changes to its voices and remove finished
 * one-shots. A start position waits in startFrame_ until Play uses it up.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_voice.h"

namespace narravel::platform {

AudioSource::AudioSource() { AudioDevice::Register(this); }

AudioSource::~AudioSource() { AudioDevice::Unregister(this); }

// Can exceed 1: full volume in a group at +20 dB gives 10.
float AudioSource::Gain() const { return volume_ * (group_ ? group_->Gain() : 1.0f); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (voice_) voice_->Stop();
    voice_.reset();
    clip_ = std::move(clip);
    startFrame_ = 0;
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!voice_) voice_ = std::make_unique<AudioVoice>(clip_);
    voice_->Start(startFrame_, loop_, Gain());
    // The position serves one start only; the next Play begins at 0 unless it is set again.
    startFrame_ = 0;
}

void AudioSource::Stop() {
    if (voice_) voice_->Stop();
    oneShots_.clear();
    oneShotScales_.clear();
    startFrame_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !AudioDevice::HasContext()) return; // silent output: nothing to hear, nothing to keep
    auto voice = std::make_unique<AudioVoice>(std::move(clip));
    volumeScale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
    voice->Start(0, false, Gain() * volumeScale);
    // A voice that did not start is dropped here, so it never enters the lists.
    if (!voice->IsPlaying()) return;
    oneShots_.push_back(std::move(voice));
    oneShotScales_.push_back(volumeScale);
}

bool AudioSource::isPlaying() const {
    if (voice_ && voice_->IsPlaying()) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const auto& v) { return v->IsPlaying(); });
}

int64_t AudioSource::timeSamples() const {
    if (voice_ && voice_->IsPlaying()) return voice_->Position();
    return startFrame_;
}

void AudioSource::SetTimeSamples(int64_t frames) {
    if (!clip_) return;
    // In a clip of 1000 frames, 5000 becomes 999; an empty clip allows only 0.
    frames = std::clamp<int64_t>(frames, 0, std::max<int64_t>(clip_->samples() - 1, 0));
    if (voice_ && voice_->IsPlaying())
        voice_->Start(frames, loop_, Gain());
    else
        startFrame_ = frames;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    const float gain = Gain();
    if (voice_) voice_->SetGain(gain);
    for (size_t i = 0; i < oneShots_.size(); ++i)
        oneShots_[i]->SetGain(gain * oneShotScales_[i]);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_) voice_->SetLoop(loop);
}

void AudioSource::Update() {
    const float gain = Gain();
    if (voice_) {
        voice_->SetGain(gain);
        voice_->Update();
    }
    for (size_t i = 0; i < oneShots_.size();) {
        oneShots_[i]->SetGain(gain * oneShotScales_[i]);
        oneShots_[i]->Update();
        if (oneShots_[i]->IsPlaying()) {
            ++i;
            continue;
        }
        // Both lists lose the same index, or later voices would get another's scale. i stays put,
        // as the next voice has moved into its place.
        oneShots_.erase(oneShots_.begin() + ptrdiff_t(i));
        oneShotScales_.erase(oneShotScales_.begin() + ptrdiff_t(i));
    }
}

void AudioSource::ReleaseDeviceObjects() {
    // The main voice object is kept, while one-shots are discarded and do not resume on a new
    // device.
    if (voice_) voice_->Release();
    oneShots_.clear();
    oneShotScales_.clear();
}

} // namespace narravel::platform
