/*
 * Plays a video into a texture, with decoding on a thread of its own and the clock on the caller's
 * side. DecodeLoop fills a picture queue and a sound queue under mutex_; Update prepares the
 * texture, passes sound to the device, moves the clock and shows the newest due picture. wake_
 * tells the decoder of free room or a request, filled_ tells the caller that something arrived or
 * ended. Each Seek raises a serial number, and whatever was decoded under an older one is
 * discarded, so a seek need not wait for the decoder.
 */
#include "platform/media/video_player.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace narravel::platform {

namespace {
// Said once a process: that videos play silently because no audio output is open.
std::atomic<bool> noOutputTold{false};
const bool kVideoStatics = Statics::Join("platform.media.video_player", [] { noOutputTold = false; });
} // namespace

VideoPlayer::VideoPlayer() = default;
// The thread has to be joined before the members go, since it uses them and destroying a joinable
// std::thread ends the process.
VideoPlayer::~VideoPlayer() { Close(); }

// True means only that the decoding thread was started. A file that cannot be opened is reported
// later, from Update, through onError.
bool VideoPlayer::Open(const std::string& source) {
    Close();
    if (source.empty()) return false;
    {
        std::lock_guard lock(mutex_);
        // loop_ belongs to the caller's thread; the decoder reads this copy under the mutex.
        loopShared_ = loop_;
    }
    // Decided once for each Open: an audio output that appears later does not give this video
    // sound.
    withAudio_ = AudioDevice::HasContext();
    thread_ = std::thread([this, source, audio = withAudio_] { DecodeLoop(source, audio); });
    return true;
}

void VideoPlayer::Close() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that the decoder cannot check its wait condition and fall
            // asleep just before the notification. It is also the decoder's cancel flag, so a read
            // stuck on the network ends too.
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    // With the thread joined, everything goes back to its state before Open, and the serials can
    // restart at 0 because nothing old can still arrive. The loop and volume settings are kept.
    quit_ = false;
    queue_.clear();
    audioQueue_.clear();
    audioQueuedSeconds_ = 0;
    soundEnded_ = false;
    decodedAudioChannels_ = decodedAudioRate_ = 0;
    decodedAudioTrack_ = false;
    audio_.reset();
    streamChunks_.clear();
    soundLate_ = false;
    seekPending_ = ended_ = openDone_ = false;
    openError_.clear();
    serial_ = mainSerial_ = 0;
    texture_.reset();
    prepared_ = failed_ = playing_ = finished_ = frameCurrent_ = false;
    errorMessage_.clear();
    clock_ = shownEnd_ = duration_ = 0;
    width_ = height_ = 0;
    framesShown_ = 0;
}

