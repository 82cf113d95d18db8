/*
 * Plays a clip through an OpenAL source that is made on the first Start and kept for later ones.
 * Start stops whatever was playing, then either attaches the clip's own device buffer or opens a
 * reader and fills a queue through QueueNext. From then on a streamed clip needs regular Update
 * calls, which refill the queue and notice the end, while a static clip's end is read from the
 * source state. OpenAL ids belong to the device generation they were made in, so generation_ is
 * compared before old ids are used again.
 */
#include "platform/audio/audio_voice.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <algorithm>

#include "platform/audio/audio_device.h"

namespace narravel::platform {

AudioVoice::~AudioVoice() { Release(); }

// Ids from another generation are forgotten rather than deleted, since they mean nothing to the
// current device.
bool AudioVoice::EnsureSource() {
    if (!AudioDevice::HasContext()) return false;
    if (source_ && generation_ == AudioDevice::Generation()) return true;
    source_ = 0;
    allBuffers_.clear();
    freeBuffers_.clear();
    ALuint id = 0;
    // Clears any earlier error, so that the check below speaks only for alGenSources.
    alGetError();
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return false;
    // Placed on the listener itself, so distance and direction do not change the sound.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    // Stereo clips go to the left and right outputs as they are.
    alSourcei(id, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    source_ = id;
    generation_ = AudioDevice::Generation();
    return true;
}

// Brings a frame into [0, samples). For a clip of 1000 frames, 2500 gives 500 and -1 gives 999;
// the correction is needed because % keeps the sign.
int64_t AudioVoice::Wrap(int64_t frame) const {
    const int64_t n = clip_->samples();
    if (n <= 0) return 0;
    frame %= n;
    return frame < 0 ? frame + n : frame;
}

void AudioVoice::Start(int64_t frame, bool loop, float gain) {
    Stop();
    loop_ = loop;
    playing_ = true;
    frame = Wrap(frame);
    if (!EnsureSource()) {
        // playing_ stays true here: without a device the voice counts as playing, fixed at this
        // frame.
        silentPosition_ = frame;
        return;
    }
    SetGain(gain);
    if (!clip_->IsStreamed()) {
        const ALuint buffer = clip_->DeviceBuffer();
        if (!buffer) {
            playing_ = false;
            return;
        }
        alSourcei(source_, AL_BUFFER, ALint(buffer));
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcei(source_, AL_SAMPLE_OFFSET, ALint(frame));
        alSourcePlay(source_);
        return;
    }
    reader_ = clip_->OpenReader();
    if (!reader_ || !reader_->Seek(frame)) {
        reader_.reset();
        playing_ = false;
        return;
    }
    alSourcei(source_, AL_LOOPING, AL_FALSE); // the queue loops by reading on
    if (allBuffers_.empty()) {
        allBuffers_.resize(kStreamBuffers);
        alGenBuffers(kStreamBuffers, allBuffers_.data());
    }
    freeBuffers_ = allBuffers_;
    queueStart_ = readFrame_ = frame;
    readerEnded_ = false;
    // Fills up to 4 buffers of 4096 frames, 16384 in all, before playback begins.
    while (QueueNext()) {
    }
    alSourcePlay(source_);
}

// Fills one free buffer and queues it; false when no buffer is free or nothing is left to read. A
// looping clip of 1000 frames fills a buffer with four passes and the first 96 frames of a fifth,
// while a clip that ends leaves its last buffer short.
bool AudioVoice::QueueNext() {
    if (freeBuffers_.empty() || readerEnded_ || !reader_) return false;
    const int channels = clip_->channels();
    scratch_.resize(size_t(kStreamFrames) * size_t(channels));
    int64_t got = 0;
    bool rewound = false;
    while (got < kStreamFrames) {
        const int64_t n = reader_->Read(std::span<int16_t>(scratch_).subspan(size_t(got) * size_t(channels)));
        if (n > 0) {
            got += n;
            readFrame_ += n;
            rewound = false;
            continue;
        }
        // At the end: a loop reads on from the start (once per empty read, so a file that yields nothing
        // after a rewind ends instead of spinning).
        if (loop_ && !rewound && !reader_->Failed() && reader_->Seek(0)) {
            rewound = true;
            readFrame_ = 0;
            continue;
        }
        readerEnded_ = true;
        break;
    }
    if (got == 0) return false;
    const ALuint buffer = freeBuffers_.back();
    freeBuffers_.pop_back();
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
                 ALsizei(size_t(got) * size_t(channels) * sizeof(int16_t)), clip_->frequency());
    alSourceQueueBuffers(source_, 1, &buffer);
    queuedFrames_.push_back(got);
    return true;
}

void AudioVoice::Update() {
    if (!playing_ || !source_ || !clip_->IsStreamed() || generation_ != AudioDevice::Generation()) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come back in the order they were queued, so the front count belongs to the one just
    // removed. With 10000 samples, a start of 8192 plus 4096 frames wraps to 2288.
    while (processed-- > 0 && !queuedFrames_.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        queueStart_ = Wrap(queueStart_ + queuedFrames_.front());
        queuedFrames_.pop_front();
        freeBuffers_.push_back(buffer);
    }
    while (QueueNext()) {
    }
    ALint state = 0, queued = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    // A source stops by itself when its queue runs out. Nothing queued even after the refill means
    // that the clip is over.
    if (state != AL_PLAYING) {
        if (queued > 0)
            alSourcePlay(source_); // ran dry between two updates
        else
            playing_ = false;
    }
}

void AudioVoice::Stop() {
    if (source_ && generation_ == AudioDevice::Generation()) {
        alSourceStop(source_);
        // Detaching empties the queue as well, which is why all the buffers can be listed as free
        // below.
        alSourcei(source_, AL_BUFFER, 0);
    }
    freeBuffers_ = allBuffers_;
    queuedFrames_.clear();
    reader_.reset();
    playing_ = false;
    silentPosition_ = 0;
}

bool AudioVoice::IsPlaying() const {
    if (!playing_) return false;
    if (!source_ || generation_ != AudioDevice::Generation()) return !AudioDevice::HasContext();
    // A stream's source may stop briefly between updates, so its state is not asked; Update clears
    // playing_ at the real end.
    if (clip_->IsStreamed()) return true;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
}

int64_t AudioVoice::Position() const {
    if (!IsPlaying()) return 0;
    if (!source_) return silentPosition_;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    // For a queue the offset counts from the oldest buffer still queued, so queueStart_ must
    // advance whenever Update removes one.
    return clip_->IsStreamed() ? Wrap(queueStart_ + offset) : int64_t(offset);
}

void AudioVoice::SetLoop(bool loop) {
    loop_ = loop;
    if (source_ && generation_ == AudioDevice::Generation() && !clip_->IsStreamed())
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioVoice::SetGain(float gain) {
    if (!source_ || generation_ != AudioDevice::Generation()) return;
    gain = std::max(gain, 0.0f);
    // OpenAL clamps the gain to this maximum, 1 by default, so it is raised first: a gain of 1.5
    // sets both to 1.5, and 0.4 leaves the maximum at 1.
    alSourcef(source_, AL_MAX_GAIN, std::max(gain, 1.0f));
    alSourcef(source_, AL_GAIN, gain);
}

void AudioVoice::Release() {
    if (source_ && generation_ == AudioDevice::Generation() && AudioDevice::HasContext()) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        ALuint id = source_;
        // The source goes first, as a buffer still attached to one cannot be deleted.
        alDeleteSources(1, &id);
        if (!allBuffers_.empty()) alDeleteBuffers(ALsizei(allBuffers_.size()), allBuffers_.data());
    }
    source_ = 0;
    allBuffers_.clear();
    freeBuffers_.clear();
    queuedFrames_.clear();
    reader_.reset();
    playing_ = false;
}

} // namespace narravel::platform
