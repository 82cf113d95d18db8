#include "platform/media/video_player.h"

#include <chrono>
#include <cmath>

#include "platform/core/log.h"

namespace narravel::platform {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() { Close(); }

bool VideoPlayer::Open(const std::string& source) {
    Close();
    if (source.empty()) return false;
    {
        std::lock_guard lock(mutex_);
        loopShared_ = loop_;
    }
    thread_ = std::thread([this, source] { DecodeLoop(source); });
    return true;
}

void VideoPlayer::Close() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    quit_ = false;
    queue_.clear();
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

void VideoPlayer::DecodeLoop(std::string source) {
    VideoDecoder decoder(&quit_);
    std::string error = decoder.Open(source);
    VideoFrame first;
    if (error.empty()) {
        VideoDecoder::Result r = decoder.Next(first, error);
        if (r == VideoDecoder::Result::End) error = "the video has no frames";
    }
    uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        openDone_ = true;
        if (!error.empty()) {
            openError_ = error;
        } else {
            decodedWidth_ = decoder.width();
            decodedHeight_ = decoder.height();
            decodedDuration_ = decoder.duration();
            serial = serial_;
            queue_.push_back({std::move(first), serial});
        }
    }
    filled_.notify_all();
    if (!error.empty()) return;

    double passOffset = 0, passEnd = 0, dropBefore = -1;
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || seekPending_ || (!ended_ && queue_.size() < kQueueDepth); });
        if (quit_) return;
        if (seekPending_) {
            seekPending_ = false;
            serial = serial_;
            ended_ = false;
            const double target = seekTarget_;
            lock.unlock();
            decoder.Seek(target);
            passOffset = passEnd = 0;
            dropBefore = target;
            continue;
        }
        const bool loop = loopShared_;
        lock.unlock();
        VideoFrame frame;
        std::string reason;
        VideoDecoder::Result r = decoder.Next(frame, reason);
        if (r == VideoDecoder::Result::Frame) {
            if (frame.time + frame.duration <= dropBefore + 1e-6) continue; // before the seek target
            frame.time += passOffset;
            passEnd = std::max(passEnd, frame.time + frame.duration);
            lock.lock();
            if (serial != serial_) continue; // a newer seek wants other frames
            queue_.push_back({std::move(frame), serial});
        } else if (r == VideoDecoder::Result::End && loop && decoder.Seek(0)) {
            passOffset = passEnd;
            dropBefore = -1;
            continue;
        } else {
            lock.lock();
            if (quit_) return;
            if (serial != serial_) continue;
            ended_ = true;
            if (r == VideoDecoder::Result::Error) openError_ = reason;
        }
        lock.unlock();
        filled_.notify_all();
    }
}

void VideoPlayer::Fail(const std::string& message) {
    failed_ = true;
    errorMessage_ = message;
    if (thread_.joinable()) thread_.join(); // it has ended: it reported the failure last
    if (onError) onError(message);
}

void VideoPlayer::Update(double seconds) {
    if (!thread_.joinable() || failed_) return;
    if (frameExact_ && !waiting_ && !prepared_) {
        // Preparing is part of the frame too: wait for the first frame (or the failure).
        waiting_ = true;
        std::unique_lock lock(mutex_);
        filled_.wait_for(lock, std::chrono::seconds(10), [&] { return openDone_; });
        lock.unlock();
        waiting_ = false;
    }
    bool prepareNow = false;
    std::string failure, streamError;
    {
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
        TextureDesc desc;
        desc.width = uint32_t(width_);
        desc.height = uint32_t(height_);
        desc.readable = readable_;
        desc.wrapMode = TextureWrapMode::Clamp;
        desc.name = "video";
        std::vector<uint8_t> black(size_t(width_) * size_t(height_) * 4, 0);
        for (size_t i = 3; i < black.size(); i += 4)
            black[i] = 255;
        texture_ = Texture::Create(desc, black).texture;
        if (!texture_) {
            Close(); // joins the thread; the failure is ours now
            failed_ = true;
            errorMessage_ = "cannot create the video texture";
            if (onError) onError(errorMessage_);
            return;
        }
        prepared_ = true;
    } else if (prepared_ && playing_) {
        clock_ += seconds;
    }
    if (prepared_) ShowDueFrame();
    if (prepareNow && onPrepared) onPrepared();
    if (frameExact_ && !waiting_ && prepared_ && !frameCurrent_) WaitForFrame();
}

void VideoPlayer::ShowDueFrame() {
    Queued best;
    bool have = false, endedNow = false;
    {
        std::lock_guard lock(mutex_);
        while (!queue_.empty() && queue_.front().serial != mainSerial_)
            queue_.pop_front();
        while (!queue_.empty() && queue_.front().frame.time <= clock_ + 1e-6) {
            best = std::move(queue_.front());
            queue_.pop_front();
            have = true;
        }
        frameCurrent_ = !queue_.empty() || ended_;
        endedNow = ended_ && queue_.empty();
    }
    wake_.notify_all();
    if (have && texture_) {
        texture_->UpdatePixels(best.frame.rgba);
        ++framesShown_;
        shownEnd_ = best.frame.time + best.frame.duration;
    }
    if (endedNow && playing_ && clock_ >= shownEnd_) {
        playing_ = false;
        finished_ = true;
    }
}

bool VideoPlayer::WaitForFrame(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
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
        Update(0);
        if (failed_ || !thread_.joinable()) return false;
        if (prepared_ && frameCurrent_) return true;
        if (Clock::now() >= deadline) return false;
        std::unique_lock lock(mutex_);
        filled_.wait_until(lock, std::min<Clock::time_point>(deadline, Clock::now() + std::chrono::milliseconds(20)));
    }
}

void VideoPlayer::Play() {
    if (finished_) {
        Seek(0);
        finished_ = false;
    }
    playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
    playing_ = false;
    finished_ = false;
    Seek(0);
}

void VideoPlayer::Seek(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (duration_ > 0 && seconds > duration_) seconds = duration_;
    {
        std::lock_guard lock(mutex_);
        ++serial_;
        mainSerial_ = serial_;
        seekPending_ = true;
        seekTarget_ = seconds;
        queue_.clear();
        ended_ = false;
    }
    wake_.notify_all();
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

double VideoPlayer::Time() const {
    if (duration_ <= 0) return clock_;
    if (loop_) return std::fmod(clock_, duration_);
    return std::min(clock_, duration_);
}

} // namespace narravel::platform