// Body of the decoding thread. The decoder is local to it, so FFmpeg is used without the lock;
// only the queues and the shared flags need mutex_.
void VideoPlayer::DecodeLoop(std::string source, bool withAudio) {
    VideoDecoder decoder(&quit_);
    std::string error = decoder.Open(source, withAudio);
    VideoFrame first;
    if (error.empty()) {
        VideoDecoder::Result r = decoder.Next(first, error);
        if (r == VideoDecoder::Result::End) error = "the video has no frames";
    }
    uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        // Set in the same locked block as the error or the size and sound values, so whoever sees
        // openDone_ finds them filled in.
        openDone_ = true;
        if (!error.empty()) {
            openError_ = error;
        } else {
            decodedWidth_ = decoder.width();
            decodedHeight_ = decoder.height();
            decodedDuration_ = decoder.duration();
            decodedAudioChannels_ = decoder.audioChannels();
            decodedAudioRate_ = decoder.audioRate();
            decodedAudioTrack_ = decoder.hasAudioTrack();
            serial = serial_;
            queue_.push_back({std::move(first), serial});
        }
    }
    filled_.notify_all();
    if (!error.empty()) return;

    // One pass runs from a seek (or the start) to the end of both streams; a loop starts the next pass
    // where the longer of the two ended. Sound before the start of the video time line is dropped.
    const bool sound = decoder.audioRate() > 0;
    // Looped passes are laid end to end: if the first ends at 10 s, the second pass's picture at
    // 0.04 s is queued for 10.04 s and the caller's clock simply goes on rising. A dropBefore of
    // -1 keeps the pictures from the start.
    double passOffset = 0, passEnd = 0, dropBefore = -1, soundDropBefore = 0;
    bool videoDone = false, soundDone = !sound, soundBlocked = false;
    int64_t passFrames = 1; // frames of this pass handed out (the first one above)
    bool damageTold = false;
    for (;;) {
        std::unique_lock lock(mutex_);
        // Reads audioQueuedSeconds_, so it may be called only with the lock held.
        const auto soundWanted = [&] { return !soundDone && !soundBlocked && audioQueuedSeconds_ < kAudioLead; };
        // The last condition wakes the thread once when both streams are done, to loop or to
        // report the end. After that ended_ keeps it asleep until a seek or Close.
        wake_.wait(lock, [&] {
            return quit_ || seekPending_ || (!videoDone && queue_.size() < kQueueDepth) || soundWanted() ||
                   (videoDone && soundDone && !ended_);
        });
        if (quit_) return;
        if (seekPending_) {
            seekPending_ = false;
            // Taken together with the target in one locked block, so that what is decoded from
            // here carries the number of this very seek. Several quick seeks collapse into the
            // last one.
            serial = serial_;
            ended_ = false;
            const double target = seekTarget_;
            // Released before the decoder's seek, which can block on reading while Update needs
            // the mutex.
            lock.unlock();
            decoder.Seek(target);
            passOffset = passEnd = 0;
            dropBefore = soundDropBefore = target;
            videoDone = soundBlocked = false;
            soundDone = !sound;
            passFrames = 0;
            continue;
        }
        if (videoDone && soundDone) {
            const bool loop = loopShared_;
            lock.unlock();
            if (loop && decoder.Seek(0)) {
                lock.lock();
                // The lock was open during the decoder's seek, so the caller may have sought
                // meanwhile; the flags then belong to the newer seek and must not be changed.
                if (serial == serial_) soundEnded_ = false;
                lock.unlock();
                passOffset = passEnd;
                dropBefore = -1;
                soundDropBefore = 0;
                videoDone = false;
                soundDone = !sound;
                passFrames = 0;
                continue;
            }
            lock.lock();
            if (serial == serial_) ended_ = true;
            lock.unlock();
            filled_.notify_all();
            continue;
        }
        const bool soundNow = soundWanted();
        lock.unlock();
        if (soundNow) {
            // DecodeAudio returns false once the track gives nothing more in this pass. Sound is
            // served before pictures when both have room.
            soundDone = !DecodeAudio(decoder, serial, soundDropBefore, passOffset, passEnd, soundBlocked);
            lock.lock();
            if (soundDone && serial == serial_) soundEnded_ = true;
            lock.unlock();
            filled_.notify_all();
            continue;
        }
        VideoFrame frame;
        std::string reason;
        VideoDecoder::Result r = decoder.Next(frame, reason);
        soundBlocked = false; // a video packet went
        if (r == VideoDecoder::Result::Frame) {
            // After a seek to 5.0 s a picture at 4.96 s lasting 0.04 s is dropped, but one from
            // 4.98 to 5.02 s is kept, as it is the one on screen at the target.
            if (frame.time + frame.duration <= dropBefore + 1e-6) continue; // before the seek target
            frame.time += passOffset;
            passEnd = std::max(passEnd, frame.time + frame.duration);
            ++passFrames;
            lock.lock();
            if (serial != serial_) continue; // a newer seek wants other frames
            queue_.push_back({std::move(frame), serial});
        } else {
            videoDone = true;
            if (r == VideoDecoder::Result::End) continue;
            lock.lock();
            const bool loop = loopShared_;
            lock.unlock();
            // Requires a picture in this pass: a file that fails at once after each rewind would
            // otherwise seek and fail without end.
            if (loop && passFrames > 0) {
                // A damaged (cut short) file loops from its last whole frame: the pass ends there.
                if (!damageTold)
                    Log::Warning("Video damaged after its frame at " + std::to_string(passEnd - passOffset) + " s (" +
                                 reason + "); it loops from there");
                damageTold = true;
                continue;
            }
            soundDone = true; // a broken stream that gave no frame this pass is not looped again
            lock.lock();
            if (quit_) return;
            if (serial != serial_) continue;
            ended_ = true;
            openError_ = reason;
        }
        lock.unlock();
        filled_.notify_all();
    }
}

