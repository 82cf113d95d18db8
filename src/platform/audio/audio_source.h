#pragma once
// AudioSource: plays one clip (set clip, play, stop, loop, position in frames) and any number of
// overlapping one-shots at its volume, sent to a mixer group. Stop ends the clip and every one-shot.
// Volumes are limited to 0 .. 1. Works without a device (see audio_device.h): it then reports playing
// from Play to Stop and keeps the position it was given. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace narravel::platform {

class AudioVoice;

class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Stops the clip that was playing (one-shots go on); the position returns to the start.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // From the position set with SetTimeSamples since the last stop, else from the start; a clip that is
    // playing starts again from there.
    void Play();
    void Stop();
    // The clip from its start, once, over whatever plays; volumeScale multiplies the source's volume.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    bool isPlaying() const;
    // Frames into the clip (0 without one).
    int64_t timeSamples() const;
    void SetTimeSamples(int64_t frames);
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }
    // One-shots still playing.
    size_t OneShotCount() const { return oneShots_.size(); }

    // For the device.
    void Update();
    void ReleaseDeviceObjects();

private:
    float Gain() const;

    std::shared_ptr<AudioClip> clip_;
    std::unique_ptr<AudioVoice> voice_;
    std::vector<std::unique_ptr<AudioVoice>> oneShots_;
    std::vector<float> oneShotScales_;
    std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1;
    bool loop_ = false;
    int64_t startFrame_ = 0;
};

} // namespace narravel::platform
