#pragma once
// AudioStream: a sound that its owner feeds while it plays (the track of a video): interleaved 16-bit
// PCM queued in buffers on one OpenAL source, played in the order queued. The owner reads back how many
// frames the device has played, which is the clock of what is heard. Without a device (see
// audio_device.h) nothing is queued and HasDevice answers false; when the device closes, whatever was
// queued counts as played. Main thread only.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace narravel::platform {

class AudioStream {
public:
    static constexpr int kBuffers = 16;

    // Channels 1 or 2 (others count as 2), frequency in Hz.
    AudioStream(int channels, int frequency);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // A device to play on (acquiring the source on first use).
    bool HasDevice();

    // Queues whole frames of `samples` in one buffer. False (nothing queued) without a device, when every
    // buffer is queued, or for an empty span.
    bool Queue(std::span<const int16_t> samples);
    bool HasFreeBuffer();
    // Frames queued / played since the stream was made or last flushed.
    int64_t QueuedFrames() const { return queued_; }
    int64_t PlayedFrames() const;
    // Recycles the buffers played; restarts a playing stream that ran dry once frames are queued again.
    void Update();
    void Play();
    void Pause();
    bool IsPlaying() const { return playing_; }
    // Stops and drops what is queued; both counts return to 0.
    void Flush();
    // 0 .. 1.
    void SetGain(float gain);

private:
    bool Valid() const;

    int channels_;
    int frequency_;
    uint32_t source_ = 0;
    uint64_t generation_ = 0;
    std::vector<uint32_t> buffers_;
    std::vector<uint32_t> free_;
    std::deque<int64_t> inQueue_; // frames of each queued buffer, oldest first
    int64_t queued_ = 0;
    int64_t unqueued_ = 0; // frames of the buffers taken back from the source
    bool playing_ = false;
    float gain_ = 1;
};

} // namespace narravel::platform