// Decodes one chunk without the lock and takes it only to queue the result. True means that more
// sound may follow, also when this chunk was dropped or the decoder was blocked; `passEnd` grows
// to the end of the chunk.
bool VideoPlayer::DecodeAudio(VideoDecoder& decoder, uint64_t serial, double dropBefore, double offset, double& passEnd,
                              bool& blocked) {
    AudioChunk chunk;
    std::string reason;
    const VideoDecoder::Result r = decoder.NextAudio(chunk, reason);
    if (r == VideoDecoder::Result::Blocked) {
        blocked = true;
        return true;
    }
    if (r != VideoDecoder::Result::Frame) {
        if (r == VideoDecoder::Result::Error) Log::Warning("Video sound stopped early: " + reason);
        return false;
    }
    const double rate = decoder.audioRate();
    const int channels = decoder.audioChannels();
    if (chunk.time + double(chunk.frames) / rate <= dropBefore + 1e-9) return true;
    if (chunk.time < dropBefore) { // starts before the target: from the target on
        // At 48,000 Hz, a chunk of 1,024 frames at 4.99 s with a target of 5.0 s loses 480 frames
        // and then starts at 5.0 s. The upper limit leaves at least one frame if rounding goes too
        // far.
        const int64_t skip = std::min<int64_t>(std::llround((dropBefore - chunk.time) * rate), chunk.frames - 1);
        chunk.pcm.erase(chunk.pcm.begin(), chunk.pcm.begin() + ptrdiff_t(skip * channels));
        chunk.frames -= skip;
        chunk.time += double(skip) / rate;
    }
    chunk.time += offset;
    const double seconds = double(chunk.frames) / rate;
    // The longer stream sets the length of the pass: with pictures to 10.0 s and sound to 10.1 s,
    // the next pass starts at 10.1 s.
    passEnd = std::max(passEnd, chunk.time + seconds);
    std::lock_guard lock(mutex_);
    if (serial != serial_) return true;
    // This total is what holds the decoder back at kAudioLead; FeedAudio subtracts each chunk as
    // it leaves the queue.
    audioQueuedSeconds_ += seconds;
    audioQueue_.push_back({std::move(chunk), serial});
    return true;
}

void VideoPlayer::Fail(const std::string& message) {
    failed_ = true;
    errorMessage_ = message;
    if (thread_.joinable()) thread_.join(); // it has ended: it reported the failure last
    if (onError) onError(message);
}

void VideoPlayer::Update(double seconds) {
    if (!thread_.joinable() || failed_) return;
    // In exact mode Update waits for what the current frame needs instead of going on without it.
    // waiting_ marks a wait already under way, so that the Update calls made by WaitForFrame do
    // not start another.
    const bool exact = IsExact();
    if (exact && !waiting_ && !prepared_) {
        // Preparing is part of the frame too: wait for the first frame (or the failure).
        waiting_ = true;
        std::unique_lock lock(mutex_);
        if (!filled_.wait_for(lock, std::chrono::seconds(10), [&] { return openDone_; }))
            Log::Warning("Video not prepared after 10 s of waiting; the frame goes on without it");
        lock.unlock();
        waiting_ = false;
    }
    bool prepareNow = false;
    std::string failure, streamError;
    {
        // The lock covers only the decisions; the work follows once it is released, because
        // Prepare, FeedAudio and ShowDueFrame lock the mutex themselves.
        std::lock_guard lock(mutex_);
        if (!prepared_ && openDone_) {
            if (!openError_.empty()) {
                failure = openError_;
            } else {
                prepareNow = true;
                width_ = decodedWidth_;
                height_ = decodedHeight_;
                duration_ = decodedDuration_;
            }
        } else if (prepared_ && !openError_.empty()) {
            streamError.swap(openError_);
        }
    }
    if (!failure.empty()) return Fail(failure);
    if (!streamError.empty()) Log::Warning("Video playback stopped early: " + streamError);
    if (prepareNow) {
        Prepare();
        if (failed_) return;
    } else if (prepared_ && playing_) {
        FeedAudio();
        // The step passed in moves the clock first; outside exact mode the position heard from the
        // device then replaces it, so pictures follow the sound. In exact mode only the steps
        // count, which keeps the timing repeatable.
        clock_ += seconds;
        double heard = 0;
        if (!exact && AudioClock(heard)) clock_ = heard;
    }
    if (prepared_) ShowDueFrame();
    // Called after ShowDueFrame, so a first picture that is due is already in the texture when the
    // callback runs.
    if (prepareNow && onPrepared) onPrepared();
    if (exact && !waiting_ && prepared_ && !frameCurrent_ && !WaitForFrame())
        Log::Warning("Video frame at " + std::to_string(Time()) + " s not decoded in time; the last one stays");
    // Also on the frame it is prepared on: what the device mixes next is heard from the frame shown now.
    if (exact && !waiting_ && playing_ && audio_ && !soundLate_) WaitForSound();
}

