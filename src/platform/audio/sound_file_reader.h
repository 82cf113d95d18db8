#pragma once
// SoundFileReader: 16-bit PCM frames out of a WAV, AIFF, Ogg Vorbis or MP3 file, through FFmpeg's demuxers
// and decoders. The reader is opened for one expected format and refuses a file of another one (a file's
// first bytes chose the format; an MP3 that is something else is not played as that). Samples of any
// width, integer or float, come out at full 16-bit scale as FFmpeg's own conversion gives them; sounds of
// more than two channels come out downmixed to stereo. It refuses what the player cannot play or hold: no
// frames, sample rates outside 1 kHz .. 384 kHz, codecs other than those the formats normally carry. Each
// reader keeps its own read position over a shared byte source.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/audio_byte_source.h"
#include "platform/audio/audio_format.h"

namespace narravel::platform {

class SoundFileReader {
public:
    // Channels a reader gives (more in the file are downmixed).
    static constexpr int kMaxChannels = 2;
    // Channels a file may have.
    static constexpr int kMaxFileChannels = 64;
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 384000;

    // Null with a one-line reason in error.
    static std::unique_ptr<SoundFileReader> Open(std::shared_ptr<const AudioByteSource> bytes, AudioFormat expected,
                                                 std::string& error);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // The channels read (1 or 2) and those in the file.
    int Channels() const { return channels_; }
    int FileChannels() const { return fileChannels_; }
    int Frequency() const { return frequency_; }
    // Frames the file declares (an estimate for MP3, and for any file whose header is damaged).
    int64_t Frames() const { return frames_; }
    AudioFormat Format() const { return format_; }

    // Reads up to out.size() / Channels() whole frames of interleaved samples; the frames read (0 at the end
    // or on a decoding error, which Failed() then reports).
    int64_t Read(std::span<int16_t> out);
    bool Seek(int64_t frame);
    bool Failed() const { return failed_; }

private:
    struct Decoder;
    SoundFileReader() = default;
    // A new decoder at the first byte, with the output the reader was opened with; false (failed) when
    // the bytes no longer open.
    bool Reopen();

    std::shared_ptr<const AudioByteSource> bytes_;
    std::unique_ptr<Decoder> decoder_;
    int channels_ = 0;
    int fileChannels_ = 0;
    int frequency_ = 0;
    int64_t frames_ = 0;
    AudioFormat format_ = AudioFormat::Wav;
    bool failed_ = false;
};

} // namespace narravel::platform
