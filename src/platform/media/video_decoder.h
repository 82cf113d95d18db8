#pragma once
// VideoDecoder: one video stream of a file or URL decoded by FFmpeg into RGBA frames, row 0 at the bottom
// (as textures take them), and optionally its sound track into interleaved 16-bit PCM (mono stays mono,
// more channels are mixed to stereo) at the track's own rate. Packets of one stream read while the other
// is wanted wait in a bounded queue. Used by VideoPlayer on its decoding thread only; not thread-safe.
//
// Bad input is refused at Open with a one-line reason: no video stream, an unknown codec, a size of 0 or one
// beyond kMaxDimension / kMaxPixels (checked on the container's claim before any frame is read, so a file
// that claims 100,000 x 100,000 costs nothing). Remote sources are limited to http(s) with TLS verification.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace narravel::platform {

struct VideoFrame {
    std::vector<uint8_t> rgba; // width x height x 4, bottom row first
    double time = 0;           // presentation time in seconds from the start of the stream
    double duration = 0;       // how long it is shown
};

struct AudioChunk {
    std::vector<int16_t> pcm; // interleaved
    int64_t frames = 0;
    double time = 0; // of the first frame, on the video's time line
};

class VideoDecoder {
public:
    static constexpr int kMaxDimension = 8192;
    static constexpr int64_t kMaxPixels = 4096LL * 4096LL;
    // Packets waiting for the other stream; beyond it, sound packets are dropped and a wanted sound
    // chunk reports Blocked.
    static constexpr size_t kMaxWaitingPackets = 512;

    // Blocked: only NextAudio, when the sound's next packet lies behind too many video packets.
    enum class Result { Frame, End, Error, Blocked };

    // `cancel` (may be null) aborts blocking reads when it turns true.
    explicit VideoDecoder(const std::atomic<bool>* cancel = nullptr);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Empty on success, else the reason. With `withAudio`, a sound track that cannot be decoded is logged
    // and left out (the video still plays).
    std::string Open(const std::string& source, bool withAudio = false);
    // The next frame in decoding order; End at the end of the stream, Error with `error` set.
    Result Next(VideoFrame& out, std::string& error);
    // The next chunk of sound (Frame); End at the end of the track or without one.
    Result NextAudio(AudioChunk& out, std::string& error);
    // Restarts decoding at the key frame at or before `seconds`; frames before it follow, callers drop them.
    bool Seek(double seconds);

    int width() const { return width_; }
    int height() const { return height_; }
    double duration() const { return duration_; }           // 0 when the container does not say
    double frameDuration() const { return frameDuration_; } // from the stream's rate, 1/25 when unknown
    // The file has a sound track (decoded or not); what NextAudio hands out (0 without it).
    bool hasAudioTrack() const { return hasAudioTrack_; }
    int audioChannels() const { return audioChannels_; }
    int audioRate() const { return audioRate_; }

    struct State;

private:
    const std::atomic<bool>* cancel_;
    std::unique_ptr<State> state_;
    int width_ = 0, height_ = 0;
    double duration_ = 0, frameDuration_ = 0.04;
    double lastTime_ = -1;
    bool hasAudioTrack_ = false;
    int audioChannels_ = 0, audioRate_ = 0;

    std::string OpenAudio();
    Result ReadPacket(std::string& error);
};

} // namespace narravel::platform
