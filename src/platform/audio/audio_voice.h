#pragma once
// AudioVoice: one clip on one OpenAL source, from a static buffer (whole clips) or a queue of buffers
// refilled from a reader (streamed clips). Internal to AudioSource.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace narravel::platform {

class AudioVoice {
public:
    static constexpr int kStreamBuffers = 4;
    static constexpr int kStreamFrames = 4096;

    explicit AudioVoice(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void Start(int64_t frame, bool loop, float gain);
    void Stop();
    bool IsPlaying() const;
    int64_t Position() const;
    void SetLoop(bool loop);
    void SetGain(float gain);
    // Streams: recycles played buffers and queues new frames; notices the end of a clip.
    void Update();
    // Drops the OpenAL objects (the device is closing); the voice reports stopped afterwards.
    void Release();

private:
    bool EnsureSource();
    bool QueueNext();
    int64_t Wrap(int64_t frame) const;

    std::shared_ptr<AudioClip> clip_;
    uint32_t source_ = 0;
    uint64_t generation_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    int64_t silentPosition_ = 0; // no device: the position Start was given
    // Streaming.
    std::unique_ptr<SoundFileReader> reader_;
    std::vector<uint32_t> freeBuffers_;
    std::vector<uint32_t> allBuffers_;
    std::deque<int64_t> queuedFrames_; // frames in each queued buffer, oldest first
    int64_t queueStart_ = 0;           // clip frame at the start of the oldest queued buffer
    int64_t readFrame_ = 0;            // clip frame the reader is at
    bool readerEnded_ = false;
    std::vector<int16_t> scratch_;
};

} // namespace narravel::platform
