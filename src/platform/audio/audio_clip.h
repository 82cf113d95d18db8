#pragma once
// AudioClip: a sound a source can play, named (the loaders use the asset path). Either whole (every frame
// decoded into 16-bit PCM held in memory) or streamed (frames decoded from its byte source while it plays;
// each playing source gets its own reader). Immutable after creation apart from its name.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_byte_source.h"
#include "platform/audio/audio_format.h"
#include "platform/audio/sound_file_reader.h"

namespace narravel::platform {

class AudioClip {
public:
    // The most samples a whole clip holds (8 MiB: about 44 s of 48 kHz stereo; the device keeps a copy of
    // its own). A longer sound asked for whole is streamed instead, so that a small file of a long silence
    // cannot take hundreds of MiB.
    static constexpr int64_t kMaxWholeSamples = int64_t(1) << 22;

    // Decodes every frame now, or streams a sound too long to hold (logged). Null with a one-line reason in
    // error.
    static std::shared_ptr<AudioClip> Decode(std::shared_ptr<const AudioByteSource> bytes, AudioFormat format,
                                             std::string name, std::string& error);
    // Checks the header now and decodes while playing; the clip keeps `bytes` until it is destroyed.
    static std::shared_ptr<AudioClip> Stream(std::shared_ptr<const AudioByteSource> bytes, AudioFormat format,
                                             std::string name, std::string& error);
    // A whole clip from samples at hand (interleaved, channels 1 or 2); null for bad arguments.
    static std::shared_ptr<AudioClip> FromPcm(std::vector<int16_t> samples, int channels, int frequency,
                                              std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Length in frames ("samples" per channel).
    int64_t samples() const { return frames_; }
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.0f; }
    bool IsStreamed() const { return streamed_; }
    // Whole clips: the interleaved samples.
    std::span<const int16_t> Pcm() const { return pcm_; }
    // Streamed clips: a new reader at the first frame (null, logged, when the bytes no longer open).
    std::unique_ptr<SoundFileReader> OpenReader() const;

    // The device buffer of a whole clip (0 when there is no device); made on first use.
    uint32_t DeviceBuffer();
    bool HasDeviceBuffer() const { return buffer_ != 0; }

    // Every clip alive right now, for memory statistics.
    static std::vector<const AudioClip*> Live();

private:
    AudioClip();

    std::string name_;
    int channels_ = 0;
    int frequency_ = 0;
    int64_t frames_ = 0;
    bool streamed_ = false;
    AudioFormat format_ = AudioFormat::Wav;
    std::vector<int16_t> pcm_;
    std::shared_ptr<const AudioByteSource> bytes_;
    uint32_t buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
};

} // namespace narravel::platform
