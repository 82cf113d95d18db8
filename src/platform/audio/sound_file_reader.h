#pragma once
// SoundFileReader: 16-bit PCM frames out of a WAV, AIFF, Ogg Vorbis or MP3 file, through libsndfile. The
// reader is opened for one expected format and refuses a file of another one (a file's first bytes chose
// the format; an MP3 that libsndfile takes for something else is not played as that). It also refuses what
// the player cannot play or hold: no frames, channel counts other than 1 and 2, sample rates outside
// 1 kHz .. 384 kHz. Each reader keeps its own read position over a shared byte source.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/audio_byte_source.h"
#include "platform/audio/audio_format.h"

namespace narravel::platform {

class SoundFileReader {
public:
    static constexpr int kMaxChannels = 2;
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 384000;

    // Null with a one-line reason in error.
    static std::unique_ptr<SoundFileReader> Open(std::shared_ptr<const AudioByteSource> bytes, AudioFormat expected,
                                                 std::string& error);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Frames the file declares (libsndfile's count; MP3 lengths are its estimate).
    int64_t Frames() const { return frames_; }
    AudioFormat Format() const { return format_; }

    // Reads up to out.size() / Channels() whole frames of interleaved samples; the frames read (0 at the end
    // or on a decoding error, which Failed() then reports).
    int64_t Read(std::span<int16_t> out);
    bool Seek(int64_t frame);
    bool Failed() const { return failed_; }

private:
    struct Io;
    SoundFileReader() = default;

    std::unique_ptr<Io> io_;
    void* file_ = nullptr; // SNDFILE*
    int channels_ = 0;
    int frequency_ = 0;
    int64_t frames_ = 0;
    AudioFormat format_ = AudioFormat::Wav;
    bool failed_ = false;
};

} // namespace narravel::platform
