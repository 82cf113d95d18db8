/*
 * Makes audio clips that either hold all their samples decoded or keep the encoded bytes to decode
 * during playback. Decode reads the whole sound and hands the samples to FromPcm, turning to
 * Stream when it is too long. DeviceBuffer serves the decoded kind and OpenReader the streamed
 * kind. A clip is listed in LiveObjects from its construction to its destruction.
 */
#include "platform/audio/audio_clip.h"

#include "platform/audio/audio_device.h"
#include "platform/core/live_objects.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace narravel::platform {

std::shared_ptr<AudioClip> AudioClip::Decode(std::shared_ptr<const AudioByteSource> bytes, AudioFormat format,
                                             std::string name, std::string& error) {
    std::unique_ptr<SoundFileReader> reader = SoundFileReader::Open(bytes, format, error);
    if (!reader) return nullptr;
    const int channels = reader->Channels();
    // The limit counts samples, so stereo gets half as many frames as mono.
    const int64_t maxFrames = kMaxWholeSamples / channels;
    auto streamInstead = [&](int64_t frames) {
        Log::Warning("Audio clip '" + name + "' is too long to hold decoded (" +
                     std::to_string(frames / reader->Frequency()) + " s or more; " +
                     std::to_string(maxFrames / reader->Frequency()) + " s at most): streamed while it plays");
        return Stream(std::move(bytes), format, std::move(name), error);
    };
    // A declared length over the limit goes to streaming before anything is decoded.
    if (reader->Frames() > maxFrames) return streamInstead(reader->Frames());
    std::vector<int16_t> pcm;
    // Grown as frames arrive: the header's frame count is not trusted for the allocation.
    std::vector<int16_t> chunk(size_t(8192) * size_t(channels));
    int64_t frames = 0;
    for (;;) {
        const int64_t n = reader->Read(chunk);
        if (n <= 0) break;
        frames += n;
        if (frames > maxFrames) {
            reader.reset();
            return streamInstead(frames);
        }
        // n counts frames, while the buffers count samples: 100 stereo frames copy 200 values.
        // After a short read the rest of chunk is not part of this read and must stay out.
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + n * channels);
    }
    // Data that breaks off after some frames still gives a clip of what was decoded; it is an
    // error only when nothing came out.
    if (reader->Failed() && frames == 0) {
        error = "the data cannot be decoded";
        return nullptr;
    }
    if (frames == 0) {
        error = "no audio frames";
        return nullptr;
    }
    auto clip = FromPcm(std::move(pcm), channels, reader->Frequency(), std::move(name));
    if (clip) clip->format_ = format;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Stream(std::shared_ptr<const AudioByteSource> bytes, AudioFormat format,
                                             std::string name, std::string& error) {
    std::unique_ptr<SoundFileReader> reader = SoundFileReader::Open(bytes, format, error);
    if (!reader) return nullptr;
    // One decoded block proves the data is more than a header.
    std::vector<int16_t> probe(size_t(256) * size_t(reader->Channels()));
    // This reader serves only the test and the clip's properties; playback gets its own from
    // OpenReader.
    if (reader->Read(probe) <= 0) {
        error = "the data cannot be decoded";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = reader->Channels();
    clip->frequency_ = reader->Frequency();
    clip->frames_ = reader->Frames();
    clip->streamed_ = true;
    clip->format_ = format;
    clip->bytes_ = std::move(bytes);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::vector<int16_t> samples, int channels, int frequency,
                                              std::string name) {
    // Channels are interleaved, so a partial last frame is refused: 5 samples for 2 channels
    // return null.
    if (channels < 1 || channels > SoundFileReader::kMaxChannels || frequency < SoundFileReader::kMinRate ||
        frequency > SoundFileReader::kMaxRate || samples.empty() || samples.size() % size_t(channels) != 0)
        return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = int64_t(samples.size() / size_t(channels));
    clip->pcm_ = std::move(samples);
    return clip;
}

namespace {
// The clips alive now (LiveObjects) follow the clips themselves: nothing to reset.
const bool kJoined = Statics::Join("platform.live_audio_clips", nullptr);
} // namespace

AudioClip::AudioClip() { LiveObjects<AudioClip>::Add(this); }

std::vector<const AudioClip*> AudioClip::Live() { return LiveObjects<AudioClip>::List(); }

AudioClip::~AudioClip() {
    LiveObjects<AudioClip>::Remove(this);
    // The handle goes back with the generation it was made under.
    if (buffer_) AudioDevice::ReleaseBuffer(buffer_, bufferGeneration_);
}

std::unique_ptr<SoundFileReader> AudioClip::OpenReader() const {
    if (!streamed_) return nullptr;
    std::string error;
    // Each call opens a new reader over the same bytes, so playbacks of one clip can keep separate
    // positions.
    auto reader = SoundFileReader::Open(bytes_, format_, error);
    if (!reader) Log::Error("Audio clip '" + name_ + "' cannot be read again: " + error);
    return reader;
}

uint32_t AudioClip::DeviceBuffer() {
    if (streamed_) return 0;
    // A handle counts only for the device generation it was made in. After a change a new one is
    // made from pcm_, which is why the samples are kept. A buffer_ of 0 leads to another try on
    // the next call.
    if (buffer_ && bufferGeneration_ == AudioDevice::Generation()) return buffer_;
    buffer_ = AudioDevice::MakeBuffer(pcm_, channels_, frequency_);
    bufferGeneration_ = AudioDevice::Generation();
    return buffer_;
}

} // namespace narravel::platform
