#pragma once
// VideoPlayer: the engine's own video player. A file or web address is opened and decoded on a thread of
// the player's own; the main thread calls Update once a frame, which moves the clock while playing, uploads
// the frame due at that time into the output texture and runs the events there:
//  - prepared: the first frame is decoded and sits in the output texture (made at that moment);
//  - error: the source cannot be played (a one-line reason); the player then stays unprepared.
// Memory is bounded: at most kQueueDepth decoded frames wait, and sizes beyond the decoder's limits are
// refused before any frame is read. The thread ends on every failure and is joined by Close and by the
// destructor, which also abort a blocking open or read.
//
// Sound: when an audio output with a device is open at Open, the video's sound track is decoded on the same
// thread (ahead of the pictures, within a bound) and queued to an AudioStream of the player's own at the
// player's volume. While it plays, what the device has played is the clock the frames are shown by;
// without sound (no track, no device: logged once) the frames follow the Update clock. Frame-exact players
// always follow the Update clock, and the sound follows them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/audio_stream.h"
#include "platform/gfx/texture.h"
#include "platform/media/video_decoder.h"

namespace narravel::platform {

class VideoPlayer {
public:
    static constexpr size_t kQueueDepth = 3;
    // Seconds of sound decoded ahead and waiting here, and queued on the device.
    static constexpr double kAudioLead = 0.5;
    static constexpr double kDeviceLead = 0.3;

    VideoPlayer();
    ~VideoPlayer();

    // Offline rendering at a fixed step (tools, captures): every Update waits until the frame due at the
    // player's time is shown, so what a frame shows does not depend on how fast the decoder ran.
    static void SetFrameExact(bool exact) { frameExact_ = exact; }
    static bool FrameExact() { return frameExact_; }
    // The same for this player only (a host running a fixed step).
    void SetExact(bool exact) { exact_ = exact; }
    bool IsExact() const { return exact_ || frameExact_; }
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Starts preparing `source` (a local path, or an http(s) address); any earlier source is closed first.
    // False only for an empty source; every other failure arrives as the error event.
    bool Open(const std::string& source);
    void Close();

    // Main thread, once a frame, with the frame's length in seconds.
    void Update(double seconds);
    // Tools and tests: Update(0) until the frame due at the current time is shown (or the player failed or
    // `timeoutSeconds` passed). True when that frame is shown.
    bool WaitForFrame(double timeoutSeconds = 5);

    void Play();
    void Pause();
    // Pauses and returns to the start.
    void Stop();
    void Seek(double seconds);

    void SetLooping(bool loop);
    bool IsLooping() const { return loop_; }
    // 0 .. 1 (NaN counts as 0), applied to the sound at once.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    // Keep a CPU copy of every shown frame in the output texture (GetPixels32); set before the player is
    // prepared (the output texture is made then).
    void SetReadableOutput(bool readable) { readable_ = readable; }

    bool IsPrepared() const { return prepared_; }
    bool IsPlaying() const { return playing_; }
    bool HasFailed() const { return failed_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    // Playback time within the video (wraps around when looping).
    double Time() const;
    double Duration() const { return duration_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Null until prepared.
    const std::shared_ptr<Texture>& OutputTexture() const { return texture_; }
    int64_t FramesShown() const { return framesShown_; }
    // The sound's stream, from the moment the player is prepared (null: no sound is played).
    const AudioStream* Audio() const { return audio_.get(); }

    std::function<void()> onPrepared;
    std::function<void(const std::string& message)> onError;

private:
    struct Queued {
        VideoFrame frame;
        uint64_t serial = 0;
    };

    struct QueuedAudio {
        AudioChunk chunk;
        uint64_t serial = 0;
    };
    struct StreamChunk {
        int64_t start = 0; // stream frame of its first sample
        double time = 0;
    };

    void DecodeLoop(std::string source, bool withAudio);
    bool DecodeAudio(VideoDecoder& decoder, uint64_t serial, double dropBefore, double offset, double& passEnd,
                     bool& blocked);
    void Fail(const std::string& message);
    void ShowDueFrame();
    void Prepare();
    void FeedAudio();
    void WaitForSound();
    bool AudioClock(double& seconds);

    // Shared with the decoding thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;   // decoder: room in the queue, a seek or quit
    std::condition_variable filled_; // main: a frame, the end or a failure
    std::deque<Queued> queue_;
    std::atomic<bool> quit_{false};
    bool loopShared_ = false;
    bool seekPending_ = false;
    double seekTarget_ = 0;
    uint64_t serial_ = 0;
    bool ended_ = false;    // decoder: no more frames of this serial
    bool openDone_ = false; // decoder: Open and the first frame are done
    std::string openError_; // decoder: why the source failed
    int decodedWidth_ = 0, decodedHeight_ = 0;
    double decodedDuration_ = 0;
    int decodedAudioChannels_ = 0, decodedAudioRate_ = 0;
    bool decodedAudioTrack_ = false;
    std::deque<QueuedAudio> audioQueue_;
    double audioQueuedSeconds_ = 0;
    bool soundEnded_ = false; // decoder: no more sound of this serial (this pass)

    std::thread thread_;

    // Main thread only.
    std::shared_ptr<Texture> texture_;
    bool loop_ = false;
    bool readable_ = false;
    bool prepared_ = false;
    bool failed_ = false;
    bool playing_ = false;
    bool finished_ = false;     // played to the end without looping
    bool frameCurrent_ = false; // the frame due at clock_ is shown
    std::string errorMessage_;
    double clock_ = 0;    // decoding-time seconds since the last seek (grows across loops)
    double shownEnd_ = 0; // end of the last shown frame
    float volume_ = 1;
    int width_ = 0, height_ = 0;
    double duration_ = 0;
    int64_t framesShown_ = 0;
    uint64_t mainSerial_ = 0;
    bool waiting_ = false;
    bool exact_ = false;
    bool withAudio_ = false;
    bool soundLate_ = false; // a frame-exact wait for sound timed out: no more waits for it
    std::unique_ptr<AudioStream> audio_;
    std::deque<StreamChunk> streamChunks_;

    static inline std::atomic<bool> frameExact_{false};
};

} // namespace narravel::platform
