#pragma once
// WavWriter: 16-bit PCM WAV files, written as frames arrive (float samples are clipped to -1 .. 1).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace narravel::platform {

class WavWriter {
public:
    // Null with a one-line reason in error.
    static std::unique_ptr<WavWriter> Create(const std::string& path, int channels, int frequency, std::string& error);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Interleaved samples, a whole number of frames. False on a write error.
    bool Write(std::span<const int16_t> samples);
    bool Write(std::span<const float> samples);
    // Finishes the header; false on an error. Also done by the destructor.
    bool Close();
    int64_t FramesWritten() const { return frames_; }

private:
    WavWriter() = default;
    void* file_ = nullptr; // SNDFILE*
    int channels_ = 0;
    int64_t frames_ = 0;
};

} // namespace narravel::platform
