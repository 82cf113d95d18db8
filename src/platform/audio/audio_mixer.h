#pragma once
// AudioMixer: volume groups in a tree under a master group, with volumes in decibels. A parameter name
// may be exposed for a group's volume, so code that knows only the name can set it (SetFloat). A source
// sends to one group; what it plays is scaled by the gains of its group and every group above it.
#include <map>
#include <memory>
#include <string>

namespace narravel::platform {

class AudioMixerGroup {
public:
    static constexpr float kMaxDb = 20.0f;

    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : name_(std::move(name)), parent_(std::move(parent)) {}
    const std::string& name() const { return name_; }
    float volumeDb() const { return volumeDb_; }
    // Volumes above +20 dB are held at +20 dB; NaN counts as 0 dB.
    void SetVolumeDb(float dB);
    // Linear gain of this group and every group above it.
    float Gain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volumeDb_ = 0;
};

class AudioMixer {
public:
    explicit AudioMixer(std::string name);
    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return master_; }
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, std::shared_ptr<AudioMixerGroup> parent = {});
    void ExposeVolume(const std::string& parameter, std::shared_ptr<AudioMixerGroup> group);
    // False when no such parameter is exposed.
    bool SetFloat(const std::string& parameter, float dB);
    bool GetFloat(const std::string& parameter, float& dB) const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> master_;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>> exposed_;
};

} // namespace narravel::platform