void VideoPlayer::WaitForSound() {
    // The device mixes the next frame's sound before this player's next update: enough must be queued.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    // Slightly less than the amount FeedAudio fills up to, since the device goes on playing
    // between feeding and checking.
    const double want = 0.9 * kDeviceLead * audio_->frequency();
    for (;;) {
        FeedAudio();
        if (!audio_->HasDevice() || double(audio_->QueuedFrames() - audio_->PlayedFrames()) >= want) return;
        std::unique_lock lock(mutex_);
        if (soundEnded_ && audioQueue_.empty()) return;
        if (Clock::now() >= deadline) {
            Log::Warning("Video sound at " + std::to_string(Time()) + " s not decoded in time; it plays as it comes");
            // Only Close clears this, so a source that cannot keep up costs one wait of 2 s and
            // not one for each Update.
            soundLate_ = true;
            return;
        }
        // Short steps, because the device playing its buffers makes room without signalling
        // filled_.
        filled_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

void VideoPlayer::Prepare() {
    TextureDesc desc;
    desc.width = uint32_t(width_);
    desc.height = uint32_t(height_);
    desc.readable = readable_;
    desc.wrapMode = TextureWrapMode::Clamp;
    desc.name = "video";
    std::vector<uint8_t> black(size_t(width_) * size_t(height_) * 4, 0);
    // Sets each fourth byte, the alpha, so the texture is opaque black until the first picture is
    // uploaded.
    for (size_t i = 3; i < black.size(); i += 4)
        black[i] = 255;
    texture_ = Texture::Create(desc, black).texture;
    if (!texture_) {
        // Has to come before the three lines below it: Close clears failed_ and errorMessage_.
        Close(); // joins the thread; the failure is ours now
        failed_ = true;
        errorMessage_ = "cannot create the video texture";
        if (onError) onError(errorMessage_);
        return;
    }
    prepared_ = true;
    int channels = 0, rate = 0;
    bool track = false;
    {
        std::lock_guard lock(mutex_);
        channels = decodedAudioChannels_;
        rate = decodedAudioRate_;
        track = decodedAudioTrack_;
    }
    if (rate > 0) {
        audio_ = std::make_unique<AudioStream>(channels, rate);
        // Applies a volume that was set before the stream existed.
        audio_->SetGain(volume_);
    } else if (track && !withAudio_) {
        if (!noOutputTold.exchange(true)) Log::Info("No audio output: videos play without sound, on their own clock");
    }
}

// Moves queued sound to the device until about kDeviceLead seconds wait there. A chunk that finds
// no room stays at the front of the queue for the next call.
void VideoPlayer::FeedAudio() {
    if (!audio_) return;
    const bool device = audio_->HasDevice();
    const double rate = audio_->frequency();
    {
        std::lock_guard lock(mutex_);
        while (!audioQueue_.empty()) {
            QueuedAudio& next = audioQueue_.front();
            if (next.serial == mainSerial_ && device) {
                if (double(audio_->QueuedFrames() - audio_->PlayedFrames()) >= kDeviceLead * rate) break;
                const int64_t start = audio_->QueuedFrames();
                if (!audio_->Queue(next.chunk.pcm)) break; // every buffer is on the device
                // Records which video time belongs to which position in the device's stream;
                // AudioClock reads the time back from it.
                streamChunks_.push_back({start, next.chunk.time});
            }
            // Queued, of an older seek, or with nowhere to go (the device closed): the decoder may go on.
            audioQueuedSeconds_ = std::max(0.0, audioQueuedSeconds_ - double(next.chunk.frames) / rate);
            audioQueue_.pop_front();
        }
    }
    wake_.notify_all();
    // Both callers run this only while playing_ is set, so it does not start the sound of a paused
    // video.
    audio_->Play();
}

bool VideoPlayer::AudioClock(double& seconds) {
    if (!audio_ || streamChunks_.empty() || !audio_->HasDevice()) return false;
    const int64_t played = audio_->PlayedFrames();
    if (played >= audio_->QueuedFrames()) return false; // ran dry: the frames go on by themselves
    // Leaves at the front the last chunk that began at or before the played position.
    while (streamChunks_.size() > 1 && streamChunks_[1].start <= played)
        streamChunks_.pop_front();
    // A chunk queued at frame 48,000 for video time 3.0 s, with 52,800 frames played at 48,000 Hz,
    // gives 3.0 + 4,800 / 48,000 = 3.1 s.
    seconds = streamChunks_.front().time + double(played - streamChunks_.front().start) / audio_->frequency();
    return true;
}

void VideoPlayer::ShowDueFrame() {
    Queued best;
    bool have = false, endedNow = false;
    {
        std::lock_guard lock(mutex_);
        while (!queue_.empty() && queue_.front().serial != mainSerial_)
            queue_.pop_front();
        // Takes all the due pictures and keeps the last: at 1.00 s, with 0.92, 0.96 and 1.00
        // waiting, only the third is uploaded. A slow caller therefore skips pictures and does not
        // lag behind.
        while (!queue_.empty() && queue_.front().frame.time <= clock_ + 1e-6) {
            best = std::move(queue_.front());
            queue_.pop_front();
            have = true;
        }
        // A later picture still in the queue proves that the one shown is right for clock_. An
        // empty queue means that the decoder has not got that far yet, unless the stream has
        // ended.
        frameCurrent_ = !queue_.empty() || ended_;
        endedNow = ended_ && queue_.empty();
    }
    wake_.notify_all();
    if (have && texture_) {
        texture_->UpdatePixels(best.frame.rgba);
        ++framesShown_;
        shownEnd_ = best.frame.time + best.frame.duration;
    }
    // The last picture stays for its own duration: one at 9.96 s lasting 0.04 s holds the end back
    // until the clock reaches 10 s.
    if (endedNow && playing_ && clock_ >= shownEnd_) {
        playing_ = false;
        finished_ = true;
        if (audio_) audio_->Pause();
    }
}

bool VideoPlayer::WaitForFrame(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    // Only the outermost wait clears waiting_, and the guard below does so on every way out.
    const bool outer = !waiting_;
    waiting_ = true;
    struct Reset {
        bool& flag;
        bool outer;
        ~Reset() {
            if (outer) flag = false;
        }
    } reset{waiting_, outer};
    for (;;) {
        // Does the normal work with a step of 0, so waiting adds no time of its own to the clock.
        Update(0);
        if (failed_ || !thread_.joinable()) return false;
        if (prepared_ && frameCurrent_) return true;
        if (Clock::now() >= deadline) return false;
        std::unique_lock lock(mutex_);
        // A notification sent between Update and this lock is missed; the 20 ms step limits the
        // delay that causes.
        filled_.wait_until(lock, std::min<Clock::time_point>(deadline, Clock::now() + std::chrono::milliseconds(20)));
    }
}

// After playback has run to its end this starts again from 0; after a pause it goes on from where
// the clock stands.
void VideoPlayer::Play() {
    if (finished_) {
        Seek(0);
        finished_ = false;
    }
    playing_ = true;
}

void VideoPlayer::Pause() {
    playing_ = false;
    if (audio_) audio_->Pause();
}

void VideoPlayer::SetVolume(float volume) {
    // NaN is tested first because std::clamp would pass it through unchanged.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (audio_) audio_->SetGain(volume_);
}

// Unlike Close, this keeps the thread and the texture: after the rewind a later Update shows the
// first picture again, even while not playing.
void VideoPlayer::Stop() {
    playing_ = false;
    finished_ = false;
    Seek(0);
}

void VideoPlayer::Seek(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // An unknown duration is 0 and sets no upper limit.
    if (duration_ > 0 && seconds > duration_) seconds = duration_;
    {
        std::lock_guard lock(mutex_);
        // A picture or chunk being decoded right now still carries the old number, so DecodeLoop
        // and DecodeAudio drop it and do not add it to the queues emptied below.
        ++serial_;
        mainSerial_ = serial_;
        seekPending_ = true;
        seekTarget_ = seconds;
        queue_.clear();
        audioQueue_.clear();
        audioQueuedSeconds_ = 0;
        soundEnded_ = false;
        ended_ = false;
    }
    wake_.notify_all();
    if (audio_) audio_->Flush();
    // These entries describe sound queued before the seek; left in place, AudioClock could pull
    // the clock back to the old position.
    streamChunks_.clear();
    clock_ = seconds;
    shownEnd_ = seconds;
    frameCurrent_ = false;
}

void VideoPlayer::SetLooping(bool loop) {
    loop_ = loop;
    {
        std::lock_guard lock(mutex_);
        loopShared_ = loop;
    }
    wake_.notify_all();
}

// While looping, clock_ grows across passes, so it is folded back: 23 s into a 10 s video reads as
// 3 s. Otherwise it stops at the duration, and with an unknown duration the raw clock is returned.
double VideoPlayer::Time() const {
    if (duration_ <= 0) return clock_;
    if (loop_) return std::fmod(clock_, duration_);
    return std::min(clock_, duration_);
}

} // namespace narravel::platform
