/*
 * Streams interleaved samples into a 16-bit PCM WAV file through libsndfile. Create hands out a
 * writer only once the file is open. Both Write overloads turn the sample count into frames and
 * add the number really written to frames_, even when the write falls short. Close ends the
 * handle, and Write returns false from then on.
 */
#include "platform/audio/wav_writer.h"

#include <sndfile.h>

namespace narravel::platform {

std::unique_ptr<WavWriter> WavWriter::Create(const std::string& path, int channels, int frequency, std::string& error) {
    if (channels < 1 || channels > 8 || frequency < 1) {
        error = "bad WAV layout";
        return nullptr;
    }
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = std::string("cannot write '") + path + "': " + sf_strerror(nullptr);
        return nullptr;
    }
    // Floats beyond full scale are clipped, not wrapped.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::unique_ptr<WavWriter> writer(new WavWriter());
    writer->file_ = file;
    writer->channels_ = channels;
    return writer;
}

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Write(std::span<const int16_t> samples) {
    if (!file_) return false;
    // Integer division drops an incomplete last frame: 7 samples at 2 channels give 3 frames, and
    // the seventh sample is not written.
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels_));
    const sf_count_t n = sf_writef_short(static_cast<SNDFILE*>(file_), samples.data(), frames);
    frames_ += n;
    return n == frames;
}

bool WavWriter::Write(std::span<const float> samples) {
    if (!file_) return false;
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels_));
    const sf_count_t n = sf_writef_float(static_cast<SNDFILE*>(file_), samples.data(), frames);
    frames_ += n;
    return n == frames;
}

bool WavWriter::Close() {
    if (!file_) return true;
    const bool ok = sf_close(static_cast<SNDFILE*>(file_)) == 0;
    // Cleared even when sf_close reports an error, so the destructor's Close cannot close the same
    // handle twice.
    file_ = nullptr;
    return ok;
}

} // namespace narravel::platform
