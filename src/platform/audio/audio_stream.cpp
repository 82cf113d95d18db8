/*
 * Passes PCM through a fixed pool of buffers on one OpenAL source. Queue fills a free buffer and
 * appends it, and Update takes back the finished ones, adding their frames to unqueued_, the base
 * of the played count. The wish to play is kept in playing_, apart from the OpenAL state, so
 * Update can start the source once there is something to play.
 */
#include "platform/audio/audio_stream.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <algorithm>
#include <cmath>

#include "platform/audio/audio_device.h"

namespace narravel::platform {

AudioStream::AudioStream(int channels, int frequency)
    : channels_(channels == 1 ? 1 : 2), frequency_(std::max(frequency, 1)) {}

AudioStream::~AudioStream() {
    // After a close the ids belong to no context of ours, and in a new one the same numbers may
    // name other objects.
    if (!Valid()) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    ALuint id = source_;
    alDeleteSources(1, &id);
    alDeleteBuffers(ALsizei(buffers_.size()), buffers_.data());
}

bool AudioStream::Valid() const {
    return source_ && generation_ == AudioDevice::Generation() && AudioDevice::HasContext();
}

bool AudioStream::HasDevice() {
    if (Valid()) return true;
    if (source_) {
        // The device closed under us: its objects went with it, and what was queued is over.
        source_ = 0;
        buffers_.clear();
        free_.clear();
        inQueue_.clear();
        // Keeps the clock from running backwards: with 9600 frames queued and 4800 heard, the
        // count goes on from 9600.
        unqueued_ = queued_;
    }
    if (!AudioDevice::HasContext()) return false;
    ALuint id = 0;
    alGetError();
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return false;
    buffers_.resize(kBuffers);
    alGenBuffers(kBuffers, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &id);
        buffers_.clear();
        return false;
    }
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcei(id, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(id, AL_LOOPING, AL_FALSE);
    // Set only when the source and its buffers all exist, so a failure above leaves 0 and the next
    // call tries again. SetGain below needs both this and the generation, or it would skip the new
    // source.
    source_ = id;
    generation_ = AudioDevice::Generation();
    free_ = buffers_;
    SetGain(gain_);
    return true;
}

bool AudioStream::HasFreeBuffer() {
    if (!HasDevice()) return false;
    Update();
    return !free_.empty();
}

bool AudioStream::Queue(std::span<const int16_t> samples) {
    // A trailing part of a frame is cut off: 7 stereo samples make 3 frames.
    const int64_t frames = int64_t(samples.size()) / channels_;
    if (frames <= 0 || !HasFreeBuffer()) return false;
    const ALuint buffer = free_.back();
    alGetError();
    alBufferData(buffer, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 ALsizei(frames * channels_ * int64_t(sizeof(int16_t))), frequency_);
    // The buffer has not left free_ yet, so a failed upload does not lose it.
    if (alGetError() != AL_NO_ERROR) return false;
    free_.pop_back();
    alSourceQueueBuffers(source_, 1, &buffer);
    inQueue_.push_back(frames);
    queued_ += frames;
    if (playing_) Update(); // starts it, or restarts it after running dry
    return true;
}

int64_t AudioStream::PlayedFrames() const {
    if (!Valid()) return queued_; // nothing left on a device
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint offset = 0;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset); // from the oldest buffer still on the source
        // With two buffers of 1000 frames taken back and an offset of 300, 2300 frames were
        // played.
        return std::min(queued_, unqueued_ + int64_t(offset));
    }
    // Stopped (ran dry, or not started since a flush): the buffers it finished were heard, no others.
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    int64_t heard = unqueued_;
    for (size_t i = 0; i < inQueue_.size() && ALint(i) < processed; ++i)
        heard += inQueue_[i];
    return heard;
}

void AudioStream::Update() {
    if (!Valid()) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !inQueue_.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        unqueued_ += inQueue_.front();
        inQueue_.pop_front();
        free_.push_back(buffer);
    }
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A stopped source would count buffers queued next as played: back to its initial state.
    if (state == AL_STOPPED && inQueue_.empty()) alSourceRewind(source_);
    // Also starts a source that is paused or was never started, which is why Play only sets the
    // flag and calls Update.
    if (playing_ && !inQueue_.empty() && state != AL_PLAYING) alSourcePlay(source_);
}

void AudioStream::Play() {
    playing_ = true;
    Update();
}

void AudioStream::Pause() {
    playing_ = false;
    if (!Valid()) return;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(source_);
}

void AudioStream::Flush() {
    if (Valid()) {
        alSourceStop(source_);
        // Detaches the whole queue at once, which OpenAL permits only on a stopped source; after
        // that every buffer is free. playing_ is left alone, so a playing stream starts again with
        // the next Queue.
        alSourcei(source_, AL_BUFFER, 0);
        alSourceRewind(source_);
        free_ = buffers_;
    }
    inQueue_.clear();
    queued_ = unqueued_ = 0;
}

void AudioStream::SetGain(float gain) {
    // Remembered even without a device, so that HasDevice can apply it to the source it makes.
    gain_ = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
    if (Valid()) alSourcef(source_, AL_GAIN, gain_);
}

} // namespace narravel::platform
